// The parts of the X11 display that need no X server: pixel formats, the
// comparison that finds what changed, and key symbols as virtual keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <vector>

#include "x11_keys.h"
#include "x11_pixels.h"

namespace platform {
namespace {

TEST(X11PixelFormat, ChannelsMoveBetweenColourrefAndTheVisual) {
    struct Case {
        unsigned long red, green, blue;
        uint32_t colour, pixel;
    } cases[] = {
        {0xFF0000, 0x00FF00, 0x0000FF, 0x00332211, 0x112233},      // the usual 24-bit visual
        {0x0000FF, 0x00FF00, 0xFF0000, 0x00332211, 0x332211},      // BGR, as COLORREF itself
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
    EXPECT_FALSE(PixelFormat::FromMasks(0xF800, 0x07E0, 0x001F));  // 16-bit 565
    EXPECT_FALSE(PixelFormat::FromMasks(0x3FF00000, 0x000FFC00, 0x000003FF));  // 10-bit
    EXPECT_FALSE(PixelFormat::FromMasks(0, 0xFF00, 0xFF));
}

TEST(X11UpdateRow, FindsTheChangedSpanAndBringsTheShownRowUpToDate) {
    PixelFormat format;
    std::vector<uint32_t> colours(40, 0x000000FF);  // red
    std::vector<uint32_t> presented = colours;
    std::vector<uint32_t> shown(40, 0xFF0000);
    EXPECT_TRUE(UpdateRow(format, colours.data(), presented.data(), shown.data(), 40).Empty());

    colours[2] = 0x0000FF00;
    colours[25] = 0x00FF0000;
    Span changed = UpdateRow(format, colours.data(), presented.data(), shown.data(), 40);
    EXPECT_EQ(changed.first, 2);
    EXPECT_EQ(changed.last, 26);
    EXPECT_EQ(shown[2], 0x00FF00u);
    EXPECT_EQ(shown[25], 0x0000FFu);
    EXPECT_EQ(shown[3], 0xFF0000u);
    EXPECT_EQ(presented, colours);
    // Once shown, the same row is unchanged.
    EXPECT_TRUE(UpdateRow(format, colours.data(), presented.data(), shown.data(), 40).Empty());

    for (int x : {0, 39}) {
        colours[x] = 0;
        changed = UpdateRow(format, colours.data(), presented.data(), shown.data(), 40);
        EXPECT_EQ(changed.first, x);
        EXPECT_EQ(changed.last, x + 1);
        EXPECT_EQ(shown[x], 0u);
    }
}

TEST(X11Keys, KeySymbolsBecomeVirtualKeys) {
    struct Case {
        unsigned long keysym;
        UINT key;
    } cases[] = {
        {XK_a, 'A'},        {XK_z, 'Z'},         {XK_Q, 'Q'},          {XK_0, '0'},
        {XK_9, '9'},        {XK_space, 0x20},    {XK_Return, 0x0D},    {XK_Escape, 0x1B},
        {XK_BackSpace, 0x08}, {XK_Tab, 0x09},    {XK_Shift_L, 0x10},   {XK_Shift_R, 0x10},
        {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},  {XK_Left, 0x25},      {XK_Down, 0x28},
        {XK_F1, 0x70},      {XK_F12, 0x7B},      {XK_KP_0, 0x60},      {XK_KP_9, 0x69},
        {XK_Delete, 0x2E},  {XK_Muhenkan, 0x1D}, {XK_Henkan, 0x1C},
        {XK_Zenkaku_Hankaku, 0xF3}, {XK_minus, 0xBD},
        {0x10000FF, 0xFF},  // a key the table does not know is still a key
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

}  // namespace
}  // namespace platform
