// The command line, the saver window and its close-on-input handling.
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "program_test_support.h"
#include "resources/resource.h"

namespace {

using win32test::Button;

// Runs the saver's shell on a simulated desktop and checks what the user sees and which system
// calls were made, in what order. Command line tests queue an action with WhenIdle and then call
// WinMain, which returns only once that action has ended its loop. Window tests create the window
// directly, feed it input, pump messages with RunUntilIdle and inspect the window and the call
// log. The small text builders produce log lines in the recorded form, so that WasCalled and
// CallIndex can find them. StartAfresh separates the cases within one test.
std::string DefaultProcCall(UINT message) {
    char line[32];
    std::snprintf(line, sizeof line, "DefWindowProcA(0x%04X)", message);
    return line;
}

std::string SetCursorPosCall(POINT p) {
    return "SetCursorPos(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// The request is posted and not sent, so the message being handled can still go on to default
// handling before the window closes.
const char closeRequest[] = "PostMessageA(0x0010)";

int RunWinMain(const char* tail) {
    // WinMain takes a pointer to writable characters, so it gets a copy of the literal that lives
    // until the run is over.
    std::string writableTail = tail;
    return WinMain(win32test::ProgramInstance(), nullptr, writableTail.data(), SW_SHOWDEFAULT);
}

// ---- Command line -------------------------------------------------------------

enum class Run { Saver, OwnedDialog, UnownedDialog };

struct TailCase {
    const char* tail;
    Run run;
};

// Shown with its tab escaped, so that test names stay on one readable line.
std::ostream& operator<<(std::ostream& out, const TailCase& c) {
    // The test framework prints a parameter through this operator.
    out << '"';
    for (const char* p = c.tail; *p != '\0'; ++p) {
        if (*p == '\t') {
            out << "\\t";
        } else {
            out << *p;
        }
    }
    return out << '"';
}

// The cases pin down the parsing: leading spaces are skipped, a slash or dash may follow, and the
// next character decides in either case. What comes after it is ignored, so "/save" and "screen"
// run the saver. A tab is not skipped like a space, and a space after the slash is not skipped
// either, so "\t/s" and "/ c" fall to the unowned dialog.
const TailCase tailCases[] = {
    {"/s", Run::Saver},
    {"/S", Run::Saver},
    {"-s", Run::Saver},
    {"-S", Run::Saver},
    {"s", Run::Saver},
    {"S", Run::Saver},
    {"/save", Run::Saver},
    {"screen", Run::Saver},
    {"   /s", Run::Saver},
    {"/c", Run::OwnedDialog},
    {"/C", Run::OwnedDialog},
    {"-c", Run::OwnedDialog},
    {"-C", Run::OwnedDialog},
    {"c", Run::OwnedDialog},
    {"C", Run::OwnedDialog},
    {"config", Run::OwnedDialog},
    {"/c:1234", Run::OwnedDialog},
    {"", Run::UnownedDialog},
    {"/p 1234", Run::UnownedDialog},
    {"/a", Run::UnownedDialog},
    {"/", Run::UnownedDialog},
    {"-", Run::UnownedDialog},
    {"x", Run::UnownedDialog},
    {"/ c", Run::UnownedDialog},
    {"\t/s", Run::UnownedDialog},
};

class CommandLineTest : public ProgramTest, public ::testing::WithParamInterface<TailCase> {};

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

// What the user meets: the saver's full-screen window, or the configuration
// dialog, owned by the window that was active when the run began for the
// dialog switches and by none for any other tail.
TEST_P(CommandLineTest, StartOfTheTailChoosesTheRun) {
    const TailCase& c = GetParam();
    const bool saver = c.run == Run::Saver;
    WNDCLASSA plain{};
    plain.lpfnWndProc = PlainWindowProc;
    plain.lpszClassName = "Plain";
    ASSERT_NE(RegisterClassA(&plain), 0);
    HWND active = CreateWindowExA(0, "Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    // The dialog's owner is compared with this window below, so it must really be the active one
    // when the run begins.
    ASSERT_EQ(GetActiveWindow(), active);
    // Handles the messages left over from creating the window, so that they do not mix with those
    // of the run.
    ASSERT_TRUE(win32test::RunUntilIdle());

    std::string shownClass;
    bool dialogShown = false;
    HWND dialogOwner = nullptr;
    // Has to be queued before RunWinMain, which blocks in a message loop until this key arrives.
    // Capturing by reference is fine because the locals outlive the run.
    win32test::WhenIdle([&] {
        if (HWND dialog = win32test::OpenDialog()) {
            const win32test::DialogInfo info = win32test::DescribeDialog(dialog);
            dialogShown = info.caption == "スクリーンセーバー・Kestrova";
            dialogOwner = info.owner;
        }
        // The bottom-right pixel of the 640x480 screen lies outside the 100x100 window made above,
        // so the saver's class is found there only if its window reaches that far.
        shownClass = win32test::DescribeWindow(win32test::WindowAt(639, 479)).className;
        // A key ends either run: the saver closes on it, and Esc cancels the dialog.
        win32test::PressKey(saver ? VK_SPACE : VK_ESCAPE);
    });

    const int result = RunWinMain(c.tail);

    EXPECT_STREQ(appName, "ScreenSaver.Kestrova");
    EXPECT_EQ(result, saver ? 0 : 1);
    // Compares two truth values, so it also fails when the saver's window appears in a dialog run.
    // The class found is printed to explain a mismatch.
    EXPECT_EQ(shownClass == "WindowsScreenSaverClass", saver) << shownClass;
    EXPECT_EQ(dialogShown, !saver);
    EXPECT_EQ(dialogOwner, c.run == Run::OwnedDialog ? active : nullptr);
    EXPECT_EQ(win32test::TopLevelWindows(), std::vector<HWND>{active}) << "the run leaves nothing of its own";
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandLineTest, ::testing::ValuesIn(tailCases));

using SaverRunTest = RecordingProgramTest;

TEST_F(SaverRunTest, ReturnsTheCodeOfTheQuitMessage) {
    // The quit message arrives without any window being closed, so the 7 can reach the result only
    // through the loop's own exit code.
    win32test::WhenIdle([] { PostQuitMessage(7); });
    EXPECT_EQ(RunWinMain("/s"), 7);
}

// No action is queued: a message loop would stall the test.
TEST_F(SaverRunTest, WindowThatCannotBeMadeEndsTheRunAtOnce) {
    WNDCLASSA taken{};
    taken.lpfnWndProc = DefWindowProcA;
    taken.hInstance = win32test::ProgramInstance();
    // A class name can be registered only once per module. Taking it for the program's own
    // instance makes the saver's registration fail, and with it the creation of the window.
    taken.lpszClassName = "WindowsScreenSaverClass";
    ASSERT_NE(RegisterClassA(&taken), 0);
    win32test::ClearCalls();

    EXPECT_FALSE(CreateSaverWindow(win32test::ProgramInstance()));
    EXPECT_EQ(RunWinMain("/s"), 0);

    // Virtual time still stands at zero, so nothing waited for a message.
    EXPECT_EQ(win32test::Now(), 0u) << "no loop waited";
    EXPECT_TRUE(win32test::TopLevelWindows().empty());
    EXPECT_TRUE(win32test::MessageBoxesShown().empty());
}

// ---- Saver window -------------------------------------------------------------

class SaverWindowTest : public RecordingProgramTest {
protected:
    // Returns the single top-level window, or null if there is none. The checks are EXPECT and not
    // ASSERT because an ASSERT cannot be used in a function that returns a value. No messages are
    // pumped here, so those caused by the window's appearance are still pending when the caller
    // goes on.
    HWND OpenSaver() {
        EXPECT_TRUE(CreateSaverWindow(win32test::ProgramInstance()));
        const std::vector<HWND> windows = win32test::TopLevelWindows();
        EXPECT_EQ(windows.size(), 1u);
        return windows.empty() ? nullptr : windows.front();
    }

    // The caller must have pumped the messages first and passes what RunUntilIdle returned, which
    // is false once the loop has met the quit message. The last check fixes the order within
    // WM_DESTROY: the quit message is posted before the default handling.
    static void ExpectClosedWithQuitCodeZero(HWND window, bool loopStillRunning) {
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(loopStillRunning);
        EXPECT_TRUE(win32test::QuitPosted());
        EXPECT_EQ(win32test::QuitCode(), 0);
        EXPECT_LT(CallIndex("PostQuitMessage(0)"), CallIndex(DefaultProcCall(WM_DESTROY)));
    }
};

TEST_F(SaverWindowTest, ClassAndWindowCoverTheScreenTopmostWithoutCursor) {
    const struct { int width, height; } screens[] = {{640, 480}, {1024, 768}, {1920, 1080}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        StartAfresh(screen.width, screen.height);

        HWND window = OpenSaver();

        const win32test::WindowInfo info = win32test::DescribeWindow(window);
        EXPECT_EQ(info.className, "WindowsScreenSaverClass");
        EXPECT_EQ(info.text, "");
        EXPECT_EQ(info.classStyle, 11u);
        EXPECT_NE(info.classIcon, nullptr);
        // LoadIconA returns the same shared handle for the same resource, so the handles can be
        // compared directly.
        EXPECT_EQ(info.classIcon, LoadIconA(win32test::ProgramInstance(), MAKEINTRESOURCEA(ID_APP)));
        // With a class cursor the system would restore it whenever the mouse moves over the
        // window, undoing the hiding.
        EXPECT_EQ(info.classCursor, nullptr);
        EXPECT_EQ(info.classBrush, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EXPECT_EQ(info.style, 0x96000000u);
        EXPECT_EQ(info.exStyle, static_cast<DWORD>(WS_EX_TOPMOST));
        EXPECT_EQ(info.rect.left, 0);
        EXPECT_EQ(info.rect.top, 0);
        EXPECT_EQ(info.rect.right, screen.width);
        EXPECT_EQ(info.rect.bottom, screen.height);
        EXPECT_EQ(info.parent, nullptr);
        EXPECT_EQ(info.owner, nullptr);
        EXPECT_TRUE(info.visible);
        // Besides having the right size, the window must be the one found at the last pixel of the
        // screen.
        EXPECT_EQ(win32test::WindowAt(screen.width - 1, screen.height - 1), window);
        EXPECT_EQ(GetActiveWindow(), window);
        DestroyWindow(window);
    }
}

// The cursor starts in the screen's middle; each move is handled before the next.
TEST_F(SaverWindowTest, MouseTravelOfMoreThanThreeFromTheFirstRecordedPointCloses) {
    const struct {
        const char* name;
        std::vector<POINT> moves;
        int closingMove;  // index into moves, -1 for none
    } cases[] = {
        {"first move only records, however far", {{0, 0}}, -1},
        {"3 across", {{100, 100}, {103, 100}}, -1},
        {"1 across and 2 down", {{100, 100}, {101, 102}}, -1},
        {"2 left and 1 up", {{100, 100}, {98, 99}}, -1},
        {"4 across", {{100, 100}, {104, 100}}, 1},
        {"4 left", {{100, 100}, {96, 100}}, 1},
        {"2 right and 2 down", {{100, 100}, {102, 102}}, 1},
        {"1 left and 3 up", {{100, 100}, {99, 97}}, 1},
        {"creeping down", {{100, 100}, {100, 101}, {100, 102}, {100, 103}, {100, 104}}, 4},
        {"creeping diagonally", {{100, 100}, {101, 100}, {101, 101}, {102, 101}, {102, 102}}, 4},
        {"3 away and back",
         {{100, 100}, {101, 100}, {102, 100}, {103, 100}, {102, 100}, {100, 100}, {100, 103}, {99, 101}},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh(640, 480);
        HWND window = OpenSaver();

        for (int i = 0; i < static_cast<int>(c.moves.size()); ++i) {
            SCOPED_TRACE("move " + std::to_string(i));
            // No loop has run since OpenSaver, so by the time the first mouse message is handled
            // the cursor already stands at moves[0]. That point becomes the origin, not the middle
            // of the screen.
            win32test::MoveCursor(c.moves[i].x, c.moves[i].y);
            const bool running = win32test::RunUntilIdle();
            if (i == c.closingMove) {
                ExpectClosedWithQuitCodeZero(window, running);
                // The window is gone, so any later moves would have nothing to act on.
                break;
            }
            EXPECT_TRUE(IsWindow(window));
            EXPECT_TRUE(running);
        }
    }
}

TEST_F(SaverWindowTest, TravelIsTakenFromTheCursorNotFromTheMessage) {
    HWND window = OpenSaver();
    win32test::MoveCursor(100, 100);
    win32test::RunUntilIdle();

    // The message claims a point 700 away from the origin, but the cursor itself has not left
    // (100, 100), so the travel is 0.
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(500, 400));
    EXPECT_TRUE(win32test::RunUntilIdle());
    EXPECT_TRUE(IsWindow(window));
}

struct ActivationCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    // Whether the program should treat the message as a deactivation. The minimised case has
    // WA_INACTIVE in its low word but 1 in its high word, and is expected not to count: the whole
    // wParam has to be zero.
    bool deactivation;
};

const ActivationCase activationCases[] = {
    {"window deactivated", WM_ACTIVATE, WA_INACTIVE, true},
    {"another application activated", WM_ACTIVATEAPP, 0, true},
    {"deactivated while minimised", WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), false},
    {"window activated", WM_ACTIVATE, WA_ACTIVE, false},
    {"this application activated", WM_ACTIVATEAPP, 1, false},
};

TEST_F(SaverWindowTest, DeactivationBeforeAnyMovementRecordsTheOrigin) {
    for (const ActivationCase& c : activationCases) {
        SCOPED_TRACE(c.name);
        StartAfresh(640, 480);
        HWND window = OpenSaver();
        win32test::ClearCalls();

        // Sending calls the window procedure directly, without pumping the queue, so the pending
        // mouse move of the window's appearance cannot record the origin first.
        SendMessageA(window, c.message, c.wParam, 0);
        EXPECT_FALSE(WasCalled(closeRequest));
        EXPECT_TRUE(WasCalled(DefaultProcCall(c.message)));

        // 4 from the middle, where the cursor was at the deactivation.
        win32test::MoveCursor(324, 240);
        win32test::RunUntilIdle();
        // If the deactivation recorded (320, 240), the move to (324, 240) is a travel of 4 and
        // closes. Otherwise that move is the first one handled and merely records its own
        // position, so the window stays.
        EXPECT_EQ(!IsWindow(window), c.deactivation);
    }
}

// The moves are queued but not handled, so only the deactivation can close.
TEST_F(SaverWindowTest, DeactivationAfterMovementClosesOnlyWithTravelAboveThree) {
    for (const ActivationCase& c : activationCases) {
        SCOPED_TRACE(c.name);
        StartAfresh(640, 480);
        HWND window = OpenSaver();
        win32test::MoveCursor(100, 100);
        // Handling this move records (100, 100) as the origin for the two attempts below.
        win32test::RunUntilIdle();

        win32test::MoveCursor(103, 100);
        // Cleared after the move, so the log holds only what the message sent next brings about.
        win32test::ClearCalls();
        SendMessageA(window, c.message, c.wParam, 0);
        EXPECT_FALSE(WasCalled(closeRequest));

        win32test::MoveCursor(104, 100);
        win32test::ClearCalls();
        SendMessageA(window, c.message, c.wParam, 0);
        // At a travel of 4 a deactivation asks to close, while the other activation messages do
        // not, however far the cursor has gone.
        EXPECT_EQ(WasCalled(closeRequest), c.deactivation);
        EXPECT_TRUE(WasCalled(DefaultProcCall(c.message)));
    }
}

TEST_F(SaverWindowTest, ButtonPressNudgesTheCursorThenCloses) {
    const struct {
        const char* name;
        POINT click;
        POINT firstRequest;
        POINT lastRequest;
        POINT end;
    } cases[] = {
        {"middle", {320, 240}, {321, 241}, {321, 239}, {321, 239}},
        {"bottom-right corner", {639, 479}, {640, 480}, {638, 478}, {638, 478}},
        {"right edge", {639, 240}, {640, 241}, {640, 239}, {639, 239}},
        {"bottom edge", {320, 479}, {321, 480}, {321, 478}, {321, 478}},
        {"top edge", {320, 0}, {321, 1}, {321, -1}, {321, 0}},
    };
    const struct {
        Button button;
        UINT message;
    } buttons[] = {{Button::Left, WM_LBUTTONDOWN}, {Button::Right, WM_RBUTTONDOWN}, {Button::Middle, WM_MBUTTONDOWN}};
    for (const auto& b : buttons) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", message " + std::to_string(b.message));
            StartAfresh(640, 480);
            HWND window = OpenSaver();
            win32test::MoveCursor(c.click.x, c.click.y);
            win32test::RunUntilIdle();
            win32test::ClearCalls();

            win32test::ButtonDown(b.button);
            const bool running = win32test::RunUntilIdle();

            std::vector<std::string> cursorMoves;
            for (const std::string& line : win32test::Calls()) {
                // Finding the text at position 0 makes this a prefix test, which keeps the cursor
                // requests and drops the rest of the log.
                if (line.rfind("SetCursorPos(", 0) == 0) cursorMoves.push_back(line);
            }
            // Comparing whole lists also rules out a third request.
            EXPECT_EQ(cursorMoves,
                      (std::vector<std::string>{SetCursorPosCall(c.firstRequest), SetCursorPosCall(c.lastRequest)}));
            POINT end{};
            GetCursorPos(&end);
            EXPECT_EQ(end.x, c.end.x);
            EXPECT_EQ(end.y, c.end.y);
            // The order is fixed: both nudges, then the close request, then the default handling
            // of the button message.
            EXPECT_LT(CallIndex(SetCursorPosCall(c.lastRequest)), CallIndex(closeRequest));
            EXPECT_LT(CallIndex(closeRequest), CallIndex(DefaultProcCall(b.message)));
            ExpectClosedWithQuitCodeZero(window, running);
        }
    }
}

