#include "device_input.h"
#include "session.h"
#include "x11_keys.h"

#include "x11_input.h"

#include <X11/Xutil.h>

namespace platform {
namespace {

constexpr int kWheelNotch = 120;  // one notch of the wheel, as wheel messages count it

void PressButton(unsigned int button, bool down) {
    using device::Button;
    switch (button) {
        case Button1:
            down ? device::ButtonDown(Button::Left) : device::ButtonUp(Button::Left);
            break;
        case Button2:
            down ? device::ButtonDown(Button::Middle) : device::ButtonUp(Button::Middle);
            break;
        case Button3:
            down ? device::ButtonDown(Button::Right) : device::ButtonUp(Button::Right);
            break;
        case Button4:
            if (down) device::Wheel(kWheelNotch);
            break;
        case Button5:
            if (down) device::Wheel(-kWheelNotch);
            break;
        default:
            break;
    }
}

}  // namespace

void FollowPointer(int x, int y, bool& input) {
    POINT now = ClampToScreen(x, y);
    Session& session = Current();
    if (now.x == session.cursor.x && now.y == session.cursor.y) return;
    device::MoveCursor(now.x, now.y);
    input = true;
}

void TranslateKey(XKeyEvent& event) {
    UINT key = VirtualKeyForKeysym(XLookupKeysym(&event, 0));
    if (event.type == KeyPress) device::KeyDown(key);
    else device::KeyUp(key);
}

bool TranslateInput(XEvent& event, bool& input) {
    switch (event.type) {
        case KeyPress:
        case KeyRelease:
            TranslateKey(event.xkey);
            input = true;
            return true;
        case ButtonPress:
        case ButtonRelease:
            FollowPointer(event.xbutton.x_root, event.xbutton.y_root, input);
            PressButton(event.xbutton.button, event.type == ButtonPress);
            input = true;
            return true;
        case MotionNotify:
            FollowPointer(event.xmotion.x_root, event.xmotion.y_root, input);
            return true;
        case EnterNotify:
            // The window that appeared under the pointer hears of it, as after any move.
            device::MoveCursor(event.xcrossing.x_root, event.xcrossing.y_root);
            input = true;
            return true;
        case FocusOut:
            // Losing the focus to another program deactivates; losing it as a
            // grab starts or ends, or to a window inside ours, does not.
            if ((event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) &&
                event.xfocus.detail != NotifyInferior && device::Deactivate())
                input = true;
            return true;
        default:
            return false;
    }
}

}  // namespace platform
