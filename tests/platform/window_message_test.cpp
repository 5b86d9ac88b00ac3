// Windows, the message queue and timers, as the program relies on them.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Every message that reached the test window, in order.
std::vector<UINT> received;
// What the test window's procedure does for one message, besides recording it.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> reaction;

// The log entry is made before the reaction runs, so whatever the reaction sends or adds itself
// stands after the message that caused it. The reaction may answer in place of the default
// handling; -2 is its way of saying that it does not.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(message);
    if (reaction) {
        LRESULT result = reaction(window, message, wParam, lParam);
        // The sentinel must be a value no test wants to return: 0 and -1 are real answers here, to
        // WM_ERASEBKGND and WM_NCCREATE, and to WM_CREATE.
        if (result != -2) return result;
    }
    // The tests lean on the default handling: it validates the window on WM_PAINT, fills it with
    // the class brush on WM_ERASEBKGND and destroys it on WM_CLOSE.
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test a 320 by 200 screen, an empty log and no reaction. A test registers the class,
// creates windows, lets the win32test clock or loop run and then compares the log.
class WindowMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset goes first, so that any message it might cause is wiped from the log with the
        // rest.
        win32test::Reset(320, 200);
        received.clear();
        reaction = nullptr;
    }
    // Many reactions hold references to locals of the test body, which are gone by now; a message
    // arriving later would reach them through a reaction left in place.
    void TearDown() override { reaction = nullptr; }

    // Returns 0 when the name is already taken. With no brush, the default erase has nothing to
    // fill with, which suits the tests that look only at messages.
    static ATOM Register(HBRUSH brush = nullptr, const char* name = "Recording") {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hbrBackground = brush;
        windowClass.lpszClassName = name;
        return RegisterClassA(&windowClass);
    }

    // Needs Register with its default name first. The window sits at the screen's origin, and a
    // plain popup has no frame, so width and height are also the size of its client area.
    static HWND Create(DWORD style = WS_POPUP | WS_VISIBLE, int width = 320, int height = 200) {
        return CreateWindowExA(0, "Recording", "", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
    }

    // Works on its own copy, so the log stays whole, and the remaining messages keep their order.
    static std::vector<UINT> Without(std::vector<UINT> messages, UINT dropped) {
        messages.erase(std::remove(messages.begin(), messages.end(), dropped), messages.end());
        return messages;
    }
};

// What the system sends inside CreateWindowExA: every window is created,
// sized and placed; a top-level window created visible is also shown,
// activated (the program too, when it had no active window), given the
// focus, its frame painted and its background erased.
const std::vector<UINT> kCreation{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
// The order matters, as the log is compared exactly. WM_PAINT is absent: it comes from the message
// loop later, not from inside the creating call.
const std::vector<UINT> kShowAndActivate{WM_SHOWWINDOW,      WM_WINDOWPOSCHANGING, WM_GETICON,    WM_GETICON,
                                         WM_QUERYNEWPALETTE, WM_ACTIVATEAPP,       WM_NCACTIVATE, WM_ACTIVATE,
                                         WM_IME_SELECT,      WM_IME_SETCONTEXT,    WM_SETFOCUS,   WM_NCPAINT,
                                         WM_ERASEBKGND,      WM_WINDOWPOSCHANGED};

// Appends to its own copy of the first list, so the shared constants stay as they are.
std::vector<UINT> Joined(std::vector<UINT> a, const std::vector<UINT>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(WindowMessageTest, CreateSendsTheSystemsMessagesInsideTheCallAndRefusesUnknownClasses) {
    ASSERT_NE(Register(), 0);
    EXPECT_EQ(Register(), 0) << "a class name can be registered once";
    HWND seenInCreate = nullptr;
    // Shows that the procedure gets the window's handle during WM_CREATE, before CreateWindowExA
    // has returned it to the caller.
    reaction = [&](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_CREATE) seenInCreate = window;
        return -2;
    };
    HWND window = Create();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(seenInCreate, window);
    // No loop has run yet, so all of these were sent directly by the creating call.
    EXPECT_EQ(received, Joined(kCreation, kShowAndActivate));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);

    received.clear();
    // The second window is created while the first is active, so this also shows that a hidden
    // window does not take the activation away.
    HWND hidden = Create(WS_POPUP);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(received, kCreation) << "a window created hidden is neither shown nor activated";
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The two refusals differ in how far creation got. After -1 from WM_CREATE the window exists and
// is torn down with a WM_DESTROY; FALSE from WM_NCCREATE stops before WM_CREATE is sent. Either
// way the caller gets null and no top-level window remains.
TEST_F(WindowMessageTest, CreationFailsWhenWmCreateRefuses) {
    Register();
    // The -1 is a real answer and goes back to the system, while -2 sends the other messages on to
    // the default handling.
    reaction = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_CREATE ? -1 : -2; };
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(std::count(received.begin(), received.end(), WM_DESTROY), 1);
    EXPECT_EQ(std::count(received.begin(), received.end(), WM_SHOWWINDOW), 0);
    EXPECT_TRUE(win32test::TopLevelWindows().empty());

    received.clear();
    reaction = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_NCCREATE ? FALSE : -2; };
    EXPECT_EQ(Create(), nullptr);
    EXPECT_EQ(std::count(received.begin(), received.end(), WM_CREATE), 0) << "a refused WM_NCCREATE ends it first";
    EXPECT_TRUE(win32test::TopLevelWindows().empty());
}

