// Drawing surfaces, the cursor and the start-up's argument tail.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <string>
#include <vector>

#include "session.h"

namespace {

// A new window shows black until something is drawn in it.
constexpr COLORREF kUndrawn = RGB(0, 0, 0);
// Differs from black and, with a blue of 3, from the pattern's blue of 200, so a screen pixel
// shows whether it is desktop, undrawn window or copied pattern.
constexpr COLORREF kDesktop = RGB(1, 2, 3);

LRESULT CALLBACK QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Never erases, so the screen keeps what the tests draw.
    if (message == WM_ERASEBKGND) return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Small enough to compare all 3072 pixels in a test. The window covers columns 16 to 47 and rows 8
// to 31, which leaves desktop on all four sides to show drawing that strays.
constexpr int kScreenWidth = 64;
constexpr int kScreenHeight = 48;

// A window at (16, 8) of 32 by 24 pixels, its device context, and a 32 by 24
// memory surface painted with a pattern that tells each pixel's origin.
class GdiTest : public ::testing::Test {
protected:
    // Builds the scene from the outside in: the screen, the desktop's colour, the class, the
    // window, then the two contexts. Each step uses the one before it, as the class must be
    // registered before the window is created and the window must exist before it has a context.
    void SetUp() override {
        win32test::Reset(kScreenWidth, kScreenHeight);
        win32test::SetDesktop([](int, int) { return kDesktop; });
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = QuietProc;
        windowClass.lpszClassName = "Quiet";
        RegisterClassA(&windowClass);
        // A WS_POPUP window without border or caption has no frame, so its client point (0, 0) is
        // the screen point (16, 8).
        window = CreateWindowExA(0, "Quiet", "", WS_POPUP | WS_VISIBLE, 16, 8, 32, 24, nullptr, nullptr, nullptr,
                                 nullptr);
        windowDc = GetDC(window);
        memoryDc = CreateCompatibleDC(windowDc);
        // Made from the window's context and not the memory one: a new memory context holds a
        // monochrome bitmap, and a bitmap compatible with that would be monochrome too.
        bitmap = CreateCompatibleBitmap(windowDc, 32, 24);
        // The replaced bitmap is kept because a bitmap can't be deleted while it is selected, and
        // putting this one back is the way to release the other.
        previous = SelectObject(memoryDc, bitmap);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) SetPixelV(memoryDc, x, y, Pattern(x, y));
    }

    // Red is the column and green the row, so (7, 8) gives RGB(7, 8, 200). With x below 32 and y
    // below 24 both fit a colour byte, no two pixels are alike, and a copy taken from the wrong
    // place shows.
    static COLORREF Pattern(int x, int y) { return RGB(x, y, 200); }

