// X input as the platform's device input: the keys, buttons, wheel, moves of
// the pointer and loss of focus that the server reports for the saver's own
// window.
//
// Includes Xlib (through x11_server.h): include this header after all others.
#ifndef KESTROVA_PLATFORM_X11_INPUT_H
#define KESTROVA_PLATFORM_X11_INPUT_H

#include "x11_server.h"

namespace platform {

// Takes an input event (a key, a button, a move, the pointer entering, the
// focus leaving); false for any other event. Sets input when the event
// became input for the session, which a move to where the cursor is already
// and a focus change within the saver's window do not.
bool TranslateInput(XEvent& event, bool& input);

// A key pressed or released, as the session's virtual key.
void TranslateKey(XKeyEvent& event);

// The pointer at a point of the screen (clamped to it): a move, and input,
// unless the cursor is there already.
void FollowPointer(int x, int y, bool& input);

}  // namespace platform

#endif