TEST_F(WindowMessageTest, MessagesPostedDuringAMessageComeAfterIt) {
    Register();
    HWND window = Create();
    // Drains what creation left waiting, such as the first paint, so that the log below holds just
    // this test's messages.
    win32test::RunUntilIdle();
    received.clear();
    reaction = [](HWND w, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_USER) {
            PostMessageA(w, WM_USER + 1, 0, 0);
            // If posting delivered at once, WM_USER + 1 would stand before this marker; queued, it
            // comes after it.
            received.push_back(WM_USER + 100);  // marks the end of WM_USER's handling
        }
        return -2;
    };
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_TRUE(received.empty()) << "posting does not deliver";
    win32test::RunUntilIdle();
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER, WM_USER + 100, WM_USER + 1}));
}

// Which window got which message: 1 for the first window, 2 for the second.
using Traffic = std::vector<std::pair<int, UINT>>;

TEST_F(WindowMessageTest, ASecondWindowTakesTheActivationAndTheFirstGetsItBack) {
    Register();
    HWND first = Create(WS_POPUP | WS_VISIBLE, 100, 100);
    // Stays null while CreateWindowExA sends the second window's first messages. The reaction
    // therefore compares with the first window and counts anything else as the second.
    HWND second = nullptr;
    Traffic traffic;
    reaction = [&](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
        traffic.emplace_back(window == first ? 1 : 2, message);
        return -2;
    };
    second = CreateWindowExA(0, "Recording", "", WS_POPUP | WS_VISIBLE, 150, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    // No WM_ACTIVATEAPP (the program stays active) and no second WM_IME_SELECT.
    const Traffic shown{
        {2, WM_NCCREATE},        {2, WM_NCCALCSIZE},        {2, WM_CREATE},     {2, WM_SIZE},     {2, WM_MOVE},
        {2, WM_SHOWWINDOW},      {2, WM_WINDOWPOSCHANGING}, {2, WM_GETICON},    {2, WM_GETICON},  {1, WM_NCACTIVATE},
        {1, WM_ACTIVATE},        {2, WM_QUERYNEWPALETTE},   {2, WM_NCACTIVATE}, {2, WM_ACTIVATE}, {1, WM_KILLFOCUS},
        {1, WM_IME_SETCONTEXT},  {2, WM_IME_SETCONTEXT},    {2, WM_SETFOCUS},   {2, WM_NCPAINT},  {2, WM_ERASEBKGND},
        {2, WM_WINDOWPOSCHANGED}};
    EXPECT_EQ(traffic, shown);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);

    traffic.clear();
    DestroyWindow(second);
    // The hand-over is complete before the window goes: the second loses the activation, the first
    // gains it, the focus moves across, and then come WM_DESTROY and WM_NCDESTROY.
    const Traffic destroyed{{2, WM_WINDOWPOSCHANGING}, {2, WM_WINDOWPOSCHANGED}, {2, WM_NCACTIVATE}, {2, WM_ACTIVATE},
                            {1, WM_QUERYNEWPALETTE},   {1, WM_NCACTIVATE},       {1, WM_ACTIVATE},   {2, WM_KILLFOCUS},
                            {2, WM_IME_SETCONTEXT},    {1, WM_IME_SETCONTEXT},   {1, WM_SETFOCUS},   {2, WM_DESTROY},
                            {2, WM_NCDESTROY}};
    EXPECT_EQ(traffic, destroyed);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
}