    HWND window = nullptr;
    HDC windowDc = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

// Follows one bitmap from creation through selection to deletion. Each SelectObject must hand back
// what the previous call put in, and a bitmap can be deleted only once another has taken its
// place.
TEST_F(GdiTest, SelectObjectReturnsWhatItReplaces) {
    ASSERT_NE(previous, nullptr) << "a new memory context holds a bitmap of its own";
    HBITMAP other = CreateCompatibleBitmap(windowDc, 4, 4);
    EXPECT_EQ(SelectObject(memoryDc, other), bitmap);
    EXPECT_FALSE(DeleteObject(other)) << "a selected bitmap is not deleted";
    EXPECT_EQ(SelectObject(memoryDc, previous), other);
    EXPECT_TRUE(DeleteObject(other));
    EXPECT_EQ(SelectObject(memoryDc, other), nullptr) << "a deleted bitmap is gone";
    EXPECT_TRUE(DeleteDC(memoryDc));
    // The fixture's bitmap can go here because it left the context when the other one was selected
    // above.
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(ReleaseDC(window, windowDc), 1);
    // The second release of the same context finds nothing to release.
    EXPECT_EQ(ReleaseDC(window, windowDc), 0);
}

TEST_F(GdiTest, StaleAndNullHandlesDrawNothingAndReturnZero) {
    // Released at once, so the handle had a real context behind it but no longer does. The calls
    // below try it as a target, as the model for a bitmap and as something to delete.
    HDC released = GetDC(window);
    ReleaseDC(window, released);
    EXPECT_FALSE(SetPixelV(nullptr, 0, 0, 0));
    EXPECT_FALSE(SetPixelV(released, 0, 0, 0));
    EXPECT_FALSE(BitBlt(released, 0, 0, 4, 4, memoryDc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(windowDc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectObject(nullptr, bitmap), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(released, 4, 4), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteDC(released));
    // The refused dots and copies above aimed at the window's (0, 0), so any that got through
    // would show here.
    EXPECT_EQ(win32test::ScreenPixel(16, 8), kUndrawn);
    EXPECT_EQ(win32test::ScreenPixel(15, 8), kDesktop);
}

TEST_F(GdiTest, WindowSurfaceIsTheScreenInWindowCoordinates) {
    EXPECT_TRUE(SetPixelV(windowDc, 0, 0, RGB(9, 8, 7)));
    EXPECT_EQ(win32test::ScreenPixel(16, 8), RGB(9, 8, 7));
    // A palette-relative colour shows as its RGB part.
    EXPECT_TRUE(SetPixelV(windowDc, 31, 23, 0x02123456));
    EXPECT_EQ(win32test::ScreenPixel(47, 31), 0x00123456u);
    EXPECT_EQ(win32test::SurfacePixel(windowDc, 31, 23), 0x00123456u);
}

// One flag serves both surfaces, since the window and the bitmap are both 32 by 24.
struct PixelCase {
    int x, y;
    bool inside;
};

// Takes WithParamInterface rather than TestWithParam because GdiTest already derives from
// ::testing::Test, and TestWithParam would bring in a second copy of that base.
class SetPixelEdgeTest : public GdiTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(SetPixelEdgeTest, OutsideTheSurfaceChangesNothing) {
    const PixelCase& c = GetParam();
    std::vector<COLORREF> before;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) before.push_back(win32test::ScreenPixel(x, y));
    // A clipped dot is no failure.
    EXPECT_TRUE(SetPixelV(windowDc, c.x, c.y, RGB(255, 0, 0)));
    // The same dot in the bitmap must not reach the screen, so the count of changed screen pixels
    // below stays at one for a point inside.
    EXPECT_TRUE(SetPixelV(memoryDc, c.x, c.y, RGB(255, 0, 0)));
    int changed = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            changed += win32test::ScreenPixel(x, y) != before[static_cast<size_t>(y) * kScreenWidth + x];
    EXPECT_EQ(changed, c.inside ? 1 : 0);
    if (c.inside) EXPECT_EQ(win32test::SurfacePixel(memoryDc, c.x, c.y), RGB(255, 0, 0));
}

// The outside points lie just past each edge or farther off, yet all would land on the screen if
// they were shifted without being clipped: (-1, 0) at (15, 8), (-16, -8) at (0, 0) and (40, 30) at
// (56, 38). The comparison of the whole screen would catch them there.
INSTANTIATE_TEST_SUITE_P(Edges, SetPixelEdgeTest,
                         ::testing::Values(PixelCase{0, 0, true}, PixelCase{31, 23, true}, PixelCase{-1, 0, false},
                                           PixelCase{0, -1, false}, PixelCase{32, 0, false}, PixelCase{0, 24, false},
                                           PixelCase{-16, -8, false}, PixelCase{40, 30, false}));

// The first point is the destination in window coordinates, and the size applies to both sides of
// the copy. Either rectangle may run over its surface's edges.
struct BlitCase {
    const char* name;
    int x, y, width, height, sourceX, sourceY;
};

class BitBltEdgeTest : public GdiTest, public ::testing::WithParamInterface<BlitCase> {};

// Copying the pattern onto the window: each window pixel either received the
// pattern pixel at its own offset or stayed undrawn, and the desktop around
// the window is untouched.
TEST_P(BitBltEdgeTest, OnlyWhatLiesInsideBothSurfacesIsCopied) {
    const BlitCase& c = GetParam();
    // A copy that is clipped, or has no area at all, still succeeds. Failure is for handles that
    // aren't valid.
    EXPECT_TRUE(BitBlt(windowDc, c.x, c.y, c.width, c.height, memoryDc, c.sourceX, c.sourceY, SRCCOPY));
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            int wx = x - 16, wy = y - 8;  // window coordinates
            // Goes back from a window pixel to the pattern pixel it should have come from. For the
            // copy to (-3, -2), window pixel (0, 0) comes from pattern pixel (3, 2): clipping the
            // left and top must move the source start by the same amount.
            int sx = wx - c.x + c.sourceX, sy = wy - c.y + c.sourceY;
            bool copied = wx >= 0 && wx < 32 && wy >= 0 && wy < 24 && wx >= c.x && wx < c.x + c.width && wy >= c.y &&
                          wy < c.y + c.height && sx >= 0 && sx < 32 && sy >= 0 && sy < 24;
            bool inWindow = wx >= 0 && wx < 32 && wy >= 0 && wy < 24;
            COLORREF expected = copied ? Pattern(sx, sy) : inWindow ? kUndrawn : kDesktop;
            // Stops at the first wrong pixel, since a misplaced copy would otherwise report a
            // failure for each of its pixels.
            ASSERT_EQ(win32test::ScreenPixel(x, y), expected) << c.name << " at screen " << x << "," << y;
        }
    }
}

