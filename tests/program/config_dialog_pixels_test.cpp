// The configuration dialog as the headless display draws it: where each
// control lies, what each one shows, and how the picture follows the user.
#include <functional>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "dialog_template.h"
#include "dialogs.h"
#include "font.h"
#include "program_test_support.h"
#include "resource_file.h"
#include "resources.h"
#include "resources/resource.h"

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kSelection = RGB(0, 0, 128);

bool Dark(COLORREF colour) { return GetRValue(colour) < 96 && GetGValue(colour) < 96 && GetBValue(colour) < 96; }

// A part of the screen.
struct Snapshot {
    RECT area{};
    std::vector<COLORREF> pixels;
    bool operator==(const Snapshot& other) const { return pixels == other.pixels; }
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * (area.right - area.left) + x]; }
    int Width() const { return area.right - area.left; }
    int Height() const { return area.bottom - area.top; }
    // Dark pixels in a part, in the snapshot's coordinates.
    int DarkIn(RECT part) const {
        int count = 0;
        for (LONG y = std::max<LONG>(part.top, 0); y < std::min<LONG>(part.bottom, Height()); ++y)
            for (LONG x = std::max<LONG>(part.left, 0); x < std::min<LONG>(part.right, Width()); ++x)
                count += Dark(At(x, y));
        return count;
    }
    int Count(COLORREF colour) const {
        int count = 0;
        for (COLORREF c : pixels) count += c == colour;
        return count;
    }
    // A run of the focus rectangle's dots: dark and face colour taking turns along a row.
    bool HasDottedRow() const {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x + 8 <= Width(); ++x) {
                bool dotted = true;
                for (int k = 0; k < 8 && dotted; ++k)
                    dotted = k % 2 == 0 ? At(x + k, y) == RGB(0, 0, 0) : At(x + k, y) == kFace;
                if (dotted) return true;
            }
        return false;
    }
};

Snapshot Take(RECT area) {
    Snapshot shot;
    shot.area = area;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x) shot.pixels.push_back(win32test::ScreenPixel(x, y));
    return shot;
}

RECT ScreenRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

