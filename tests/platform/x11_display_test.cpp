// The parts of the X11 display that need no X server: pixel formats, the
// tiles that say what changed and the comparison that finds it, and key
// symbols as virtual keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "changed_tiles.h"
#include "x11_keys.h"
#include "x11_pixels.h"

namespace platform {
namespace {

TEST(X11PixelFormat, ChannelsMoveBetweenColourrefAndTheVisual) {
    struct Case {
        unsigned long red, green, blue;
        uint32_t colour, pixel;
    } cases[] = {
        {0xFF0000, 0x00FF00, 0x0000FF, 0x00332211, 0x112233},  // the usual 24-bit visual
        {0x0000FF, 0x00FF00, 0xFF0000, 0x00332211, 0x332211},  // BGR, as COLORREF itself
        {0xFF000000, 0x00FF0000, 0x0000FF00, 0x00332211, 0x11223300},
    };
    for (const Case& c : cases) {
        auto format = PixelFormat::FromMasks(c.red, c.green, c.blue);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->FromColour(c.colour), c.pixel);
        EXPECT_EQ(format->ToColour(c.pixel), c.colour);
        // The top byte of a COLORREF (a palette flag) never reaches the screen.
        EXPECT_EQ(format->FromColour(c.colour | 0x02000000), c.pixel);
    }
}

TEST(X11PixelFormat, OnlyEightBitChannelsAreTaken) {
    EXPECT_FALSE(PixelFormat::FromMasks(0xF800, 0x07E0, 0x001F));              // 16-bit 565
    EXPECT_FALSE(PixelFormat::FromMasks(0x3FF00000, 0x000FFC00, 0x000003FF));  // 10-bit
    EXPECT_FALSE(PixelFormat::FromMasks(0, 0xFF00, 0xFF));
}

TEST(X11ConvertChanged, FindsTheDifferingSpanAndBringsTheShownRowUpToDate) {
    PixelFormat format;
    std::vector<uint32_t> colours(40, 0x000000FF);  // red
    std::vector<uint32_t> shown(40, 0xFF0000);
    EXPECT_TRUE(ConvertChanged(format, colours.data(), shown.data(), 0, 40).Empty());

    colours[2] = 0x0000FF00;
    colours[25] = 0x00FF0000;
    Span changed = ConvertChanged(format, colours.data(), shown.data(), 0, 40);
    EXPECT_EQ(changed.first, 2);
    EXPECT_EQ(changed.last, 26);
    EXPECT_EQ(shown[2], 0x00FF00u);
    EXPECT_EQ(shown[25], 0x0000FFu);
    EXPECT_EQ(shown[3], 0xFF0000u);
    // Once shown, the same row is unchanged.
    EXPECT_TRUE(ConvertChanged(format, colours.data(), shown.data(), 0, 40).Empty());

    for (int x : {0, 39}) {
        colours[x] = 0;
        changed = ConvertChanged(format, colours.data(), shown.data(), 0, 40);
        EXPECT_EQ(changed.first, x);
        EXPECT_EQ(changed.last, x + 1);
        EXPECT_EQ(shown[x], 0u);
    }
    // Only the pixels asked for are looked at; another visual converts its own way.
    colours[30] = 0x00332211;
    EXPECT_TRUE(ConvertChanged(format, colours.data(), shown.data(), 0, 30).Empty());
    EXPECT_EQ(shown[30], 0xFF0000u);
    auto bgr = PixelFormat::FromMasks(0x0000FF, 0x00FF00, 0xFF0000);
    changed = ConvertChanged(*bgr, colours.data(), shown.data(), 30, 31);
    EXPECT_EQ(changed.first, 30);
    EXPECT_EQ(shown[30], 0x332211u);
}

// On a 100 x 40 screen the tiles of 32 x 16 pixels are 4 by 3, the last
// column 4 pixels wide and the last row 8 rows tall.
TEST(ChangedTiles, MarksBecomeRunsOfTilesInEachRowClippedToTheScreen) {
    struct Case {
        const char* name;
        std::vector<RECT> marks;  // one pixel where right == 0
        std::vector<RECT> runs;
    } cases[] = {
        {"a pixel", {{5, 5, 0, 0}}, {{0, 0, 32, 16}}},
        {"neighbouring tiles", {{31, 15, 0, 0}, {32, 15, 0, 0}}, {{0, 0, 64, 16}}},
        {"the last tile", {{99, 39, 0, 0}}, {{96, 32, 100, 40}}},
        {"apart in a row", {{0, 0, 0, 0}, {70, 0, 0, 0}}, {{0, 0, 32, 16}, {64, 0, 96, 16}}},
        {"beyond every edge", {{-10, -10, 200, 200}}, {{0, 0, 100, 16}, {0, 16, 100, 32}, {0, 32, 100, 40}}},
        {"an area inside", {{33, 17, 65, 18}}, {{32, 16, 96, 32}}},
        {"an empty area", {{40, 20, 40, 30}}, {}},
        {"outside", {{100, 0, 120, 40}}, {}},
    };
    for (const Case& c : cases) {
        ChangedTiles tiles(100, 40);
        for (const RECT& mark : c.marks) {
            if (mark.right == 0) tiles.Mark(mark.left, mark.top);
            else tiles.Mark(mark);
        }
        std::vector<RECT> runs;
        tiles.Take([&](const RECT& run) { runs.push_back(run); });
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].left, c.runs[i].left) << c.name;
            EXPECT_EQ(runs[i].top, c.runs[i].top) << c.name;
            EXPECT_EQ(runs[i].right, c.runs[i].right) << c.name;
            EXPECT_EQ(runs[i].bottom, c.runs[i].bottom) << c.name;
        }
        int again = 0;
        tiles.Take([&](const RECT&) { ++again; });
        EXPECT_EQ(again, 0) << c.name << ": taken twice";
    }
}

