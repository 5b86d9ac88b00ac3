// Device input: the platform's one place that turns a key, a button, the
// wheel, a move of the pointer or the loss of the focus into the key state
// and the messages that Windows would queue (or send) for it, to the windows
// it would reach. The X11 display and its dialog windows feed it what the
// server reports; the test API feeds it what tests ask for.
#ifndef KESTROVA_PLATFORM_DEVICE_INPUT_H
#define KESTROVA_PLATFORM_DEVICE_INPUT_H

#include <windows.h>

namespace platform::device {

enum class Button { Left, Right, Middle };

// Keys go to the window that has the keyboard focus, else to the active
// window as system keys.
void KeyDown(UINT virtualKey);
void KeyUp(UINT virtualKey);

// Buttons go to the window under the cursor, at the cursor's place in it.
void ButtonDown(Button button);
void ButtonUp(Button button);
// The second press of a double-click: a double-click message for a window
// whose class asks for them, else a plain press.
void ButtonDownAgain(Button button);

// The wheel turns for the window with the focus, by a signed delta
// (120 a notch, positive away from the user).
void Wheel(int delta);

// Moves the cursor (held at the screen's edges) and queues WM_MOUSEMOVE.
void MoveCursor(int x, int y);

// The user switched to another program: the active window is told, as
// Windows tells it. False when there is no active window to tell.
bool Deactivate();

}  // namespace platform::device

#endif