// The new window lies under the cursor (in the middle of the screen), so a
// mouse move comes first; the background was erased inside CreateWindowExA,
// so the first paint erases nothing.
TEST_F(WindowMessageTest, TheFirstPaintComesBeforeAnyTimerMessage) {
    Register();
    HWND window = Create();
    SetTimer(window, 7, 100, nullptr);
    // Drops the messages sent during creation. The mouse move, the paint and the ticks have yet to
    // come from the loop.
    received.clear();
    // Runs to 250 ms, so a period of 100 gives two ticks; the third would be due at 300.
    win32test::RunFor(250);
    EXPECT_EQ(received, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT, WM_TIMER, WM_TIMER}))
        << "ticks at 100 and 200 ms; a validated window is not painted again";
}

TEST_F(WindowMessageTest, AWindowAppearingUnderTheCursorGetsOneMouseMove) {
    Register();
    // The window below covers x from 100 to 249 and y from 100 to 179, so the cursor lies inside
    // it at 200 - 100 = 100 and 150 - 100 = 50.
    SetCursorPos(200, 150);
    HWND under = CreateWindowExA(0, "Recording", "", WS_POPUP | WS_VISIBLE, 100, 100, 150, 80, nullptr, nullptr,
                                 nullptr, nullptr);
    Create(WS_POPUP | WS_VISIBLE, 50, 50);  // elsewhere
    // This one does cover the cursor's position, but a window that is not visible gets no mouse
    // messages.
    Create(WS_POPUP, 320, 200);             // hidden
    MSG message;
    std::vector<MSG> moves;
    while (PeekMessageA(&message, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) moves.push_back(message);
    // Must hold before the first element is read.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, under);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(100, 50)) << "in the window's own coordinates";
}

// Makes all kinds of message wait at the same moment, so that their order comes from priority and
// not from the time they arose.
TEST_F(WindowMessageTest, InputAndPostedMessagesComeBeforePaintAndPaintBeforeTimer) {
    Register();
    HWND first = Create();
    // Paints the first window beforehand, so that the one WM_PAINT expected later belongs to the
    // new window.
    win32test::RunUntilIdle();
    SetTimer(first, 1, 100, nullptr);
    win32test::At(100, [&] {
        // At the tick's time: a new window to paint, a posted message and a key, all waiting together.
        Create(WS_POPUP | WS_VISIBLE, 10, 10);
        // Posted before the key is pressed; the two are expected in that order, ahead of the paint
        // and the tick.
        PostMessageA(first, WM_USER, 0, 0);
        win32test::KeyDown('A');
        // The new window's creation messages were sent inside the call above and have no part in
        // the order being tested.
        received.clear();
    });
    win32test::RunFor(100);
    // Both are by-products: the character comes from translating the key, and the erase belongs to
    // showing the window.
    std::vector<UINT> order = Without(Without(received, WM_ERASEBKGND), WM_CHAR);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowMessageTest, ATimerHasAtMostOneMessagePending) {
    Register();
    HWND window = Create();
    win32test::RunUntilIdle();
    SetTimer(window, 3, 100, nullptr);
    int ticks = 0;
    reaction = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == WM_TIMER) {
            EXPECT_EQ(wParam, 3u);
            if (++ticks == 1) {
                // Moves the clock from 100 to 1100 inside the handler, past the ticks due at 200,
                // 300 and so on up to 1100.
                win32test::ElapseTime(1000);  // a tick that takes ten periods
                MSG peeked;
                // The late tick is already visible while the first is still being handled. Peeking
                // without removal must neither use it up nor add another.
                EXPECT_TRUE(PeekMessageA(&peeked, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
            }
        }
        return -2;
    };
    // The run was to end at 100, but the handler carried the clock to 1100; the one pending tick
    // is still delivered within this call.
    win32test::RunFor(100);
    EXPECT_EQ(win32test::Now(), 1100u);
    EXPECT_EQ(ticks, 2) << "ten periods passed during the first tick, and they made one message, not ten";
    // From 1100 to 1200, one ordinary period and so one tick.
    win32test::RunFor(100);
    EXPECT_EQ(ticks, 3);
    // The first call removes the timer, so the second finds none and fails.
    EXPECT_TRUE(KillTimer(window, 3));
    EXPECT_FALSE(KillTimer(window, 3));
    win32test::RunFor(1000);
    EXPECT_EQ(ticks, 3);
}

// After a first tick that takes 250 ms, the late second tick comes at once
// and the later ones at whole periods from the start, as the system's timers
// do: 350, 400, 500, not 350, 450, 550.
TEST_F(WindowMessageTest, ATimerKeepsItsPhaseAfterALongTick) {
    Register();
    HWND window = Create();
    win32test::RunUntilIdle();
    SetTimer(window, 0, 100, nullptr);
    std::vector<uint32_t> ticks;
    reaction = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_TIMER) {
            ticks.push_back(win32test::Now());
            // The first tick starts at 100 and ends at 350, by which time those of 200 and 300 are
            // both overdue and merge into one.
            if (ticks.size() == 1) win32test::ElapseTime(250);
        }
        return -2;
    };
    win32test::RunFor(650);
    // The merged tick comes at 350. The next is due at 400, the following multiple of the period,
    // not at 350 + 100; the run ends at 650, before 700.
    EXPECT_EQ(ticks, (std::vector<uint32_t>{100, 350, 400, 500, 600}));
}

