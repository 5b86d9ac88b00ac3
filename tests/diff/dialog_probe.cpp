// The dialog manager on the configuration dialog's layout: the focus when it
// opens, Tab, radio groups, BM_SETCHECK and IsDlgButtonChecked,
// SetDlgItemInt and GetDlgItemInt, typing into the edit fields, Enter, Esc,
// and a message box over the dialog.
//
// Keys are posted to the focus window as the keyboard would queue them (key
// down and key up, with their scan codes), so the dialog's own modal loop
// takes them as it takes typed keys. The probe runs as a script of steps,
// each posted after the keys of the step before; a step message comes back
// once more before the step runs, so that the characters which the loop
// makes of the keys (posted behind it) have come through.
#include "probe.h"
#include "probe_messages.h"
#include "probe_resources.h"

namespace {

constexpr UINT kStep = WM_USER + 100;
constexpr int kRadios[] = {3001, 3002, 3004, 3005, 3010, 3011, 3012};
constexpr int kButtons[] = {3001, 3002, 3004, 3005, 3010, 3011, 3012, 3014};

int FocusId() {
    HWND focus = GetFocus();
    return focus ? GetDlgCtrlID(focus) : 0;
}

UINT ScanCode(UINT key) {
    switch (key) {
        case VK_TAB: return 0x0F;
        case VK_RETURN: return 0x1C;
        case VK_ESCAPE: return 0x01;
        case VK_SPACE: return 0x39;
        case VK_BACK: return 0x0E;
        case '0': return 0x0B;
        case VK_HOME: return 0x147;  // the extended keys: bit 24 of the key data
        case VK_END: return 0x14F;
        case VK_LEFT: return 0x14B;
        case VK_DELETE: return 0x153;
        default: return key >= '1' && key <= '9' ? key - '1' + 0x02 : 0;
    }
}

void PostKey(UINT key) {
    HWND focus = GetFocus();
    LPARAM down = static_cast<LPARAM>(1 | (ScanCode(key) << 16));
    LPARAM up = static_cast<LPARAM>(down | (1u << 30) | (1u << 31));
    PostMessageA(focus, WM_KEYDOWN, key, down);
    PostMessageA(focus, WM_KEYUP, key, up);
}

void PostClick(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

std::string Text(HWND dialog, int id) {
    char text[64] = {};
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return probe::Shown(text);
}

void ShowChecks(HWND dialog, const char* when) {
    std::string checks;
    for (int id : kButtons) checks += " " + std::to_string(id) + "=" + std::to_string(IsDlgButtonChecked(dialog, id));
    probe::Line("%s: checked%s", when, checks.c_str());
}

void ShowNumber(HWND dialog, int id) {
    BOOL translated = 7;
    UINT value = GetDlgItemInt(dialog, id, &translated, FALSE);
    probe::Line("GetDlgItemInt(%d) of %s = %u, translated %d", id, Text(dialog, id).c_str(), value, translated);
}

int step = 0;
bool commandsShown = true;

// Tab, one key per step, until a control has the focus, as a user would
// reach it; the count of Tabs is printed.
int tabTarget = 0;
int tabsTaken = 0;
bool TabbingTo(HWND dialog) {
    if (!tabTarget) return false;
    if (FocusId() != tabTarget && tabsTaken < 20) {
        ++tabsTaken;
        PostKey(VK_TAB);
        PostMessageA(dialog, WM_USER + 100, 1, 0);
        return true;
    }
    probe::Line(FocusId() == tabTarget ? "Tab reaches %d after %d Tabs" : "Tab never reaches %d in %d Tabs",
                tabTarget, tabsTaken);
    tabTarget = 0;
    return false;
}
void TabTo(int id) {
    tabTarget = id;
    tabsTaken = 0;
}

// Presses Enter in the message box that the dialog opens, from the box's own loop.
void CALLBACK PressEnterInTheBox(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    probe::Line("in the message box: focus on control %d, the dialog active %d", FocusId(),
                GetActiveWindow() == window);
    PostKey(VK_RETURN);
}

// One step of the script; each ends by posting the next.
void RunStep(HWND dialog) {
    auto next = [&] { PostMessageA(dialog, kStep, 1, 0); };
    if (TabbingTo(dialog)) return;
    switch (step++) {
        case 0:
            probe::Line("opened: focus on %d", FocusId());
            ShowChecks(dialog, "opened");
            ShowNumber(dialog, 3000);
            ShowNumber(dialog, 3006);
            break;
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
            if (step > 2) probe::Line("Tab %d: focus on %d", step - 2, FocusId());
            PostKey(VK_TAB);
            break;
        case 11:
            probe::Line("Tab 10: focus on %d", FocusId());
            TabTo(3000);
            break;
        case 12:
            PostKey('5');
            break;
        case 13:
            probe::Line("typed 5 into the field that Tab reached: %s", Text(dialog, 3000).c_str());
            ShowNumber(dialog, 3000);
            TabTo(3006);
            break;
        case 14:
            for (UINT key : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}) PostKey(key);
            break;
        case 15:
            probe::Line("typed 1234567890 into 3006: %s", Text(dialog, 3006).c_str());
            PostKey(VK_BACK);
            break;
        case 16:
            probe::Line("after Backspace: %s", Text(dialog, 3006).c_str());
            // Clicks in the radio groups.
            PostClick(dialog, 3002);
            break;
        case 17:
            ShowChecks(dialog, "clicked 3002");
            probe::Line("focus on %d", FocusId());
            PostClick(dialog, 3010);
            break;
        case 18:
            ShowChecks(dialog, "clicked 3010");
            PostClick(dialog, 3012);
            break;
        case 19:
            ShowChecks(dialog, "clicked 3012");
            PostClick(dialog, 3001);
            break;
        case 20:
            ShowChecks(dialog, "clicked 3001");
            PostClick(dialog, 3014);
            break;
        case 21:
            ShowChecks(dialog, "clicked 3014");
            commandsShown = false;
            // Check states as BM_SETCHECK leaves them.
            for (WPARAM value : {WPARAM{0}, WPARAM{1}, WPARAM{2}, WPARAM{3}, static_cast<WPARAM>(-1),
                                 WPARAM{0x10001}}) {
                for (int id : {3002, 3014}) {
                    SendDlgItemMessageA(dialog, id, BM_SETCHECK, value, 0);
                    probe::Line("BM_SETCHECK(%d, 0x%X): IsDlgButtonChecked %u, BM_GETCHECK %ld", id,
                                static_cast<unsigned>(value), IsDlgButtonChecked(dialog, id),
                                static_cast<long>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0)));
                }
            }
            // Texts as GetDlgItemInt reads them, unsigned as the program asks.
            for (const char* text : {"100", "0", "", " 42", "42 ", "12abc", "1 2", "+5", "-5", "abc", "4294967295",
                                     "4294967296", "99999999999", "007", "0x10", "\x82\x54"}) {
                SetWindowTextA(GetDlgItem(dialog, 3000), text);
                ShowNumber(dialog, 3000);
            }
            for (UINT value : {0u, 100u, 2147483648u, 4294967295u}) {
                SetDlgItemInt(dialog, 3006, value, FALSE);
                probe::Line("SetDlgItemInt(3006, %u): %s", value, Text(dialog, 3006).c_str());
            }
            SetDlgItemInt(dialog, 3006, static_cast<UINT>(-5), TRUE);
            probe::Line("SetDlgItemInt(3006, -5, signed): %s", Text(dialog, 3006).c_str());
            commandsShown = true;
            // The radio buttons as the program sets them, then Tab from the first field.
            for (int id : kRadios) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_UNCHECKED, 0);
            for (int id : {3002, 3010, 3012}) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_CHECKED, 0);
            SetFocus(GetDlgItem(dialog, 3015));
            PostKey(VK_TAB);
            break;
        case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30:
            probe::Line("checks moved, Tab %d: focus on %d", step - 22, FocusId());
            PostKey(VK_TAB);
            break;
        case 31:
            probe::Line("checks moved, Tab 9: focus on %d", FocusId());
            // Enter on an edit field, on the check box, on a push button other than the default; Esc.
            TabTo(3000);
            break;
        case 32:
            PostKey(VK_RETURN);
            break;
        case 33:
            TabTo(3014);
            break;
        case 34:
            PostKey(VK_RETURN);
            break;
        case 35:
            TabTo(3008);
            break;
        case 36:
            PostKey(VK_RETURN);
            break;
        case 37:
            PostKey(VK_ESCAPE);
            break;
        case 38:
            TabTo(3006);
            break;
        case 39: {
            SetTimer(dialog, 77, 50, PressEnterInTheBox);
            int result = MessageBoxA(dialog, "\x83\x65\x83\x58\x83\x67", "Kestrova", MB_OK);
            probe::Line("MessageBoxA = %d; afterwards focus on %d, the dialog active %d", result, FocusId(),
                        GetActiveWindow() == dialog);
            break;
        }
        case 40:
            // Home, End, the arrows and Delete in a field.
            SetWindowTextA(GetDlgItem(dialog, 3006), "1234");
            for (UINT key : {VK_END, VK_HOME, VK_DELETE}) PostKey(key);
            break;
        case 41:
            probe::Line("Home, Delete: %s", Text(dialog, 3006).c_str());
            for (UINT key : {VK_END, VK_LEFT, VK_DELETE}) PostKey(key);
            break;
        case 42:
            probe::Line("End, Left, Delete: %s", Text(dialog, 3006).c_str());
            for (UINT key : {VK_END, VK_DELETE}) PostKey(key);
            break;
        case 43:
            probe::Line("End, Delete: %s", Text(dialog, 3006).c_str());
            PostKey(VK_HOME);
            PostKey('9');
            break;
        case 44:
            probe::Line("Home, 9: %s", Text(dialog, 3006).c_str());
            break;
        // Tab from a radio button that has the focus but is not a tab stop
        // (it is not checked): each set with another button checked.
        case 45: case 46: case 47: case 48: {
            static const struct {
                int focused, checked;
            } unchecked[] = {{3002, 3001}, {3010, 3005}, {3012, 3011}, {3004, 3010}};
            if (step > 46) probe::Line("Tab from the unchecked %d: focus on %d", unchecked[step - 47].focused, FocusId());
            const auto& c = unchecked[step - 46];
            for (int id : kRadios) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_UNCHECKED, 0);
            for (int id : {3001, 3005, 3011}) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_CHECKED, 0);
            SendDlgItemMessageA(dialog, c.checked == 3010 ? 3005 : c.checked, BM_SETCHECK, BST_UNCHECKED, 0);
            SendDlgItemMessageA(dialog, c.checked, BM_SETCHECK, BST_CHECKED, 0);
            SetFocus(GetDlgItem(dialog, c.focused));
            probe::Line("focus set on the unchecked %d: focus on %d", c.focused, FocusId());
            ShowChecks(dialog, "before its Tab");
            PostKey(VK_TAB);
            break;
        }
        case 49:
            probe::Line("Tab from the unchecked %d: focus on %d", 3004, FocusId());
            // The focused radio button of a set loses its check, and with it its tab stop.
            for (int id : {3004, 3005, 3010}) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_UNCHECKED, 0);
            SendDlgItemMessageA(dialog, 3005, BM_SETCHECK, BST_CHECKED, 0);
            SetFocus(GetDlgItem(dialog, 3005));
            SendDlgItemMessageA(dialog, 3005, BM_SETCHECK, BST_UNCHECKED, 0);
            SendDlgItemMessageA(dialog, 3004, BM_SETCHECK, BST_CHECKED, 0);
            PostKey(VK_TAB);
            break;
        case 50:
            probe::Line("Tab from 3005 after its check went to 3004: focus on %d", FocusId());
            ShowChecks(dialog, "after that Tab");
            break;
        default:
            EndDialog(dialog, 7);
            return;
    }
    next();
}

INT_PTR CALLBACK ProbeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            probe::Line("WM_INITDIALOG: wParam is control %d, focus on %d", GetDlgCtrlID(reinterpret_cast<HWND>(wParam)),
                        FocusId());
            // As the configuration dialog fills itself with the default settings.
            SetDlgItemInt(dialog, 3000, 100, FALSE);
            SetDlgItemInt(dialog, 3006, 50, FALSE);
            for (int id : {3001, 3005, 3011, 3014}) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_CHECKED, 0);
            for (int id : {3002, 3004, 3010, 3012}) SendDlgItemMessageA(dialog, id, BM_SETCHECK, BST_UNCHECKED, 0);
            PostMessageA(dialog, kStep, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (commandsShown && step > 0)
                probe::Line("WM_COMMAND from %d, notification %u", LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case kStep:
            if (wParam) PostMessageA(dialog, kStep, wParam - 1, 0);
            else RunStep(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_PROBE_DIALOG), nullptr, ProbeDialogProc, 0);
    probe::Line("DialogBoxParamA = %d", static_cast<int>(result));
    return 0;
}