// Worked through: "past the right edge" fills window columns 28 to 31 from pattern columns 0 to 3.
// "source past its edge" fills columns 0 to 4 and rows 0 to 3 from the pattern's last 5 columns
// and 4 rows. "source left of its edge" starts only at window point (9, 11), where the source
// reaches (0, 0).
INSTANTIATE_TEST_SUITE_P(Edges, BitBltEdgeTest,
                         ::testing::Values(BlitCase{"whole", 0, 0, 32, 24, 0, 0},
                                           BlitCase{"one pixel", 5, 6, 1, 1, 5, 6},
                                           BlitCase{"bottom-right corner", 31, 23, 1, 1, 31, 23},
                                           BlitCase{"past the right edge", 28, 0, 10, 5, 0, 0},
                                           BlitCase{"above and left of the window", -3, -2, 6, 6, 0, 0},
                                           BlitCase{"source past its edge", 0, 0, 10, 10, 27, 20},
                                           BlitCase{"source left of its edge", 5, 5, 10, 10, -4, -6},
                                           BlitCase{"a column below the bottom", 3, 24, 1, 5, 3, 24},
                                           BlitCase{"a strip running out of both", 10, 20, 1, 9, 10, 20},
                                           BlitCase{"empty", 4, 4, 0, 3, 4, 4}));

