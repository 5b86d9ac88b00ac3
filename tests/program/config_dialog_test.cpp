// The configuration dialog, driven as a user drives it, on the platform's
// dialog manager: what it shows, what it writes, and where the focus goes.
#include <functional>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "program_test_support.h"
#include "resources/resource.h"

namespace {

using win32test::Utf8ToCp932;

// These identifiers stand in the same order as the flags that Section takes and the checks in
// Shown, so one index means the same button in all three. Indexes 0 and 1 are the starting
// screens, 2 to 4 the densities, 5 and 6 the spread, and 7 the check box. Reordering one list
// means reordering the others and every flag list below.
const int kChoices[] = {IDC_START_DESKTOP, IDC_START_BLACK,  IDC_DENSITY_THICK,  IDC_DENSITY_NORMAL,
                        IDC_DENSITY_THIN,  IDC_DENSE_CENTRE, IDC_UNIFORM_SPREAD, IDC_TRANSPARENT_BURSTS};

// The section as a save of the defaults writes it, keys in the file's order.
std::string DefaultSection() {
    // The settings file is compared byte for byte, so the literal carries its own CRLF line ends
    // and is converted from UTF-8 to code page 932 here. Section returns UTF-8 instead, and its
    // callers convert.
    return Utf8ToCp932(
        "[ScreenSaver.Kestrova]\r\n"
        "平均半径=100\r\n"
        "画面洗浄までの回数=50\r\n"
        "初期画面：デスクトップ=1\r\n"
        "初期画面：全面黒=0\r\n"
        "濃度：濃い=0\r\n"
        "濃度：普通=1\r\n"
        "濃度：薄い=0\r\n"
        "中央が濃い=1\r\n"
        "均一=0\r\n"
        "透明Kestrova=1\r\n");
}

// A whole section in the file's order, as UTF-8: the two numbers' texts and the eight flags.
std::string Section(const std::string& radius, const std::string& washes, const std::vector<int>& flags) {
    // The keys pair with flags by index, so flags must hold at least eight values.
    const char* keys[] = {"初期画面：デスクトップ",
                          "初期画面：全面黒",
                          "濃度：濃い",
                          "濃度：普通",
                          "濃度：薄い",
                          "中央が濃い",
                          "均一",
                          "透明Kestrova"};
    // Both numbers go in as text, which lets a test write values that could not be typed into the
    // fields, such as 4294967295.
    std::string text = "[ScreenSaver.Kestrova]\r\n平均半径=" + radius + "\r\n画面洗浄までの回数=" + washes + "\r\n";
    // Flags are written as plain decimals, so a 2 reaches the file as 2 and can stand for a hand
    // edit.
    for (size_t i = 0; i < 8; ++i) text += std::string(keys[i]) + "=" + std::to_string(flags[i]) + "\r\n";
    return text;
}

// One button is on in each set (index 0, 3 and 5), and the check box at index 7 is on.
const std::vector<int> kDefaultFlags{1, 0, 0, 1, 0, 1, 0, 1};

// What the open dialog shows.
struct Shown {
    // Kept as text, so that an emptied field differs from one that shows 0.
    std::string radius, washes;
    std::vector<UINT> checks;  // in the order of kChoices
    int focus = 0;
    // The focus takes part in the comparison. A test that moves the focus by clicking has to
    // overwrite that member before it compares.
    bool operator==(const Shown& other) const {
        return radius == other.radius && washes == other.washes && checks == other.checks && focus == other.focus;
    }
};

// GoogleTest finds this operator through the namespace of Shown and uses it to print both sides of
// a failed comparison.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    out << "{" << s.radius << ", " << s.washes << ", checks";
    for (UINT c : s.checks) out << " " << c;
    return out << ", focus " << s.focus << "}";
}

