// The program's dialogs and message boxes on an X server: each shown dialog
// window of the session gets an ordinary top-level X window of its size,
// managed by the window manager, titled with its caption, a message box
// transient for its owner's window. The X window shows the dialog's part of
// the framebuffer and brings its keys and clicks to the session; the window
// manager's close request acts as Esc.
#ifndef KESTROVA_PLATFORM_X11_DIALOG_WINDOWS_H
#define KESTROVA_PLATFORM_X11_DIALOG_WINDOWS_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "x11_pixels.h"

typedef struct _XDisplay XConnection;
typedef union _XEvent XEvent;

namespace platform {

class X11DialogWindows {
public:
    X11DialogWindows(XConnection* connection, unsigned long root, int screenWidth, int screenHeight, void* visual,
                     int depth, const PixelFormat& format);
    ~X11DialogWindows();
    X11DialogWindows(const X11DialogWindows&) = delete;
    X11DialogWindows& operator=(const X11DialogWindows&) = delete;

    // Whether the session shows a dialog, whose input may come.
    static bool DialogShown();
    // Makes the X windows follow the session's dialogs and shows what changed in them.
    void Present(const uint32_t* framebuffer, int stride);
    // Takes an event for one of the dialog windows; false when it is for none.
    // Sets input when the event became input for the session.
    bool Handle(XEvent& event, bool& input);

private:
    struct Shown;
    Shown* Find(unsigned long window);
    void Open(HWND dialog);
    void Close(Shown& shown);
    void Put(Shown& shown, const uint32_t* framebuffer, int stride, bool whole);
    void FollowFocus();

    XConnection* connection_;
    unsigned long root_;
    int screenWidth_;
    int screenHeight_;
    void* visual_;
    int depth_;
    PixelFormat format_;
    std::vector<std::unique_ptr<Shown>> shown_;
    HWND focused_ = nullptr;  // the dialog whose X window was last given the focus
};

}  // namespace platform

#endif