TEST_F(WindowMessageTest, TimersOfADestroyedWindowStop) {
    Register();
    HWND window = Create();
    EXPECT_NE(SetTimer(window, 0, 100, nullptr), 0u) << "any non-zero value tells success";
    DestroyWindow(window);
    // Cleared after the destruction, so its own messages do not count; five periods must then pass
    // in silence.
    received.clear();
    win32test::RunFor(500);
    EXPECT_TRUE(received.empty());
}

// A message to post, a filter range with both ends included, and whether the filter should find
// it. A range of 0 to 0 means no filter.
struct PeekCase {
    UINT queued;
    UINT first, last;
    bool found;
};

class PeekRangeTest : public WindowMessageTest, public ::testing::WithParamInterface<PeekCase> {};

TEST_P(PeekRangeTest, NoRemoveFindsWhatTheRangeHoldsAndLeavesItQueued) {
    const PeekCase& c = GetParam();
    Register();
    HWND window = Create();
    // The window's own mouse move and paint must be gone first, or they could match a range in
    // place of the posted message.
    win32test::RunUntilIdle();
    PostMessageA(window, c.queued, 0, 0);
    MSG message{};
    // The result is a BOOL, so it is compared with 0 to give a real bool for the expected value.
    EXPECT_EQ(PeekMessageA(&message, nullptr, c.first, c.last, PM_NOREMOVE) != 0, c.found);
    if (c.found) EXPECT_EQ(message.message, c.queued);
    EXPECT_EQ(PeekMessageA(&message, nullptr, c.first, c.last, PM_NOREMOVE) != 0, c.found) << "still there";
    received.clear();
    win32test::RunUntilIdle();
    // The log holds exactly one entry, so the two peeks neither removed nor duplicated the
    // message.
    EXPECT_EQ(received, std::vector<UINT>{c.queued}) << "delivered once, afterwards";
}

// The rows test the edges: 0x0200 and 0x0209 are WM_MOUSEMOVE and WM_MBUTTONDBLCLK, both inside,
// and WM_MOUSEWHEEL at 0x020A is one past. For the keys, 0x0108 is inside and 0x0109 is out.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PeekRangeTest,
    ::testing::Values(PeekCase{WM_MOUSEMOVE, 0x0200, 0x0209, true}, PeekCase{WM_MBUTTONDBLCLK, 0x0200, 0x0209, true},
                      PeekCase{WM_MOUSEWHEEL, 0x0200, 0x0209, false}, PeekCase{WM_KEYDOWN, 0x0100, 0x0108, true},
                      PeekCase{WM_KEYLAST, 0x0100, 0x0108, true}, PeekCase{0x0109, 0x0100, 0x0108, false},
                      PeekCase{WM_KEYDOWN, 0x0200, 0x0209, false}, PeekCase{WM_USER, 0, 0, true}));