// Reads the controls of the dialog that is open at the moment, so it belongs inside an action
// given to RunDialog: by the time RunDialog returns, the dialog is closed.
Shown ShownNow() {
    Shown s;
    s.radius = win32test::ControlText(IDC_AVERAGE_RADIUS);
    s.washes = win32test::ControlText(IDC_WASH_INTERVAL);
    for (int id : kChoices) s.checks.push_back(win32test::ControlCheck(id));
    s.focus = win32test::FocusedControlId();
    return s;
}

const Shown kDefaultsShown{"100", "50", {1, 0, 0, 1, 0, 1, 0, 1}, IDC_START_DESKTOP};

class ConfigDialogTest : public ProgramTest {
protected:
    // Runs the dialog with the given user actions, one per idle moment, and
    // returns its result.
    static INT_PTR RunDialog(std::vector<std::function<void()>> actions) {
        // The actions are queued first because DialogBoxParamA returns only when the dialog ends.
        // For the same reason the last action has to close the dialog, and locals that the actions
        // capture by reference stay alive throughout.
        for (auto& action : actions) win32test::WhenIdle(action);
        return DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                               ScreenSaverConfigureDialog, 0);
    }

    static void Press(UINT key) { win32test::PressKey(key); }
};

TEST_F(ConfigDialogTest, OpensWithTheDefaultsWithoutAFileAndTheFocusOnTheCheckedStartingScreen) {
    Shown shown;
    std::vector<int> visited;
    // This one action queues the rest of the test: ten pairs of a Tab and a reading of the focus,
    // then Esc. Each reading waits for an idle moment of its own, so that the dialog has dealt
    // with the Tab before it.
    INT_PTR result = RunDialog({[&] {
        shown = ShownNow();
        // Ten Tabs make one full round. The first leaves the starting-screen set for the density
        // set, and the tenth comes back to the button where the focus began.
        for (int i = 0; i < 10; ++i) {
            win32test::WhenIdle([] { win32test::PressKey(VK_TAB); });
            win32test::WhenIdle([&] { visited.push_back(win32test::FocusedControlId()); });
        }
        win32test::WhenIdle([] { win32test::PressKey(VK_ESCAPE); });
    }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, kDefaultsShown);
    // The checked button of each set, the two fields, the check box, the push buttons, and round again.
    EXPECT_EQ(visited,
              (std::vector<int>{IDC_DENSITY_NORMAL, IDC_DENSE_CENTRE, IDC_AVERAGE_RADIUS, IDC_WASH_INTERVAL,
                                IDC_TRANSPARENT_BURSTS, IDOK, IDCANCEL, IDC_DEFAULTS, IDC_ABOUT, IDC_START_DESKTOP}));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "opening and Esc write nothing";
}

TEST_F(ConfigDialogTest, DefaultsButtonShowsTheDefaultsAndWritesNothingUntilSaved) {
    // Each value here differs from its default except the thin density, which is off in both. The
    // first action clicks that one on, so the defaults button has something to undo in every set.
    const std::string stored = Utf8ToCp932(Section("7", "8", {0, 1, 1, 0, 0, 0, 1, 0}));
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "then 設定" : "then キャンセル");
        // Both passes run inside one test, so the state is reset for each and the stored file is
        // written anew after the reset.
        StartAfresh(640, 480);
        WriteSettingsFile(stored);
        Shown opened, afterDefaults;
        std::string fileAfterDefaults;
        INT_PTR result = RunDialog({[&] {
                                        opened = ShownNow();
                                        win32test::ReplaceText(IDC_AVERAGE_RADIUS, "321");
                                        win32test::ClickControl(IDC_DENSITY_THIN);
                                    },
                                    [] { win32test::ClickControl(IDC_DEFAULTS); },
                                    [&] {
                                        afterDefaults = ShownNow();
                                        // Read while the dialog is still open, so a write made by
                                        // the defaults button itself would show here and not be
                                        // mistaken for the later save.
                                        fileAfterDefaults = ReadSettingsFile();
                                        win32test::ClickControl(save ? IDOK : IDCANCEL);
                                    }});
        // The file has the second starting screen on, so the focus opens on that button and not on
        // the first of the set.
        EXPECT_EQ(opened, (Shown{"7", "8", {0, 1, 1, 0, 0, 0, 1, 0}, IDC_START_BLACK}));
        afterDefaults.focus = IDC_START_DESKTOP;  // the click left it on the button
        EXPECT_EQ(afterDefaults, kDefaultsShown);
        EXPECT_EQ(fileAfterDefaults, stored);
        EXPECT_EQ(result, save ? 1 : 0);
        EXPECT_EQ(ReadSettingsFile(), save ? DefaultSection() : stored);
    }
}