// One-pixel copies one after another between the same two contexts, as the
// saver makes millions of: each is clipped like any other copy, and each sees
// what was done to its contexts, the record and the costs since the last.
TEST_F(GdiTest, RepeatedOnePixelCopiesFollowWhatHappensToTheirContexts) {
    // Reads the fixture's two context handles at each call, so later steps change what the same
    // lambda does: once the memory context is deleted, it passes a dead handle.
    auto copy = [&](int x, int y, int sourceX, int sourceY) {
        return BitBlt(windowDc, x, y, 1, 1, memoryDc, sourceX, sourceY, SRCCOPY);
    };
    ASSERT_TRUE(copy(0, 0, 0, 0));
    EXPECT_TRUE(copy(5, 6, 7, 8));
    EXPECT_TRUE(copy(31, 23, 31, 23));
    EXPECT_TRUE(copy(32, 0, 0, 0));  // right of the window
    EXPECT_TRUE(copy(0, -1, 0, 0));  // above it
    EXPECT_TRUE(copy(3, 3, 32, 3));  // from right of the bitmap
    EXPECT_TRUE(copy(4, 4, 4, -1));  // from above it
    EXPECT_EQ(win32test::ScreenPixel(16 + 5, 8 + 6), Pattern(7, 8));
    EXPECT_EQ(win32test::ScreenPixel(16 + 31, 8 + 23), Pattern(31, 23));
    EXPECT_EQ(win32test::ScreenPixel(16 + 32, 8), kDesktop);
    EXPECT_EQ(win32test::ScreenPixel(16, 7), kDesktop);
    EXPECT_EQ(win32test::ScreenPixel(16 + 3, 8 + 3), kUndrawn);
    EXPECT_EQ(win32test::ScreenPixel(16 + 4, 8 + 4), kUndrawn);

    // Another bitmap in the source context.
    HBITMAP other = CreateCompatibleBitmap(windowDc, 2, 2);
    SelectObject(memoryDc, other);
    SetPixelV(memoryDc, 1, 1, RGB(50, 60, 70));
    EXPECT_TRUE(copy(9, 9, 1, 1));
    EXPECT_TRUE(copy(10, 10, 2, 2));  // outside the smaller bitmap now
    EXPECT_EQ(win32test::ScreenPixel(16 + 9, 8 + 9), RGB(50, 60, 70));
    EXPECT_EQ(win32test::ScreenPixel(16 + 10, 8 + 10), kUndrawn);

    // The record and the costs.
    win32test::RecordCalls(true);
    copy(1, 1, 1, 1);
    EXPECT_EQ(win32test::CountCalls("BitBlt"), 1u);
    win32test::RecordCalls(false);
    copy(1, 1, 1, 1);
    copy(1, 1, 1, 1);
    // Taken after the two free copies, so that the difference covers just the two that cost
    // something. At a cost of 1000000 each copy moves Now on by one, which makes 2.
    const uint32_t before = win32test::Now();
    win32test::SetCallCosts(win32test::CallCosts{0, 1000000, 0});
    copy(1, 1, 1, 1);
    copy(1, 1, 1, 1);
    EXPECT_EQ(win32test::Now() - before, 2u);
    win32test::SetCallCosts(win32test::CallCosts{});

    // A context that is gone, and a window that is gone.
    copy(1, 1, 1, 1);
    SelectObject(memoryDc, previous);
    DeleteDC(memoryDc);
    EXPECT_FALSE(copy(2, 2, 1, 1));
    // The first bitmap is free to be selected here, having left the old context when the smaller
    // one replaced it. A bitmap can be in one context at a time.
    HDC secondMemory = CreateCompatibleDC(windowDc);
    SelectObject(secondMemory, bitmap);
    EXPECT_TRUE(BitBlt(windowDc, 12, 12, 1, 1, secondMemory, 12, 12, SRCCOPY));
    EXPECT_EQ(win32test::ScreenPixel(16 + 12, 8 + 12), Pattern(12, 12));
    DestroyWindow(window);
    // The window's context outlives the window: the copy reports success but must not draw on the
    // desktop now showing there.
    EXPECT_TRUE(BitBlt(windowDc, 13, 13, 1, 1, secondMemory, 13, 13, SRCCOPY));
    EXPECT_EQ(win32test::ScreenPixel(16 + 13, 8 + 13), kDesktop);
}