// What is put is, in each run of marked tiles, the box around the pixels
// that differ from the shown image; a marked tile drawn in its own colours
// puts nothing.
TEST(ChangedTiles, PresentingPutsTheBoxesOfWhatDiffersInTheMarkedTiles) {
    PixelFormat format;
    const int width = 100, height = 40, stride = 104;
    std::vector<uint32_t> colours(static_cast<size_t>(width) * height, 0);
    std::vector<uint32_t> shown(static_cast<size_t>(stride) * height, 0);
    ChangedTiles tiles(width, height);
    auto set = [&](int x, int y, uint32_t colour) {
        colours[static_cast<size_t>(y) * width + x] = colour;
        tiles.Mark(x, y);
    };
    set(3, 4, 0x0000FF);
    set(20, 9, 0x00FF00);
    set(50, 30, 0);  // drawn, but as it was
    set(97, 39, 0xFF0000);
    std::vector<RECT> put;
    PresentChanges(format, colours.data(), width, shown.data(), stride, tiles,
                   [&](const RECT& area) { put.push_back(area); });
    ASSERT_EQ(put.size(), 2u);
    EXPECT_EQ(put[0].left, 3);
    EXPECT_EQ(put[0].top, 4);
    EXPECT_EQ(put[0].right, 21);
    EXPECT_EQ(put[0].bottom, 10);
    EXPECT_EQ(put[1].left, 97);
    EXPECT_EQ(put[1].top, 39);
    EXPECT_EQ(put[1].right, 98);
    EXPECT_EQ(put[1].bottom, 40);
    EXPECT_EQ(shown[static_cast<size_t>(4) * stride + 3], 0xFF0000u);
    EXPECT_EQ(shown[static_cast<size_t>(39) * stride + 97], 0x0000FFu);
    put.clear();
    PresentChanges(format, colours.data(), width, shown.data(), stride, tiles,
                   [&](const RECT& area) { put.push_back(area); });
    EXPECT_TRUE(put.empty());
}

TEST(X11Keys, KeySymbolsBecomeVirtualKeys) {
    struct Case {
        unsigned long keysym;
        UINT key;
    } cases[] = {
        {XK_a, 'A'},          {XK_z, 'Z'},         {XK_Q, 'Q'},        {XK_0, '0'},
        {XK_9, '9'},          {XK_space, 0x20},    {XK_Return, 0x0D},  {XK_Escape, 0x1B},
        {XK_BackSpace, 0x08}, {XK_Tab, 0x09},      {XK_Shift_L, 0x10}, {XK_Shift_R, 0x10},
        {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},    {XK_Left, 0x25},    {XK_Down, 0x28},
        {XK_F1, 0x70},        {XK_F12, 0x7B},      {XK_KP_0, 0x60},    {XK_KP_9, 0x69},
        {XK_Delete, 0x2E},    {XK_Muhenkan, 0x1D}, {XK_Henkan, 0x1C},  {XK_Zenkaku_Hankaku, 0xF3},
        {XK_minus, 0xBD},     {0x10000FF, 0xFF},  // a key the table does not know is still a key
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

}  // namespace
}  // namespace platform