TEST_F(WindowMessageTest, PeekWithNoRemoveLeavesTimerAndPaintPending) {
    Register();
    HWND window = Create();
    SetTimer(window, 1, 100, nullptr);
    MSG message{};
    // A paint is not stored in the queue: it is made up on demand while the window has an
    // unpainted area. Peeking does not validate that area, so the second peek finds it again.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "the paint stays pending";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "not due yet";
    received.clear();
    // Delivers the paint without moving the clock, so the timer set for 100 ms stays silent.
    win32test::RunUntilIdle();
    EXPECT_EQ(std::count(received.begin(), received.end(), WM_PAINT), 1) << "the peeked paint still comes, once";
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "painted, so validated";

    // Makes the tick due without running the loop, so it can be peeked at before it is delivered.
    win32test::ElapseTime(100);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "the tick stays pending";
    received.clear();
    win32test::RunUntilIdle();
    EXPECT_EQ(received, std::vector<UINT>{WM_TIMER}) << "the peeked tick still comes, once";
}

TEST_F(WindowMessageTest, CloseDestroysTheWindowAndQuitEndsTheLoopWithItsCode) {
    Register();
    // Posts the quit and still passes WM_DESTROY on. WM_CLOSE gets no answer here either, so the
    // default handling is what destroys the window.
    reaction = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_DESTROY) PostQuitMessage(7);
        return -2;
    };
    HWND window = Create();
    PostMessageA(window, WM_CLOSE, 0, 0);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) DispatchMessageA(&message);
    // GetMessageA returns 0 for WM_QUIT, which ends the loop, but it fills in the message first;
    // the exit code is read from its wParam.
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(IsWindow(window));
    // The active window is hidden, deactivated and loses the focus before it is destroyed.
    const std::vector<UINT> close{WM_CLOSE,    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE,
                                  WM_ACTIVATE, WM_ACTIVATEAPP,       WM_KILLFOCUS,        WM_IME_SETCONTEXT,
                                  WM_DESTROY,  WM_NCDESTROY};
    // Guards the subtraction below, which would step before the start of a shorter log.
    ASSERT_GE(received.size(), close.size());
    // Compares just the end of the log, since creation and the messages delivered before the close
    // stand ahead of it.
    EXPECT_EQ(std::vector<UINT>(received.end() - close.size(), received.end()), close);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowMessageTest, TheSystemsCloseCommandClosesWhateverItsLowBits) {
    Register();
    // The system uses the low four bits of the command for itself, so they must be masked off
    // before comparing: SC_CLOSE | 15 is 0xF06F, which masks to 0xF060, SC_CLOSE itself.
    for (WPARAM command : {WPARAM{SC_CLOSE}, WPARAM{SC_CLOSE | 1}, WPARAM{SC_CLOSE | 8}, WPARAM{SC_CLOSE | 15}}) {
        SCOPED_TRACE(command);
        // A new window each round, as the command destroys it.
        HWND window = Create();
        received.clear();
        // Calls the default handling directly, so WM_SYSCOMMAND does not pass the recording
        // procedure and WM_CLOSE is the first entry.
        EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, command, 0), 0);
        EXPECT_FALSE(IsWindow(window));
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.front(), static_cast<UINT>(WM_CLOSE)) << "by way of WM_CLOSE";
    }
    HWND window = Create();
    EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, 0xF020 /* SC_MINIMIZE */, 0), 0);
    EXPECT_TRUE(IsWindow(window)) << "other commands do not close";
}