// The screen's 64 x 48 pixels are 2 by 3 tiles of 32 x 16; the window lies
// at (16, 8). Each step's drawing marks the tiles it touched on the screen,
// and no others; drawing into a bitmap marks none.
TEST_F(GdiTest, DrawingOnTheScreenMarksTheTilesItTouches) {
    platform::ChangedTiles& changes = platform::Current().display().Changes();
    // Empties the record of changed tiles and returns its runs as "left,top-right,bottom" in
    // screen pixels. Each check therefore sees just what was drawn since the last call.
    auto taken = [&] {
        std::vector<std::string> runs;
        changes.Take([&](const RECT& run) {
            runs.push_back(std::to_string(run.left) + "," + std::to_string(run.top) + "-" + std::to_string(run.right) +
                           "," + std::to_string(run.bottom));
        });
        return runs;
    };
    using Runs = std::vector<std::string>;
    taken();  // the window's appearance
    SetPixelV(windowDc, 0, 0, 1);
    EXPECT_EQ(taken(), Runs{"0,0-32,16"}) << "a dot at the window's corner";
    // Window point (20, 10) is screen point (36, 18), in the second column and second row of
    // tiles. Without the window's offset it would fall in the first tile.
    SetPixelV(windowDc, 20, 10, 1);
    EXPECT_EQ(taken(), Runs{"32,16-64,32"}) << "a dot in window coordinates";
    SetPixelV(windowDc, 40, 0, 1);
    SetPixelV(memoryDc, 1, 1, 1);
    EXPECT_EQ(taken(), Runs{}) << "dots outside the window and in a bitmap";
    BitBlt(windowDc, 0, 0, 1, 1, memoryDc, 0, 0, SRCCOPY);
    EXPECT_EQ(taken(), Runs{"0,0-32,16"}) << "a first one-pixel copy";
    BitBlt(windowDc, 31, 23, 1, 1, memoryDc, 0, 0, SRCCOPY);
    EXPECT_EQ(taken(), Runs{"32,16-64,32"}) << "a repeated one-pixel copy";
    BitBlt(memoryDc, 0, 0, 32, 24, windowDc, 0, 0, SRCCOPY);
    EXPECT_EQ(taken(), Runs{}) << "a copy from the screen";
    // Clipping leaves screen columns 16 to 47 and rows 8 to 31, which touch both tile columns but
    // only the first two of the three rows. Neighbouring tiles in a row come out as one run.
    BitBlt(windowDc, -5, -5, 100, 100, memoryDc, -5, -5, SRCCOPY);
    EXPECT_EQ(taken(), (Runs{"0,0-64,16", "0,16-64,32"})) << "a copy clipped to the window";
    DestroyWindow(window);
    EXPECT_EQ(taken(), (Runs{"0,0-64,16", "0,16-64,32"})) << "the desktop where the window was";
}

TEST_F(GdiTest, CopiesFromTheScreenReadWhatTheWindowShows) {
    BitBlt(windowDc, 0, 0, 32, 24, memoryDc, 0, 0, SRCCOPY);
    HBITMAP copy = CreateCompatibleBitmap(windowDc, 32, 24);
    HDC copyDc = CreateCompatibleDC(windowDc);
    SelectObject(copyDc, copy);
    EXPECT_TRUE(BitBlt(copyDc, 0, 0, 32, 24, windowDc, 0, 0, SRCCOPY));
    EXPECT_EQ(win32test::SurfacePixel(copyDc, 7, 9), Pattern(7, 9));
    EXPECT_EQ(win32test::SurfacePixel(copyDc, 31, 23), Pattern(31, 23));
    // Column 32 is the first one past the bitmap, so there is no colour to read.
    EXPECT_EQ(win32test::SurfacePixel(copyDc, 32, 0), win32test::kInvalidColour);
}

TEST_F(GdiTest, AWindowAtTheScreenEdgeIsClippedToTheScreen) {
    // Only 8 by 8 of the window's 32 by 24 pixels are on the screen, as 64 - 56 and 48 - 40 are
    // both 8. Its point (7, 7) is therefore the screen's last pixel.
    HWND edge = CreateWindowExA(0, "Quiet", "", WS_POPUP | WS_VISIBLE, 56, 40, 32, 24, nullptr, nullptr, nullptr,
                                nullptr);
    HDC dc = GetDC(edge);
    EXPECT_TRUE(SetPixelV(dc, 7, 7, RGB(5, 5, 5)));
    EXPECT_EQ(win32test::ScreenPixel(63, 47), RGB(5, 5, 5));
    EXPECT_TRUE(SetPixelV(dc, 8, 0, RGB(5, 5, 5))) << "off the screen: clipped, no failure";
    EXPECT_EQ(GetPixel(dc, 8, 0), CLR_INVALID) << "and nothing there to read";
    EXPECT_TRUE(BitBlt(dc, 0, 0, 32, 24, memoryDc, 0, 0, SRCCOPY));
    // The pattern has replaced the dot set earlier, which shows that the visible part of a clipped
    // copy is drawn.
    EXPECT_EQ(win32test::ScreenPixel(63, 47), Pattern(7, 7));
    ReleaseDC(edge, dc);
}

