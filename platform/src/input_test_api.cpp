// The test API's input: what a user would do with the keyboard and the
// mouse, through the platform's device input.
#include <win32_test.h>

#include "device_input.h"

namespace win32test {
namespace {

// Passes the test API's keyboard and mouse calls on to platform::device, translating the button
// names, and builds key presses and clicks from a down call followed by its up call.
platform::device::Button DeviceButton(Button button) {
    switch (button) {
        case Button::Left:
            return platform::device::Button::Left;
        case Button::Right:
            return platform::device::Button::Right;
        case Button::Middle:
            return platform::device::Button::Middle;
    }
    // Reached only by a value that is none of the enumerators, which then counts as the left
    // button.
    return platform::device::Button::Left;
}

}  // namespace

void KeyDown(UINT virtualKey) { platform::device::KeyDown(virtualKey); }

void KeyUp(UINT virtualKey) { platform::device::KeyUp(virtualKey); }

void PressKey(UINT virtualKey) {
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void ButtonDown(Button button) { platform::device::ButtonDown(DeviceButton(button)); }

void ButtonUp(Button button) { platform::device::ButtonUp(DeviceButton(button)); }

void Click(Button button) {
    ButtonDown(button);
    ButtonUp(button);
}

// The device sees down, up, down again, up; the second press has its own call, which sets it apart
// from a fresh single click.
void DoubleClick(Button button) {
    Click(button);
    platform::device::ButtonDownAgain(DeviceButton(button));
    ButtonUp(button);
}

void Wheel(int delta) { platform::device::Wheel(delta); }

void MoveCursor(int x, int y) { platform::device::MoveCursor(x, y); }

}  // namespace win32test