TEST_F(WindowMessageTest, EraseFillsWithTheClassBrushUnlessTheWindowRefuses) {
    // Every desktop pixel encodes its own position, so a matching colour proves that the desktop
    // shows there, and at the right place.
    win32test::SetDesktop([](int x, int y) { return RGB(x, y, 9); });
    Register(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Create(WS_POPUP | WS_VISIBLE, 100, 50);
    win32test::RunUntilIdle();
    EXPECT_EQ(win32test::ScreenPixel(0, 0), RGB(255, 255, 255));
    // The last pixel of a window 100 wide and 50 high; its neighbour at x = 100 already belongs to
    // the desktop.
    EXPECT_EQ(win32test::ScreenPixel(99, 49), RGB(255, 255, 255));
    EXPECT_EQ(win32test::ScreenPixel(100, 49), RGB(100, 49, 9)) << "beyond the window, the desktop";

    // A window that answers the erase itself and draws nothing shows black,
    // not what lay beneath.
    reaction = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT { return message == WM_ERASEBKGND ? 0 : -2; };
    // Covers x from 150 to 199, so the check at 160 is inside and the one at 210 outside. The
    // class brush is white, so black shows that the default erase did not run.
    HWND second = CreateWindowExA(0, "Recording", "", WS_POPUP | WS_VISIBLE, 150, 0, 50, 50, nullptr, nullptr, nullptr,
                                  nullptr);
    win32test::RunUntilIdle();
    EXPECT_EQ(win32test::ScreenPixel(160, 10), RGB(0, 0, 0));
    EXPECT_EQ(win32test::ScreenPixel(210, 10), RGB(210, 10, 9));
    DestroyWindow(second);
}

// Where new windows show what lay beneath them, as on a Windows desktop, only
// the erase with the class brush tells a window's own picture from the desktop.
TEST_F(WindowMessageTest, WhereNewWindowsShowWhatLayBeneathOnlyTheEraseBlackensThem) {
    win32test::SetDesktop([](int x, int y) { return RGB(x, y, 9); });
    win32test::SetNewWindowPicture(win32test::NewWindowPicture::WhatLayBeneath);
    Register(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Read by the reaction through a reference, so changing it between the two creations makes
    // only the second window refuse the erase.
    bool refuse = false;
    reaction = [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_ERASEBKGND && refuse ? 0 : -2;
    };
    // The erase is sent inside this call, so the flag must still be false here and be set before
    // the next window is created.
    HWND erased = CreateWindowExA(0, "Recording", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                  nullptr);
    refuse = true;
    HWND neverErased = CreateWindowExA(0, "Recording", "", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50, nullptr, nullptr,
                                       nullptr, nullptr);
    win32test::RunUntilIdle();
    EXPECT_EQ(win32test::ScreenPixel(10, 10), RGB(0, 0, 0)) << "erased with its class brush";
    EXPECT_EQ(win32test::ScreenPixel(110, 10), RGB(110, 10, 9)) << "never erased: what lay beneath";
    DestroyWindow(neverErased);
    DestroyWindow(erased);
}

// A loop that could never receive another message throws, so that the test
// that made it fails alone; a Reset makes the platform whole again.
TEST_F(WindowMessageTest, ALoopThatCanNeverGetAMessageThrowsAndResetRecovers) {
    Register();
    HWND window = Create();
    win32test::RunUntilIdle();  // the first paint
    MSG message{};
    // Nothing is posted, the window is painted and no timer runs, so a real GetMessageA would wait
    // for ever; the test platform throws instead.
    EXPECT_THROW(GetMessageA(&message, nullptr, 0, 0), win32test::LoopStalled);
    try {
        // The same with the wait limited to one window. It is caught by hand so that the text of
        // the exception can be examined.
        GetMessageA(&message, window, 0, 0);
        ADD_FAILURE() << "a window's loop with nothing to come returned";
    } catch (const win32test::LoopStalled& stalled) {
        EXPECT_NE(std::string(stalled.what()).find("message loop stalled"), std::string::npos);
    }
    // With a timer set, the wait can end: the call returns the tick instead of throwing.
    SetTimer(window, 1, 100, nullptr);
    EXPECT_TRUE(GetMessageA(&message, nullptr, 0, 0)) << "a timer gives the loop something to wait for";
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));

    win32test::Reset(320, 200);
    // The reset has cleared the registered class as well as the windows, so both are made again.
    Register();
    Create();
    // Called once the loop has nothing left to deliver; the quit it posts makes RunFor return
    // false.
    win32test::WhenIdle([] { PostQuitMessage(4); });
    EXPECT_FALSE(win32test::RunFor(100));
}