struct CursorCase {
    int x, y, heldX, heldY;
};

class CursorEdgeTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorEdgeTest, SetCursorPosIsHeldAtTheScreensEdges) {
    win32test::Reset(640, 480);
    const CursorCase& c = GetParam();
    EXPECT_TRUE(SetCursorPos(c.x, c.y));
    POINT point{};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, c.heldX);
    EXPECT_EQ(point.y, c.heldY);
}

// Each axis is held on its own: (700, 10) keeps its 10 and becomes (639, 10). The largest position
// is one less than the size, as 640 columns run from 0 to 639.
INSTANTIATE_TEST_SUITE_P(Edges, CursorEdgeTest,
                         ::testing::Values(CursorCase{320, 240, 320, 240}, CursorCase{639, 479, 639, 479},
                                           CursorCase{640, 480, 639, 479}, CursorCase{-1, -5, 0, 0},
                                           CursorCase{700, 10, 639, 10}, CursorCase{10, 1000, 10, 479}));

TEST(CursorTest, StartsInTheMiddleShownAndSetCursorNoneHidesIt) {
    win32test::Reset(640, 480);
    POINT point{};
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 320);
    EXPECT_EQ(point.y, 240);
    EXPECT_TRUE(win32test::CursorShown());
    // Returns the cursor that was in use, which has to be kept to bring it back. The second call
    // returns null because no cursor was set in between.
    HCURSOR arrow = SetCursor(nullptr);
    EXPECT_NE(arrow, nullptr);
    EXPECT_FALSE(win32test::CursorShown());
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_TRUE(win32test::CursorShown());
}

struct TailCase {
    const char* commandLine;
    const char* tail;
};

class ArgumentTailTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(ArgumentTailTest, TheProgramNameAndTheBlanksAfterItArePassedOver) {
    EXPECT_STREQ(win32test::ArgumentTail(GetParam().commandLine), GetParam().tail) << GetParam().commandLine;
}

// A name that opens with a quote runs to the closing quote, and the tail may follow it without a
// blank. Spaces inside the quotes belong to the name, but a tab ends it even there, which leaves
// ends" it as the tail. With no closing quote the name takes the rest of the line and the tail is
// empty.
INSTANTIATE_TEST_SUITE_P(CommandLines, ArgumentTailTest,
                         ::testing::Values(TailCase{"kestrova.scr /s", "/s"},
                                           TailCase{"\"C:\\Program Files\\k.scr\" /c:123", "/c:123"},
                                           TailCase{"\"C:\\a b\\k.scr\"/s", "/s"},
                                           TailCase{"  \t kestrova.scr \t  /s x", "/s x"},
                                           TailCase{"kestrova.scr\t/s", "/s"}, TailCase{"\"unterminated name /s", ""},
                                           TailCase{"\"tab\tends\" it", "ends\" it"}, TailCase{"kestrova.scr", ""},
                                           TailCase{"", ""}, TailCase{"\"\" /s", "/s"}, TailCase{"k.scr   ", ""}));

// The program's path is put in quotes, so its space can't end the name early. The arguments are
// joined by single spaces without quotes, so "two words" can no longer be told from two arguments.
TEST(StartUpTest, ArgumentsBecomeACommandLineWhoseTailIsTheArguments) {
    const char* argv[] = {"/usr/bin/kes trova", "/c:1", "two words"};
    std::string line = win32test::CommandLineFromArguments(3, argv);
    EXPECT_EQ(line, "\"/usr/bin/kes trova\" /c:1 two words");
    EXPECT_STREQ(win32test::ArgumentTail(line.c_str()), "/c:1 two words");
    const char* alone[] = {"kestrova"};
    EXPECT_STREQ(win32test::ArgumentTail(win32test::CommandLineFromArguments(1, alone).c_str()), "");
}

}  // namespace