struct InputCase {
    const char* name;
    // Device input goes through the simulated keyboard or mouse and ignores the window; the window
    // is needed only where a message is posted straight to it.
    std::function<void(HWND)> input;
    UINT message;
};

// The window appears under the cursor, and the platform's mouse move for
// that is the first movement: it records where the cursor is.
TEST_F(SaverWindowTest, TheWindowsAppearanceUnderTheCursorRecordsTheOrigin) {
    HWND window = OpenSaver();
    EXPECT_TRUE(win32test::RunUntilIdle());
    EXPECT_EQ(cursorRecorded, 1);
    EXPECT_EQ(cursorOrigin.x, 320);
    EXPECT_EQ(cursorOrigin.y, 240);
    // 3 from the recorded middle, the largest travel that leaves the window open; the next pixel
    // closes it.
    win32test::MoveCursor(323, 240);
    EXPECT_TRUE(win32test::RunUntilIdle());
    EXPECT_TRUE(IsWindow(window));
    win32test::MoveCursor(324, 240);
    ExpectClosedWithQuitCodeZero(window, win32test::RunUntilIdle());
}

TEST_F(SaverWindowTest, KeyOrButtonPressBeforeAnyMovementClosesAtOnce) {
    const InputCase cases[] = {
        {"space", [](HWND) { win32test::KeyDown(VK_SPACE); }, WM_KEYDOWN},
        {"escape", [](HWND) { win32test::KeyDown(VK_ESCAPE); }, WM_KEYDOWN},
        {"system key", [](HWND w) { PostMessageA(w, WM_SYSKEYDOWN, 'A', 0); }, WM_SYSKEYDOWN},
        {"left button", [](HWND) { win32test::ButtonDown(Button::Left); }, WM_LBUTTONDOWN},
        {"right button", [](HWND) { win32test::ButtonDown(Button::Right); }, WM_RBUTTONDOWN},
        {"middle button", [](HWND) { win32test::ButtonDown(Button::Middle); }, WM_MBUTTONDOWN},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh(640, 480);
        HWND window = OpenSaver();
        // The mouse move of the window's appearance comes when the system
        // gets to it, so input may come first: here it does not come at all.
        MSG appearance;
        // Takes just the mouse moves out of the queue and discards them without dispatching, so no
        // origin has been recorded when the input arrives.
        while (PeekMessageA(&appearance, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }
        win32test::ClearCalls();

        c.input(window);
        const bool running = win32test::RunUntilIdle();

        // Only the deactivation of the closing window records the origin.
        EXPECT_EQ(cursorRecorded, 1);
        // The close request comes before the window's deactivation, so it is the input that closes
        // the window and not the loss of activation.
        EXPECT_LT(CallIndex(closeRequest), CallIndex(DefaultProcCall(WM_ACTIVATE)));
        EXPECT_LT(CallIndex(closeRequest), CallIndex(DefaultProcCall(c.message)));
        ExpectClosedWithQuitCodeZero(window, running);
    }
}

TEST_F(SaverWindowTest, ReleasesCharactersDoubleClicksAndWheelDoNotClose) {
    // Characters and double-clicks are posted directly because real input would bring a key or
    // button press first, and that press closes the window.
    const InputCase cases[] = {
        {"key release", [](HWND) { win32test::KeyUp(VK_SPACE); }, WM_KEYUP},
        {"system key release", [](HWND w) { PostMessageA(w, WM_SYSKEYUP, 'A', 0); }, WM_SYSKEYUP},
        {"character", [](HWND w) { PostMessageA(w, WM_CHAR, 'a', 0); }, WM_CHAR},
        {"system character", [](HWND w) { PostMessageA(w, WM_SYSCHAR, 'a', 0); }, WM_SYSCHAR},
        {"left release", [](HWND) { win32test::ButtonUp(Button::Left); }, WM_LBUTTONUP},
        {"right release", [](HWND) { win32test::ButtonUp(Button::Right); }, WM_RBUTTONUP},
        {"middle release", [](HWND) { win32test::ButtonUp(Button::Middle); }, WM_MBUTTONUP},
        {"left double-click", [](HWND w) { PostMessageA(w, WM_LBUTTONDBLCLK, MK_LBUTTON, 0); }, WM_LBUTTONDBLCLK},
        {"right double-click", [](HWND w) { PostMessageA(w, WM_RBUTTONDBLCLK, MK_RBUTTON, 0); }, WM_RBUTTONDBLCLK},
        {"middle double-click", [](HWND w) { PostMessageA(w, WM_MBUTTONDBLCLK, MK_MBUTTON, 0); }, WM_MBUTTONDBLCLK},
        {"wheel", [](HWND) { win32test::Wheel(120); }, WM_MOUSEWHEEL},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh(640, 480);
        HWND window = OpenSaver();
        win32test::ClearCalls();

        c.input(window);
        EXPECT_TRUE(win32test::RunUntilIdle());

        EXPECT_TRUE(IsWindow(window));
        EXPECT_FALSE(WasCalled(closeRequest));
        // Shows that the message did reach the window procedure, so the window stayed open by
        // decision and not because nothing arrived.
        EXPECT_TRUE(WasCalled(DefaultProcCall(c.message)));
    }
}

TEST_F(SaverWindowTest, InactiveFrameIsRefusedWithoutDefaultHandling) {
    const struct {
        WPARAM wParam;
        bool reachesDefault;
    } cases[] = {{0, false}, {1, true}, {MAKEWPARAM(0, 1), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wParam);
        StartAfresh(640, 480);
        HWND window = OpenSaver();
        win32test::ClearCalls();

        const LRESULT result = SendMessageA(window, WM_NCACTIVATE, c.wParam, 0);

        EXPECT_EQ(WasCalled(DefaultProcCall(WM_NCACTIVATE)), c.reachesDefault);
        // The result is checked only for the refusal, since otherwise it is the default handling's
        // own.
        if (!c.reachesDefault) {
            EXPECT_EQ(result, FALSE);
        }
    }
}

TEST_F(SaverWindowTest, ScreenSaveAndCloseCommandsAreSwallowedExactly) {
    // The default handling closes the window on the system's close command
    // whatever its low four bits hold, so only SC_CLOSE itself keeps it.
    const struct {
        WPARAM command;
        bool swallowed;
        bool closes;
    } cases[] = {
        {SC_SCREENSAVE, true, false},
        {SC_CLOSE, true, false},
        {SC_SCREENSAVE | 1, false, false},
        {SC_SCREENSAVE | 15, false, false},
        {SC_CLOSE | 2, false, true},
        {SC_CLOSE | 15, false, true},
        {0xF020, false, false},
    };
    // The comparison is exact: SC_SCREENSAVE and SC_CLOSE are answered with 0 and go no further,
    // while the same commands with a low bit set go to the default handling. For SC_CLOSE | 2 that
    // closes the window, for SC_SCREENSAVE | 1 it does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        StartAfresh(640, 480);
        HWND window = OpenSaver();
        win32test::ClearCalls();

        const LRESULT result = SendMessageA(window, WM_SYSCOMMAND, c.command, 0);

        EXPECT_EQ(WasCalled(DefaultProcCall(WM_SYSCOMMAND)), !c.swallowed);
        if (c.swallowed) EXPECT_EQ(result, 0);
        EXPECT_EQ(!IsWindow(window), c.closes);
        // The close must come out of the default handling of the command, so its log line has to
        // stand before that of WM_CLOSE.
        if (c.closes) EXPECT_LT(CallIndex(DefaultProcCall(WM_SYSCOMMAND)), CallIndex(DefaultProcCall(WM_CLOSE)));
    }
}

TEST_F(SaverWindowTest, CursorIsHiddenBeforeDefaultHandling) {
    HWND window = OpenSaver();
    win32test::ClearCalls();

    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(1, WM_MOUSEMOVE));

    // The order check alone would not prove that the cursor was hidden at all, so the call's
    // presence is checked first.
    EXPECT_GE(CallIndex("SetCursor(0)"), 0);
    EXPECT_LT(CallIndex("SetCursor(0)"), CallIndex(DefaultProcCall(WM_SETCURSOR)));
}

}  // namespace