// Two windows with the same timer identifier have a timer each: killing or
// setting one window's leaves the other's running as it was.
TEST_F(WindowMessageTest, TwoWindowsTimersOfOneIdentifierAreEachTheirOwn) {
    Register();
    HWND first = Create(WS_POPUP | WS_VISIBLE, 100, 100);
    HWND second = CreateWindowExA(0, "Recording", "", WS_POPUP | WS_VISIBLE, 100, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    std::vector<std::pair<HWND, uint32_t>> ticks;
    reaction = [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        // Keeps the window with the time, as the identifier alone could not tell the two timers
        // apart.
        if (message == WM_TIMER && wParam == 7) ticks.emplace_back(window, win32test::Now());
        return -2;
    };
    win32test::RunUntilIdle();
    EXPECT_EQ(SetTimer(first, 7, 100, nullptr), 7u);
    EXPECT_EQ(SetTimer(second, 7, 100, nullptr), 7u);
    win32test::RunFor(100);
    EXPECT_EQ(ticks, (std::vector<std::pair<HWND, uint32_t>>{{first, 100}, {second, 100}}));

    ticks.clear();
    EXPECT_TRUE(KillTimer(first, 7));
    EXPECT_FALSE(KillTimer(first, 7));
    // Runs from 100 to 200 and 300. The second window's ticks keep their times, so killing the
    // first's timer did not restart its neighbour.
    win32test::RunFor(200);
    EXPECT_EQ(ticks, (std::vector<std::pair<HWND, uint32_t>>{{second, 200}, {second, 300}}));

    // Setting the first's again, and the second's to another period, replaces only its own.
    ticks.clear();
    // The clock stands at 300, so a period of 50 gives ticks at 350 and 400, while the second's
    // new period of 1000 puts its next tick at 1300, well beyond this run.
    SetTimer(first, 7, 50, nullptr);
    SetTimer(second, 7, 1000, nullptr);
    win32test::RunFor(100);
    EXPECT_EQ(ticks, (std::vector<std::pair<HWND, uint32_t>>{{first, 350}, {first, 400}}));
    // The identifier belongs to a window's timers here; with a null window the call looks for a
    // timer without a window and finds none.
    EXPECT_FALSE(KillTimer(nullptr, 7)) << "no window's timer is a thread's";
    EXPECT_TRUE(KillTimer(second, 7));
    EXPECT_TRUE(KillTimer(first, 7));
}

TEST_F(WindowMessageTest, StaleAndNullHandlesDoNothing) {
    Register();
    HWND window = Create();
    // From here on the handle is not null but names no window. Each call must report failure by
    // its own return value: FALSE, 0 or null.
    DestroyWindow(window);
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(window, &rect));
    EXPECT_FALSE(PostMessageA(window, WM_USER, 0, 0));
    // Zero means that no timer was set; success would give a non-zero value.
    EXPECT_EQ(SetTimer(window, 1, 100, nullptr), 0u);
    EXPECT_EQ(GetDC(window), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(DispatchMessageA(nullptr), 0);
    EXPECT_EQ(SendMessageA(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(WindowMessageTest, ScreenMetricsAndClientRectFollowTheScreen) {
    // Replaces the screen that SetUp made, so the class must be registered after it.
    win32test::Reset(1280, 720);
    Register();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
    HWND window = Create(WS_POPUP | WS_VISIBLE, 1280, 720);
    RECT rect;
    ASSERT_TRUE(GetClientRect(window, &rect));
    // A client rectangle is in the window's own coordinates and starts at 0, 0. Its right and
    // bottom edges are exclusive, so they equal the width and height, 1280 and 720.
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 1280);
    EXPECT_EQ(rect.bottom, 720);
}

TEST_F(WindowMessageTest, KeysGoToTheFocusWindowAndMouseToTheWindowBeneath) {
    Register();
    HWND window = Create();
    win32test::RunUntilIdle();
    received.clear();
    // Input is only queued by these four calls; the loop below fetches and delivers it.
    win32test::PressKey('Q');
    win32test::MoveCursor(10, 20);
    win32test::Click();
    win32test::Wheel(120);
    // Each mouse message is preceded by the hit test and the chance to set the cursor.
    std::vector<UINT> expected{WM_KEYDOWN,   WM_CHAR,      WM_KEYUP,     WM_NCHITTEST,   WM_SETCURSOR,
                               WM_MOUSEMOVE, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST,
                               WM_SETCURSOR, WM_LBUTTONUP, WM_MOUSEWHEEL};
    MSG message;
    std::vector<UINT> retrieved;
    // The loop is written out because the target window and the coordinates must be checked, and
    // the recording procedure keeps neither.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(message.hwnd, window);
        // The window lies at the screen's origin, so its own coordinates equal those given to
        // MoveCursor.
        if (message.message == WM_MOUSEMOVE) EXPECT_EQ(message.lParam, MAKELPARAM(10, 20));
        // Produces the WM_CHAR from the key down; without it the log would lack that entry.
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    EXPECT_EQ(received, expected);
}

}  // namespace