// What a save writes, for what the user or the file left in the controls.
struct SaveCase {
    // Also becomes the test's name once other characters are turned into underscores, so it must
    // stay unique after that change.
    const char* name;
    std::string file;  // UTF-8; empty: no file
    std::function<void()> edit;
    std::string saved;     // UTF-8
    // Checked just before Enter is pressed, after the edit has been carried out.
    int focusAtEnter = 0;  // 0: wherever the edit left it
};

class ConfigDialogSaveTest : public ConfigDialogTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ConfigDialogSaveTest, WritesAllTenKeysInTheFilesOrder) {
    const SaveCase& c = GetParam();
    // Without this write the dialog opens on the defaults, which is what the cases with an empty
    // file start from.
    if (!c.file.empty()) WriteSettingsFile(Utf8ToCp932(c.file));
    std::vector<std::function<void()>> actions;
    // A case with a null edit adds no action, because calling an empty std::function throws.
    if (c.edit) actions.push_back(c.edit);
    actions.push_back([&c] {
        if (c.focusAtEnter) EXPECT_EQ(win32test::FocusedControlId(), c.focusAtEnter);
        // Enter saves from wherever the focus is, also from inside an edit field, and the dialog
        // then returns 1.
        win32test::PressKey(VK_RETURN);
    });
    EXPECT_EQ(RunDialog(actions), 1);
    EXPECT_EQ(ReadSettingsFile(), Utf8ToCp932(c.saved));
}