std::vector<HWND> Controls() {
    std::vector<HWND> controls;
    for (HWND c = GetWindow(win32test::OpenDialog(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
    return controls;
}

Snapshot ControlShot(int id) { return Take(ScreenRect(GetDlgItem(win32test::OpenDialog(), id))); }
Snapshot DialogShot() { return Take(ScreenRect(win32test::OpenDialog())); }

const int kTabStops[] = {IDC_AVERAGE_RADIUS, IDC_WASH_INTERVAL, IDC_TRANSPARENT_BURSTS, IDOK, IDCANCEL,
                         IDC_DEFAULTS,       IDC_ABOUT};
const int kMarked[] = {IDC_START_DESKTOP, IDC_START_BLACK,  IDC_DENSITY_THICK,  IDC_DENSITY_NORMAL,
                       IDC_DENSITY_THIN,  IDC_DENSE_CENTRE, IDC_UNIFORM_SPREAD, IDC_TRANSPARENT_BURSTS};

class ConfigDialogPixelsTest : public ProgramTest {
protected:
    static INT_PTR RunDialog(std::vector<std::function<void()>> actions) {
        for (auto& action : actions) win32test::WhenIdle(action);
        return DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                               ScreenSaverConfigureDialog, 0);
    }

    static platform::DialogTemplate Template() {
        std::ifstream file(KESTROVA_PROGRAM_RES, std::ios::binary);
        static const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                                std::istreambuf_iterator<char>());
        platform::DialogTemplate layout;
        auto entries = platform::ParseResourceFile(bytes.data(), bytes.size());
        EXPECT_TRUE(entries);
        if (!entries) return layout;
        const platform::ResourceEntry* entry = platform::FindResourceEntry(*entries, platform::kDialogResource,
                                                                           DLG_SCRNSAVECONFIGURE);
        EXPECT_TRUE(entry && platform::ParseDialogTemplate(entry->data, entry->size, layout));
        EXPECT_EQ(layout.items.size(), 19u);
        return layout;
    }
};

// The font's letters average 7 pixels and its cells are 14 high, so four
// horizontal dialog units are 7 pixels and eight vertical ones 14, rounded
// to the nearest pixel: the sizes that Wine shows the same template at.
TEST_F(ConfigDialogPixelsTest, EveryRectangleIsTheTemplatesThroughTheFontsBaseUnits) {
    platform::Font& font = platform::DialogFont();
    const int baseX = font.AverageLetterWidth(), baseY = font.Height();
    auto x = [&](int units) { return (units * baseX * 2 + 4) / 8; };
    auto y = [&](int units) { return (units * baseY * 2 + 8) / 16; };
    const platform::DialogTemplate layout = Template();
    RECT dialog{}, client{};
    std::vector<RECT> controls;
    RunDialog({[&] {
        dialog = ScreenRect(win32test::OpenDialog());
        GetClientRect(win32test::OpenDialog(), &client);
        for (HWND c : Controls()) controls.push_back(ScreenRect(c));
        win32test::PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(client.right, 418);  // as Wine's client area
    EXPECT_EQ(client.bottom, 331);
    EXPECT_EQ(client.right, x(layout.cx));
    EXPECT_EQ(client.bottom, y(layout.cy));
    ASSERT_EQ(controls.size(), layout.items.size());
    for (size_t i = 0; i < controls.size(); ++i) {
        const platform::DialogItem& item = layout.items[i];
        SCOPED_TRACE("control " + std::to_string(static_cast<short>(item.id)));
        EXPECT_EQ(controls[i].left - dialog.left, x(item.x));
        EXPECT_EQ(controls[i].top - dialog.top, y(item.y));
        EXPECT_EQ(controls[i].right - controls[i].left, x(item.cx));
        EXPECT_EQ(controls[i].bottom - controls[i].top, y(item.cy));
    }
}

// Each caption's glyphs lie inside its control, and outside the controls
// the dialog is plain face colour but for its frame.
TEST_F(ConfigDialogPixelsTest, EveryCaptionIsDrawnInsideItsControlAndNothingOutside) {
    Snapshot dialog;
    std::vector<std::pair<int, Snapshot>> shots;
    RunDialog({[&] {
        dialog = DialogShot();
        for (HWND c : Controls()) shots.emplace_back(static_cast<short>(GetDlgCtrlID(c)), Take(ScreenRect(c)));
        win32test::PressKey(VK_ESCAPE);
    }});
    ASSERT_EQ(shots.size(), 19u);
    const int textHeight = platform::DialogFont().Height();
    for (auto& [id, shot] : shots) {
        SCOPED_TRACE("control " + std::to_string(id));
        if (id == IDC_AVERAGE_RADIUS || id == IDC_WASH_INTERVAL) continue;  // no caption
        // The caption's part: after a mark, inside a push button's edges,
        // on a group box's top line, all of a label.
        RECT part{0, 0, shot.Width(), shot.Height()};
        if (id == IDOK || id == IDCANCEL || id == IDC_DEFAULTS || id == IDC_ABOUT)
            part = RECT{3, 3, shot.Width() - 3, shot.Height() - 3};
        else if (id == IDC_START_FRAME || id == IDC_DENSITY_FRAME || id == IDC_SPREAD_FRAME)
            part = RECT{4, 0, shot.Width() - 4, textHeight};
        else if (id != -1) part.left = 14;
        // A two-character caption has well over 20 dark pixels.
        EXPECT_GT(shot.DarkIn(part), 20);
    }
    int stray = 0;
    for (int y = 2; y < dialog.Height() - 2; ++y)
        for (int x = 2; x < dialog.Width() - 2; ++x) {
            bool inControl = false;
            for (auto& [id, shot] : shots) {
                RECT r = shot.area;
                inControl |= dialog.area.left + x >= r.left && dialog.area.left + x < r.right &&
                             dialog.area.top + y >= r.top && dialog.area.top + y < r.bottom;
            }
            stray += !inControl && dialog.At(x, y) != kFace;
        }
    EXPECT_EQ(stray, 0);
}

// A checked mark holds more dark pixels than an unchecked one; a click
// moves the mark within its set and leaves the other sets as they were.
TEST_F(ConfigDialogPixelsTest, MarksShowTheCheckedStatesAndFollowAClick) {
    auto markInk = [](int id) {
        Snapshot shot = ControlShot(id);
        return shot.DarkIn(RECT{0, 0, 14, shot.Height()});
    };
    std::vector<int> opened, clicked;
    RunDialog({[&] {
                   for (int id : kMarked) opened.push_back(markInk(id));
                   win32test::ClickControl(IDC_START_BLACK);
                   win32test::ClickControl(IDC_TRANSPARENT_BURSTS);
               },
               [&] {
                   for (int id : kMarked) clicked.push_back(markInk(id));
                   win32test::PressKey(VK_ESCAPE);
               }});
    ASSERT_EQ(opened.size(), 8u);
    ASSERT_EQ(clicked.size(), 8u);
    // Defaults: デスクトップ, 普通, 中央が濃い and the check box on.
    const bool on[] = {true, false, false, true, false, true, false, true};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if (on[i] && !on[j] && kMarked[i] != IDC_TRANSPARENT_BURSTS && kMarked[j] != IDC_TRANSPARENT_BURSTS)
                EXPECT_GT(opened[i], opened[j]) << kMarked[i] << " against " << kMarked[j];
    EXPECT_EQ(clicked[0], opened[1]);  // デスクトップ now as 全面黒 was
    EXPECT_EQ(clicked[1], opened[0]);
    for (int i = 2; i < 7; ++i) EXPECT_EQ(clicked[i], opened[i]) << kMarked[i];
    EXPECT_LT(clicked[7], opened[7]);  // the check box's tick is gone
}

// Tab moves the focus rectangle (or, in a field, the selected text) from
// control to control: only the focused one shows it.
TEST_F(ConfigDialogPixelsTest, TheFocusRectangleFollowsTab) {
    std::vector<std::string> problems;
    std::function<void(size_t)> step = [&](size_t index) {
        win32test::PressKey(VK_TAB);
        win32test::WhenIdle([&, index] {
            int focused = win32test::FocusedControlId();
            if (focused != kTabStops[index]) problems.push_back("focus on " + std::to_string(focused));
            for (int id : kTabStops) {
                Snapshot shot = ControlShot(id);
                bool field = id == IDC_AVERAGE_RADIUS || id == IDC_WASH_INTERVAL;
                bool shows = field ? shot.Count(kSelection) > 0 : shot.HasDottedRow();
                if (shows != (id == focused))
                    problems.push_back("Tab " + std::to_string(index + 1) + ": control " + std::to_string(id) +
                                       (shows ? " shows the focus" : " does not show the focus"));
            }
            if (index + 1 < std::size(kTabStops)) step(index + 1);
            else win32test::PressKey(VK_ESCAPE);
        });
    };
    // From the checked starting-screen button, the first Tab reaches the
    // density set and the next the spread set; then the tab stops in turn.
    RunDialog({[] { win32test::PressKey(VK_TAB); }, [] { win32test::PressKey(VK_TAB); }, [&] { step(0); }});
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// Digits typed into the radius field appear one by one; the seventh finds
// no room and changes nothing on the screen.
TEST_F(ConfigDialogPixelsTest, TypedDigitsAppearInTheFieldAndTheSeventhDoesNot) {
    std::vector<Snapshot> shots;
    std::string text;
    auto shoot = [&] { shots.push_back(ControlShot(IDC_AVERAGE_RADIUS)); };
    RunDialog({[] { win32test::ReplaceText(IDC_AVERAGE_RADIUS, "12345"); },
               [&] { shoot(), win32test::TypeText(IDC_AVERAGE_RADIUS, "6"); },
               [&] { shoot(), win32test::TypeText(IDC_AVERAGE_RADIUS, "7"); },
               [&] {
                   shoot();
                   text = win32test::ControlText(IDC_AVERAGE_RADIUS);
                   win32test::PressKey(VK_ESCAPE);
               }});
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(text, "123456");
    auto rightmostInk = [](const Snapshot& shot) {
        int right = -1;
        for (int y = 3; y < shot.Height() - 3; ++y)
            for (int x = 3; x < shot.Width() - 3; ++x)
                if (Dark(shot.At(x, y)) && shot.At(x, y) != shot.At(x, 3)) right = std::max(right, x);
        return right;
    };
    EXPECT_GT(rightmostInk(shots[1]), rightmostInk(shots[0]) + 3) << "the sixth digit is drawn after the fifth";
    EXPECT_TRUE(shots[2] == shots[1]) << "the seventh digit changed the field's picture";
}

// 標準 puts the defaults on the screen: after edits, the dialog looks as it
// did with the defaults and the focus on that button.
TEST_F(ConfigDialogPixelsTest, DefaultsRedrawTheDefaults) {
    Snapshot reference, edited, restored;
    RunDialog({[] { win32test::ClickControl(IDC_DEFAULTS); },
               [&] {
                   reference = DialogShot();
                   win32test::ReplaceText(IDC_AVERAGE_RADIUS, "7");
                   win32test::ReplaceText(IDC_WASH_INTERVAL, "");
               },
               [] { win32test::ClickControl(IDC_START_BLACK); }, [] { win32test::ClickControl(IDC_UNIFORM_SPREAD); },
               [] { win32test::ClickControl(IDC_TRANSPARENT_BURSTS); },
               [&] {
                   edited = DialogShot();
                   win32test::ClickControl(IDC_DEFAULTS);
               },
               [&] {
                   restored = DialogShot();
                   win32test::PressKey(VK_ESCAPE);
               }});
    EXPECT_FALSE(edited == reference) << "the edits were not on the screen";
    EXPECT_TRUE(restored == reference);
}

// The about box is drawn over the dialog with its six lines, and once it is
// closed the dialog shows again as it was.
TEST_F(ConfigDialogPixelsTest, TheAboutBoxShowsItsLinesAndTheDialogComesBackWhole) {
    Snapshot before, over, after;
    RECT box{};
    int lines = 0;
    RunDialog({[] {
                   // From デスクトップ through the density and spread sets and the tab stops to ヘルプ.
                   for (int i = 0; i < 9; ++i) win32test::PressKey(VK_TAB);
               },
               [&] {
                   ASSERT_EQ(win32test::FocusedControlId(), IDC_ABOUT);
                   before = DialogShot();
                   win32test::PressKey(VK_SPACE);
               },
               [&] {
                   HWND open = win32test::OpenDialog();
                   box = ScreenRect(open);
                   over = DialogShot();
                   Snapshot text = Take(box);
                   // Rows of text: runs of rows with dark pixels, above the OK button.
                   bool inLine = false;
                   for (int y = 0; y < text.Height() / 2 + 20; ++y) {
                       bool dark = text.DarkIn(RECT{4, y, text.Width() - 4, y + 1}) > 0;
                       if (dark && !inLine) ++lines;
                       inLine = dark;
                   }
                   win32test::PressMessageBoxOk();
               },
               [&] {
                   after = DialogShot();
                   win32test::PressKey(VK_ESCAPE);
               }});
    EXPECT_EQ(win32test::FocusedControlId(), 0);
    EXPECT_GT(box.right - box.left, 100);
    EXPECT_FALSE(over == before);
    EXPECT_TRUE(after == before);
    EXPECT_GE(lines, 6);
}

}  // namespace
