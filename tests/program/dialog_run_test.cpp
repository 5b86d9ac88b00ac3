// A dialog run opens the configuration dialog owned by the window that was
// active, or by none, and returns 1 however the dialog ends.
#include "program_test_support.h"
#include "resources/resource.h"

namespace {

// Runs WinMain with different command tails and looks at the dialog each one opens. WinMain does
// not return while its dialog is open, so each test first queues a WhenIdle callback that finds
// the dialog and ends it. OwnerCase pairs a tail with whether the active window should own that
// dialog.
struct OwnerCase {
    const char* tail;
    bool owned;
};

class DialogRunTest : public ProgramTest, public ::testing::WithParamInterface<OwnerCase> {
protected:
    // A window of another program, active when the dialog run starts.
    static HWND OpenActiveWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "ControlPanel";
        RegisterClassA(&windowClass);
        // WS_VISIBLE makes the new popup the active window, which the parameterised test asserts
        // before relying on it.
        return CreateWindowExA(0, "ControlPanel", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                               nullptr);
    }
};

TEST_P(DialogRunTest, TheOwnerIsTheActiveWindowOnlyForTheDialogSwitches) {
    HWND active = OpenActiveWindow();
    ASSERT_EQ(GetActiveWindow(), active);
    // Neither null nor a real window, so a callback that never ran cannot pass for a dialog
    // without an owner.
    HWND owner = reinterpret_cast<HWND>(-1);
    bool shown = false;
    win32test::WhenIdle([&] {
        HWND dialog = win32test::OpenDialog();
        shown = dialog != nullptr;
        owner = win32test::DescribeWindow(dialog).owner;
        EndDialog(dialog, 0);
    });
    // WinMain takes a writable char pointer, hence the copy of the literal.
    std::string tail = GetParam().tail;
    EXPECT_EQ(WinMain(win32test::ProgramInstance(), nullptr, tail.data(), SW_SHOWDEFAULT), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner, GetParam().owned ? active : nullptr) << GetParam().tail;
}

INSTANTIATE_TEST_SUITE_P(Tails, DialogRunTest,
                         ::testing::Values(OwnerCase{"/c", true}, OwnerCase{"C:5", true}, OwnerCase{"", false},
                                           OwnerCase{"x", false}, OwnerCase{"/p 1234", false}));

TEST_F(DialogRunTest, AnEndedDialogOfEitherResultStillReturnsOne) {
    // -1 is also what the Win32 dialog box calls return on failure.
    for (INT_PTR result : {INT_PTR{0}, INT_PTR{1}, INT_PTR{-1}}) {
        win32test::WhenIdle([result] { EndDialog(win32test::OpenDialog(), result); });
        std::string tail = "/c";
        EXPECT_EQ(WinMain(win32test::ProgramInstance(), nullptr, tail.data(), SW_SHOWDEFAULT), 1);
    }
}

}  // namespace