// The same number gives two results by the way it arrives: 4294967295 read from the file is saved
// whole, while typed into a field it stops at six digits and saves 429496.
INSTANTIATE_TEST_SUITE_P(
    Saves, ConfigDialogSaveTest,
    ::testing::Values(
        SaveCase{"Enter in the radius field saves the defaults", "",
                 [] {
                     // From the starting-screen button the three Tabs reach the density set, the
                     // spread set and then the radius field.
                     for (int i = 0; i < 3; ++i) win32test::PressKey(VK_TAB);
                 },
                 Section("100", "50", kDefaultFlags), IDC_AVERAGE_RADIUS},
        SaveCase{"an emptied radius field saves 0", "",
                 [] {
                     win32test::ReplaceText(IDC_AVERAGE_RADIUS, "");
                     // Backspace in a field that is already empty must leave it empty, and the
                     // save turns the empty text into 0.
                     win32test::PressKey(VK_BACK);
                 },
                 Section("0", "50", kDefaultFlags)},
        SaveCase{"a radius beyond what can be typed comes back as it was", Section("4294967295", "50", kDefaultFlags),
                 nullptr, Section("4294967295", "50", kDefaultFlags)},
        SaveCase{"typing takes six digits", "", [] { win32test::ReplaceText(IDC_WASH_INTERVAL, "4294967295"); },
                 Section("100", "429496", kDefaultFlags)},
        SaveCase{"both starting screens off stay off", Section("100", "50", {0, 0, 0, 1, 0, 1, 0, 1}), nullptr,
                 Section("100", "50", {0, 0, 0, 1, 0, 1, 0, 1})},
        SaveCase{"a hand-edited 2 is saved as 1, both of a set on stay on", Section("100", "50", {1, 0, 2, 1, 0, 1, 0, 2}),
                 nullptr, Section("100", "50", {1, 0, 1, 1, 0, 1, 0, 1})},
        SaveCase{"clicks change one set each", "",
                 [] {
                     // Starting from 1 0 0 1 0 1 0 1, each radio click turns its own button on and
                     // its neighbour off, and the check box toggles from 1 to 0. The result is 0 1
                     // 1 0 0 0 1 0.
                     win32test::ClickControl(IDC_START_BLACK);
                     win32test::ClickControl(IDC_UNIFORM_SPREAD);
                     win32test::ClickControl(IDC_TRANSPARENT_BURSTS);
                     win32test::ClickControl(IDC_DENSITY_THICK);
                 },
                 Section("100", "50", {0, 1, 1, 0, 0, 0, 1, 0})}),
    [](const ::testing::TestParamInfo<SaveCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names. The cast is
        // needed because isalnum is undefined for negative char values.
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// What the dialog shows of a file: every value as it is, also those that
// only a hand-edited file holds, and the focus on the first checked button.
TEST_F(ConfigDialogTest, OpensShowingTheFileAsItIs) {
    struct OpenCase {
        const char* name;
        std::string file;
        Shown shown;
    };
    // A nonzero flag shows as checked, so a 2 in the file appears as 1, and two buttons of one set
    // may both be on. The focus skips sets with nothing checked: to the density set in the second
    // case, and to the radius field in the last.
    const OpenCase cases[] = {
        {"a radius of 4294967295",
         Section("4294967295", "0", kDefaultFlags),
         {"4294967295", "0", {1, 0, 0, 1, 0, 1, 0, 1}, IDC_START_DESKTOP}},
        {"no starting screen on",
         Section("100", "50", {0, 0, 0, 1, 0, 1, 0, 1}),
         {"100", "50", {0, 0, 0, 1, 0, 1, 0, 1}, IDC_DENSITY_NORMAL}},
        {"two densities on, and 2 for the check box",
         Section("100", "50", {1, 0, 1, 2, 0, 1, 0, 2}),
         {"100", "50", {1, 0, 1, 1, 0, 1, 0, 1}, IDC_START_DESKTOP}},
        {"no set with a button on",
         Section("1", "2", {0, 0, 0, 0, 0, 0, 0, 0}),
         {"1", "2", {0, 0, 0, 0, 0, 0, 0, 0}, IDC_AVERAGE_RADIUS}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartAfresh(640, 480);
        WriteSettingsFile(Utf8ToCp932(c.file));
        Shown shown;
        RunDialog({[&] {
            shown = ShownNow();
            Press(VK_ESCAPE);
        }});
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ConfigDialogTest, EscCancelsWithoutWriting) {
    WriteSettingsFile(DefaultSection());
    // The radius is changed first, so that a write on Esc would leave 5 in the file instead of
    // 100.
    EXPECT_EQ(RunDialog({[] { win32test::ReplaceText(IDC_AVERAGE_RADIUS, "5"); }, [] { Press(VK_ESCAPE); }}), 0);
    EXPECT_EQ(ReadSettingsFile(), DefaultSection());
}

// The platform writes a changed file anew as the system does: every other
// section, comment and key stays, only the blank line goes.
TEST_F(ConfigDialogTest, SaveKeepsOtherSections) {
    // The section under test has a neighbour on each side, and [Other] holds a key of the same
    // name as one the dialog writes. A save that ignored section borders would change its 5.
    const std::string before = Utf8ToCp932(
        "; 設定\r\n[Desktop]\r\nWallpaper=(なし)\r\n\r\n[ScreenSaver.Kestrova]\r\n"
        "平均半径=9\r\n[Other]\r\n均一=5\r\n");
    WriteSettingsFile(before);
    RunDialog({[] { Press(VK_RETURN); }});
    const std::string after = ReadSettingsFile();
    EXPECT_EQ(after.substr(0, after.find("[ScreenSaver.Kestrova]")),
              Utf8ToCp932("; 設定\r\n[Desktop]\r\nWallpaper=(なし)\r\n"));
    // Searching for the header together with its key ties the 5 to [Other].
    EXPECT_NE(after.find(Utf8ToCp932("[Other]\r\n均一=5\r\n")), std::string::npos) << after;
    EXPECT_NE(after.find(Utf8ToCp932("平均半径=9\r\n")), std::string::npos);
}

TEST_F(ConfigDialogTest, AboutBoxIsOwnedByTheDialogAndLeavesItAsItWas) {
    HWND dialog = nullptr;
    Shown before, during, after;
    bool boxOpen = false;
    win32test::MessageBoxInfo box;
    INT_PTR result = RunDialog({[&] {
                                    // Taken before the about box opens, to be compared with the
                                    // box's owner afterwards.
                                    dialog = win32test::OpenDialog();
                                    // These unsaved edits differ from the defaults, so a dialog
                                    // reloaded or reset behind the box would be noticed.
                                    win32test::ReplaceText(IDC_WASH_INTERVAL, "77");
                                    win32test::ClickControl(IDC_UNIFORM_SPREAD);
                                },
                                [&] {
                                    before = ShownNow();
                                    // The box is modal, so the next action runs while it is open
                                    // and has to close it before the last action can read the
                                    // dialog again.
                                    win32test::ClickControl(IDC_ABOUT);
                                },
                                [&] {
                                    boxOpen = win32test::OpenMessageBox(&box);
                                    win32test::PressMessageBoxOk();
                                },
                                [&] {
                                    after = ShownNow();
                                    Press(VK_ESCAPE);
                                }});
    EXPECT_EQ(result, 0);
    // The remaining checks read what OpenMessageBox filled in, so the test stops here if there was
    // no box.
    ASSERT_TRUE(boxOpen);
    EXPECT_EQ(box.owner, dialog);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(box.caption, Utf8ToCp932("スクリーンセーバー・Kestrovaについて"));
    EXPECT_EQ(box.caption, std::string(aboutCaption));
    EXPECT_EQ(box.text, std::string(aboutMessage));
    // Six lines, single line feeds, none after the last; the first two fixed.
    const std::string& text = box.textUtf8;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    // The inner find gives the first line feed and the outer one, starting just after it, the
    // second. The part before that is the first two lines.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1)), "スクリーンセーバー・Kestrova\nVersion 1.0");
    EXPECT_EQ(after.focus, IDC_ABOUT) << "the focus is back on the button clicked";
    // The click moved the focus, which was checked on its own just above, so it is evened out to
    // compare the rest.
    after.focus = before.focus;
    EXPECT_EQ(after, before);
    EXPECT_EQ(win32test::MessageBoxesShown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// Identifiers that are no button of the procedure's, and the edit fields'
// notifications, leave the dialog open and are not handled.
TEST_F(ConfigDialogTest, OtherCommandsAreNotHandled) {
    std::vector<INT_PTR> results;
    RunDialog({[&] {
        HWND dialog = win32test::OpenDialog();
        // The procedure is called directly, with the identifier in the low word and the
        // notification code in the high word, so its return value can be seen.
        for (WPARAM command : {MAKEWPARAM(IDC_AVERAGE_RADIUS, EN_CHANGE), MAKEWPARAM(IDC_START_BLACK, BN_CLICKED),
                               MAKEWPARAM(IDC_TRANSPARENT_BURSTS, BN_CLICKED), MAKEWPARAM(9999, 0),
                               MAKEWPARAM(IDC_START_FRAME, BN_CLICKED)})
            results.push_back(ScreenSaverConfigureDialog(dialog, WM_COMMAND, command, 0));
        results.push_back(ScreenSaverConfigureDialog(dialog, WM_TIMER, 1, 0));
        // The notification code is not examined: "標準" with any code is "標準".
        results.push_back(ScreenSaverConfigureDialog(dialog, WM_COMMAND, MAKEWPARAM(IDC_DEFAULTS, 0x1234), 99));
        EXPECT_NE(win32test::OpenDialog(), nullptr);
        Press(VK_ESCAPE);
    }});
    // Five commands and the timer message return 0 for not handled, and the defaults command
    // returns 1.
    EXPECT_EQ(results, (std::vector<INT_PTR>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

}  // namespace
