// The dialog manager, driven as a user would drive a dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <win32_test.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.h"

// Runs modal dialogs and message boxes against scripted user actions and checks focus, button
// states, texts, notifications and return values. The actions are queued first, since a modal call
// returns only once its dialog has ended; the dialog's own loop then plays them while it is idle.
// The dialog procedure writes what it receives into the global dialogLog, which SetUp clears and
// the tests read between actions or afterwards. A script has to end its dialog, mostly with Esc,
// because a loop left with nothing to wait for stalls.
extern "C" const unsigned char fixture_resources[];
extern "C" const unsigned char fixture_resources_end[];

namespace {

// What the dialog procedure saw and does.
struct DialogLog {
    std::vector<UINT> messages;
    // The whole wParam of each WM_COMMAND: the control's identifier in the low word, the
    // notification code in the high word.
    std::vector<WPARAM> commands;
    LPARAM initParam = 0;
    int initFocusId = 0;  // the control that WM_INITDIALOG offers the focus to
    // Runs inside WM_INITDIALOG, before the dialog manager gives the opening focus, so radio
    // buttons checked here still decide where that focus goes.
    std::function<void(HWND)> onInit;
    bool endOnOkAndCancel = true;
};
DialogLog dialogLog;

INT_PTR CALLBACK FixtureDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    dialogLog.messages.push_back(message);
    switch (message) {
        case WM_INITDIALOG:
            dialogLog.initParam = lParam;
            // wParam is the handle of the control about to get the focus. Its identifier is taken
            // now, because the handle is of no use once the dialog is gone.
            dialogLog.initFocusId = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
            if (dialogLog.onInit) dialogLog.onInit(dialog);
            // TRUE leaves the opening focus to the dialog manager; FALSE would mean that the
            // procedure had set it itself.
            return TRUE;
        case WM_COMMAND:
            dialogLog.commands.push_back(wParam);
            if (dialogLog.endOnOkAndCancel && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                // 11 and 22 differ from IDOK (1) and IDCANCEL (2), so a result of 11 or 22 shows
                // that the value given to EndDialog came back, not the identifier of the button.
                EndDialog(dialog, LOWORD(wParam) == IDOK ? 11 : 22);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

class DialogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        win32test::Reset(640, 480);
        // The two symbols mark the start and the end of the resource bytes, so the distance
        // between them is the size.
        win32test::UseResources(fixture_resources, static_cast<size_t>(fixture_resources_end - fixture_resources));
        // A fresh log also drops the onInit of an earlier test, which would otherwise run in the
        // next dialog.
        dialogLog = DialogLog{};
    }

    // Runs the fixture dialog with the given user actions, one per idle moment.
    static INT_PTR Run(std::vector<std::function<void()>> actions, HWND owner = nullptr, int id = DLG_FIXTURE) {
        // Everything is queued before the dialog opens, since DialogBoxParamA does not return
        // until it ends. An action may itself call WhenIdle to queue more steps while the dialog
        // runs.
        for (auto& action : actions) win32test::WhenIdle(action);
        // 1234 reaches the procedure as the lParam of WM_INITDIALOG. The value returned is the one
        // given to EndDialog, or -1 when no dialog could be built.
        return DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(id), owner, FixtureDialogProc, 1234);
    }

    // The identifiers of the commands that buttons and keys gave, leaving out
    // the edit fields' notifications.
    static std::vector<WORD> ClickedIds() {
        // BN_CLICKED is 0, and the commands from Enter and Esc have 0 in the high word too, so
        // both pass the test below. The edit fields' EN_ codes are not 0 and drop out.
        std::vector<WORD> ids;
        for (WPARAM command : dialogLog.commands)
            if (HIWORD(command) == BN_CLICKED) ids.push_back(LOWORD(command));
        return ids;
    }

    // The notifications of one control, in order.
    static std::vector<WORD> NotificationsOf(int id) {
        std::vector<WORD> codes;
        for (WPARAM command : dialogLog.commands)
            if (LOWORD(command) == id) codes.push_back(HIWORD(command));
        return codes;
    }
};

TEST_F(DialogManagerTest, BuildsTheTemplateSendsInitDialogAndFocusesTheFirstTabStop) {
    win32test::DialogInfo info;
    int focused = -1;
    INT_PTR result = Run({[&] {
        // The description has to be taken while the dialog is open; once Run has returned,
        // OpenDialog gives null.
        info = win32test::DescribeDialog(win32test::OpenDialog());
        focused = win32test::FocusedControlId();
        win32test::PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(result, 22);
    EXPECT_EQ(info.caption, "試験・ダイアログ");
    EXPECT_EQ(info.style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(info.x, 10);
    EXPECT_EQ(info.y, 12);
    EXPECT_EQ(info.cx, 200);
    EXPECT_EQ(info.cy, 150);
    EXPECT_EQ(info.pointSize, 10);
    EXPECT_EQ(info.faceName, "MS Sans Sefif");
    // Template order, which the Tab and arrow key tests rely on. The -1 between ID_OTHER and
    // ID_FRAME is the label.
    EXPECT_EQ(info.controlIds,
              (std::vector<int>{ID_FIRST_A, ID_FIRST_B, ID_SECOND_A, ID_SECOND_B, ID_SECOND_C, ID_FIRST_EDIT,
                                ID_SECOND_EDIT, ID_CHECK, IDOK, IDCANCEL, ID_OTHER, -1, ID_FRAME}));
    // No radio button is checked here, so none of the five that come first in the template is a
    // tab stop, and the focus passes them over to the first edit field.
    EXPECT_EQ(focused, ID_FIRST_EDIT);
    ASSERT_FALSE(dialogLog.messages.empty());
    EXPECT_EQ(dialogLog.initParam, 1234);
    EXPECT_EQ(dialogLog.initFocusId, ID_FIRST_EDIT);
    EXPECT_EQ(win32test::OpenDialog(), nullptr) << "the dialog is gone once the call returns";
}

TEST_F(DialogManagerTest, RecordsItsOwnerAndFailsWithoutATemplate) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "Owner";
    RegisterClassA(&windowClass);
    HWND owner = CreateWindowExA(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND seenOwner = nullptr;
    Run({[&] {
            seenOwner = win32test::DescribeDialog(win32test::OpenDialog()).owner;
            win32test::PressKey(VK_ESCAPE);
        }},
        owner);
    EXPECT_EQ(seenOwner, owner);
    EXPECT_EQ(GetActiveWindow(), owner) << "the owner is active again afterwards";

    // Counted before the two calls that must fail, to show that neither of them reaches the
    // procedure.
    const size_t messagesBefore = dialogLog.messages.size();
    EXPECT_EQ(DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(999), nullptr, FixtureDialogProc, 0), -1);
    // Seven bytes, the word without its terminator, take the place of the resources, so the
    // identifier that opened a dialog above now finds no template.
    win32test::UseResources("garbage", 7);
    EXPECT_EQ(DialogBoxParamA(win32test::ProgramInstance(), MAKEINTRESOURCEA(DLG_FIXTURE), nullptr, FixtureDialogProc,
                              0),
              -1);
    EXPECT_EQ(dialogLog.messages.size(), messagesBefore) << "a dialog that cannot be built calls no procedure";
}

TEST_F(DialogManagerTest, AutomaticRadioButtonsClearTheRestOfTheirGroupOnly) {
    struct Step {
        int clicked;
        std::vector<UINT> checks;  // first group, then second group
    };
    // The first action sets {1, 0, 1, 0, 0}. Clicking ID_FIRST_B then moves the check within the
    // first group and leaves ID_SECOND_A alone, which gives {0, 1, 1, 0, 0}. The last step clicks
    // ID_SECOND_B while it is already checked: the states stay as they are, but the dialog is
    // still notified.
    const std::vector<Step> steps = {
        {ID_FIRST_B, {0, 1, 1, 0, 0}},  {ID_FIRST_A, {1, 0, 1, 0, 0}},  {ID_SECOND_C, {1, 0, 0, 0, 1}},
        {ID_SECOND_B, {1, 0, 0, 1, 0}}, {ID_SECOND_B, {1, 0, 0, 1, 0}},
    };
    const int radios[] = {ID_FIRST_A, ID_FIRST_B, ID_SECOND_A, ID_SECOND_B, ID_SECOND_C};
    std::vector<std::function<void()>> actions;
    // BM_SETCHECK sets the state without a click, so these two buttons do not appear among the
    // expected commands.
    actions.push_back([] {
        HWND dialog = win32test::OpenDialog();
        SendDlgItemMessageA(dialog, ID_FIRST_A, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageA(dialog, ID_SECOND_A, BM_SETCHECK, BST_CHECKED, 0);
    });
    for (const Step& step : steps) {
        // The click and the look at its result are separate actions, so that the dialog's loop can
        // handle the input in between. Both hold references into steps, which has to outlive the
        // Run call that plays them.
        actions.push_back([&step] { win32test::ClickControl(step.clicked); });
        actions.push_back([&step, &radios] {
            for (size_t i = 0; i < 5; ++i)
                EXPECT_EQ(win32test::ControlCheck(radios[i]), step.checks[i])
                    << "after clicking " << step.clicked << ", control " << radios[i];
        });
    }
    actions.push_back([] { win32test::PressKey(VK_ESCAPE); });
    Run(actions);
    std::vector<WORD> expected;
    for (const Step& step : steps) expected.push_back(static_cast<WORD>(step.clicked));
    expected.push_back(IDCANCEL);
    EXPECT_EQ(ClickedIds(), expected) << "each click notifies the dialog with its identifier";
}

// A radio button is a tab stop exactly while it is checked, so the dialog
// opens with the focus on the first checked one and Tab visits the checked
// button of each set; a set with two buttons on has two stops, one with none none.
TEST_F(DialogManagerTest, CheckedRadioButtonsAreTheTabStopsOfTheirSets) {
    dialogLog.onInit = [](HWND dialog) {
        SendDlgItemMessageA(dialog, ID_FIRST_B, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageA(dialog, ID_SECOND_A, BM_SETCHECK, BST_CHECKED, 0);
        // BM_SETCHECK clears no other button of the group, so ID_SECOND_A and ID_SECOND_C are now
        // on together, which clicks could not bring about. 7 counts as checked, like 1.
        SendDlgItemMessageA(dialog, ID_SECOND_C, BM_SETCHECK, 7, 0);
    };
    int opened = 0;
    std::vector<int> visited, afterClick, afterClearing;
    // Only queues eight pairs of Tab and look, and returns before any of them runs. The vector is
    // filled later, so it must live until the dialog has ended.
    auto tabRound = [](std::vector<int>& into) {
        for (int i = 0; i < 8; ++i) {
            win32test::WhenIdle([] { win32test::PressKey(VK_TAB); });
            win32test::WhenIdle([&into] { into.push_back(win32test::FocusedControlId()); });
        }
    };
    Run({[&] {
        opened = win32test::FocusedControlId();
        tabRound(visited);
        win32test::WhenIdle([] { win32test::ClickControl(ID_SECOND_B); });
        win32test::WhenIdle([&] {
            HWND dialog = win32test::OpenDialog();
            // With its last check gone, the first set has no tab stop left, and the next round
            // must pass it by.
            SendDlgItemMessageA(dialog, ID_FIRST_B, BM_SETCHECK, BST_UNCHECKED, 0);
            // ID_OTHER is the last tab stop, so the round starts by wrapping to the top. Seven
            // stops remain, and the eighth Tab therefore reaches ID_SECOND_B for the second time.
            SetFocus(GetDlgItem(dialog, ID_OTHER));
        });
        tabRound(afterClick);
        // Queued from inside the action, after both rounds. As a second entry in Run's list it
        // would stand in the queue ahead of them and close the dialog before the first Tab.
        win32test::WhenIdle([] { win32test::PressKey(VK_ESCAPE); });
    }});
    EXPECT_EQ(opened, ID_FIRST_B) << "the focus goes to the first tab stop after WM_INITDIALOG";
    EXPECT_EQ(dialogLog.initFocusId, ID_FIRST_EDIT) << "WM_INITDIALOG is offered the first tab stop before it";
    // Nine controls are tab stops at this point. Eight Tabs from ID_FIRST_B visit each of the
    // other eight once and end on ID_OTHER.
    EXPECT_EQ(visited, (std::vector<int>{ID_SECOND_A, ID_SECOND_C, ID_FIRST_EDIT, ID_SECOND_EDIT, ID_CHECK, IDOK,
                                         IDCANCEL, ID_OTHER}));
    // The click checked ID_SECOND_B alone, and the first set has none on.
    EXPECT_EQ(afterClick, (std::vector<int>{ID_SECOND_B, ID_FIRST_EDIT, ID_SECOND_EDIT, ID_CHECK, IDOK, IDCANCEL,
                                            ID_OTHER, ID_SECOND_B}));
}

// The arrow keys move the focus within the focused control's group, wrapping,
// onto labels and frames too; an automatic radio button reached unchecked is
// clicked. An edit field keeps the arrows for its caret.
TEST_F(DialogManagerTest, ArrowKeysMoveWithinAGroupAndClickRadioButtons) {
    struct Step {
        int focusOn;  // 0: where the last step left it
        UINT key;
        int focused;               // as GetDlgCtrlID gives it: a label's -1 as 65535
        std::vector<UINT> checks;  // ID_FIRST_A, ID_FIRST_B
    };
    // The first group holds only two buttons, so Down from ID_FIRST_B wraps to ID_FIRST_A. The
    // last group runs from ID_FIRST_EDIT to ID_FRAME: Right from ID_OTHER goes to the label, then
    // the frame, then wraps to ID_FIRST_EDIT. The Left after that moves nothing, because the edit
    // field keeps it.
    const std::vector<Step> steps = {
        {ID_FIRST_A, VK_DOWN, ID_FIRST_B, {0, 1}},
        {0, VK_DOWN, ID_FIRST_A, {1, 0}},
        {0, VK_UP, ID_FIRST_B, {0, 1}},
        {0, VK_LEFT, ID_FIRST_A, {1, 0}},
        {ID_OTHER, VK_RIGHT, 65535, {1, 0}},
        {0, VK_RIGHT, ID_FRAME, {1, 0}},
        {0, VK_RIGHT, ID_FIRST_EDIT, {1, 0}},
        {0, VK_LEFT, ID_FIRST_EDIT, {1, 0}},
        {ID_CHECK, VK_DOWN, IDOK, {1, 0}},
        {ID_SECOND_EDIT, VK_UP, ID_SECOND_EDIT, {1, 0}},
    };
    std::vector<std::function<void()>> actions;
    for (const Step& step : steps) {
        actions.push_back([&step] {
            // Focus set by the program does not click: ID_FIRST_A is unchecked when the first step
            // focuses it, yet it gives no command until an arrow key reaches it.
            if (step.focusOn) SetFocus(GetDlgItem(win32test::OpenDialog(), step.focusOn));
            win32test::PressKey(step.key);
        });
        actions.push_back([&step] {
            HWND dialog = win32test::OpenDialog();
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.focused) << "key " << step.key << " to " << step.focused;
            EXPECT_EQ(IsDlgButtonChecked(dialog, ID_FIRST_A), step.checks[0]) << "to " << step.focused;
            EXPECT_EQ(IsDlgButtonChecked(dialog, ID_FIRST_B), step.checks[1]) << "to " << step.focused;
        });
    }
    actions.push_back([] { win32test::PressKey(VK_ESCAPE); });
    Run(actions);
    // Only the four arrow moves onto radio buttons give commands. Down from ID_CHECK merely
    // focuses IDOK; a click there would have ended the dialog before the remaining steps.
    EXPECT_EQ(ClickedIds(), (std::vector<WORD>{ID_FIRST_B, ID_FIRST_A, ID_FIRST_B, ID_FIRST_A, IDCANCEL}));
}

TEST_F(DialogManagerTest, BmClickFocusesAndClicksAButton) {
    UINT checked = 0;
    int focused = 0;
    Run({[&] {
        HWND dialog = win32test::OpenDialog();
        // BM_CLICK is sent, not queued as input, so its effect on check and focus can be read in
        // the same action.
        SendDlgItemMessageA(dialog, ID_SECOND_B, BM_CLICK, 0, 0);
        checked = IsDlgButtonChecked(dialog, ID_SECOND_B);
        focused = win32test::FocusedControlId();
        // The click on IDCANCEL makes the procedure call EndDialog, so this script needs no Esc.
        SendDlgItemMessageA(dialog, IDCANCEL, BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(checked, 1u);
    EXPECT_EQ(focused, ID_SECOND_B);
    EXPECT_EQ(ClickedIds(), (std::vector<WORD>{ID_SECOND_B, IDCANCEL}));
}

TEST_F(DialogManagerTest, CheckBoxesToggleAndAnyNonZeroCheckReadsAsChecked) {
    std::vector<UINT> seen;
    Run({[] { win32test::ClickControl(ID_CHECK); },
         [&] { seen.push_back(IsDlgButtonChecked(win32test::OpenDialog(), ID_CHECK)); },
         [] { win32test::ClickControl(ID_CHECK); },
         [&] {
             seen.push_back(IsDlgButtonChecked(win32test::OpenDialog(), ID_CHECK));
             win32test::ClickControl(ID_FRAME);  // a frame is no button
         },
         [] { win32test::PressKey(VK_ESCAPE); }});
    EXPECT_EQ(seen, (std::vector<UINT>{1, 0}));
    EXPECT_EQ(ClickedIds(), (std::vector<WORD>{ID_CHECK, ID_CHECK, IDCANCEL}));

    struct CheckCase {
        WPARAM given;
        UINT read;
    };
    // A check is read back as 0 or 1, not as the value given: 2, 3, -1 and 0x10001 all read as 1.
    const CheckCase cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {static_cast<WPARAM>(-1), 1}, {0x10001, 1}};
    Run({[&] {
        HWND dialog = win32test::OpenDialog();
        for (const CheckCase& c : cases)
            for (int id : {ID_CHECK, ID_SECOND_B}) {
                SendDlgItemMessageA(dialog, id, BM_SETCHECK, c.given, 0);
                EXPECT_EQ(IsDlgButtonChecked(dialog, id), c.read) << "control " << id << " given " << c.given;
                // On the radio button WS_TABSTOP follows the check: given 0 it loses the style,
                // given 2 it gains it. The check box has the style in both cases.
                DWORD style = win32test::DescribeWindow(GetDlgItem(dialog, id)).style;
                if (id == ID_CHECK) EXPECT_TRUE(style & WS_TABSTOP) << "a check box keeps its tab stop";
                else EXPECT_EQ((style & WS_TABSTOP) != 0, c.read != 0) << "given " << c.given;
            }
        win32test::PressKey(VK_ESCAPE);
    }});
}

TEST_F(DialogManagerTest, TabAndShiftTabVisitTheTabStopsInTemplateOrder) {
    std::vector<int> visited;
    auto check = [&] { visited.push_back(win32test::FocusedControlId()); };
    std::vector<std::function<void()>> actions;
    // Six controls are tab stops while no radio button is checked. From ID_FIRST_EDIT the sixth
    // Tab comes back to it and the seventh moves to ID_SECOND_EDIT, from which Shift+Tab returns
    // to ID_FIRST_EDIT.
    for (int i = 0; i < 7; ++i) {
        actions.push_back([] { win32test::PressKey(VK_TAB); });
        actions.push_back(check);
    }
    actions.push_back([] {
        win32test::KeyDown(VK_SHIFT);
        win32test::PressKey(VK_TAB);
        // Shift is let go within the same action, so that the Esc which ends the dialog is not
        // pressed with it held.
        win32test::KeyUp(VK_SHIFT);
    });
    actions.push_back(check);
    actions.push_back([] { win32test::PressKey(VK_ESCAPE); });
    Run(actions);
    EXPECT_EQ(visited, (std::vector<int>{ID_SECOND_EDIT, ID_CHECK, IDOK, IDCANCEL, ID_OTHER, ID_FIRST_EDIT,
                                         ID_SECOND_EDIT, ID_FIRST_EDIT}));
}

// Tab from a focused control that is no tab stop (an unchecked radio button,
// a label) goes on to the next tab stop after it in template order, and
// Shift+Tab to the one before it, not to the dialog's first or last.
TEST_F(DialogManagerTest, TabFromAFocusedControlThatIsNoTabStopGoesOnFromWhereItStands) {
    struct Case {
        int focused;
        bool backward;
        int expected;
    };
    // ID_FIRST_A and ID_SECOND_C are checked, so they alone of the radio buttons are tab stops.
    const Case cases[] = {
        {ID_FIRST_B, false, ID_SECOND_C}, {ID_SECOND_A, false, ID_SECOND_C}, {ID_SECOND_B, false, ID_SECOND_C},
        {ID_FRAME, false, ID_FIRST_A},    {ID_SECOND_B, true, ID_FIRST_A},   {ID_FIRST_B, true, ID_FIRST_A},
        {ID_SECOND_A, true, ID_FIRST_A},  {ID_FRAME, true, ID_OTHER},
    };
    dialogLog.onInit = [](HWND dialog) {
        SendDlgItemMessageA(dialog, ID_FIRST_A, BM_SETCHECK, BST_CHECKED, 0);
        SendDlgItemMessageA(dialog, ID_SECOND_C, BM_SETCHECK, BST_CHECKED, 0);
    };
    std::vector<std::function<void()>> actions;
    // Each case sets its own starting focus and does not depend on where the one before it ended.
    // ID_FRAME is last in the template, so Tab from it wraps to ID_FIRST_A, while Shift+Tab steps
    // over the label to ID_OTHER. Shift+Tab from ID_SECOND_B skips the unchecked ID_SECOND_A and
    // ID_FIRST_B.
    for (const Case& c : cases) {
        actions.push_back([&c] {
            SetFocus(GetDlgItem(win32test::OpenDialog(), c.focused));
            if (c.backward) win32test::KeyDown(VK_SHIFT);
            win32test::PressKey(VK_TAB);
            if (c.backward) win32test::KeyUp(VK_SHIFT);
        });
        actions.push_back([&c] {
            EXPECT_EQ(win32test::FocusedControlId(), c.expected) << "from " << c.focused << (c.backward ? " back" : "");
        });
    }
    actions.push_back([] { win32test::PressKey(VK_ESCAPE); });
    Run(actions);
}

struct KeyCase {
    const char* name;
    int focusOn;  // 0: leave the first tab stop focused
    int tabs;     // then Tab pressed this many times
    UINT key;
    // The first command with BN_CLICKED that the dialog must receive.
    WORD command;
    // 11 or 22 when the key's command ends the dialog through the procedure, 99 when the dialog
    // stays open and the second action has to end it.
    INT_PTR result;
};

class DialogKeyTest : public DialogManagerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeyTest, EnterEscAndSpaceGiveTheirCommands) {
    const KeyCase& c = GetParam();
    dialogLog.endOnOkAndCancel = true;
    // The commands of ID_OTHER and ID_CHECK end nothing in the procedure, so the second action
    // closes the dialog for those cases, and its 99 shows that the key did not.
    INT_PTR result = Run({[&] {
                              if (c.focusOn) SetFocus(GetDlgItem(win32test::OpenDialog(), c.focusOn));
                              for (int i = 0; i < c.tabs; ++i) win32test::PressKey(VK_TAB);
                              win32test::PressKey(c.key);
                          },
                          [] { EndDialog(win32test::OpenDialog(), 99); }});
    EXPECT_EQ(result, c.result) << c.name;
    // front() needs an element, so a key that gave no command has to stop the test here.
    ASSERT_FALSE(ClickedIds().empty()) << c.name;
    EXPECT_EQ(ClickedIds().front(), c.command) << c.name;
}

// From ID_FIRST_EDIT, four Tabs reach IDCANCEL and five reach ID_OTHER, so Enter presses those
// buttons. From IDCANCEL, two Tabs pass ID_OTHER and wrap to ID_FIRST_EDIT, which is no push
// button, so Enter gives IDOK again.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeyTest,
    // Tab makes the push button it reaches the default, which Enter presses;
    // Tab to any other control gives the default back to the template's.
    // The focus given by the program moves no default.
    ::testing::Values(KeyCase{"Enter in an edit field", 0, 0, VK_RETURN, IDOK, 11},
                      KeyCase{"Enter on the check box", ID_CHECK, 0, VK_RETURN, IDOK, 11},
                      KeyCase{"Enter after Tab to another push button", 0, 5, VK_RETURN, ID_OTHER, 99},
                      KeyCase{"Enter after Tab to cancel", 0, 4, VK_RETURN, IDCANCEL, 22},
                      KeyCase{"Enter after Tab on past the push buttons", IDCANCEL, 2, VK_RETURN, IDOK, 11},
                      KeyCase{"Enter on a push button that the program focused", ID_OTHER, 0, VK_RETURN, IDOK, 11},
                      KeyCase{"Enter on cancel that the program focused", IDCANCEL, 0, VK_RETURN, IDOK, 11},
                      KeyCase{"Esc", 0, 0, VK_ESCAPE, IDCANCEL, 22},
                      KeyCase{"Esc on another push button", ID_OTHER, 0, VK_ESCAPE, IDCANCEL, 22},
                      KeyCase{"Space on a push button", ID_OTHER, 0, VK_SPACE, ID_OTHER, 99},
                      KeyCase{"Space on the check box", ID_CHECK, 0, VK_SPACE, ID_CHECK, 99}));

TEST_F(DialogManagerTest, EditFieldsHoldTextAsTypedAndNumbersAsDecimal) {
    std::string typed, shown;
    Run({[] {
             win32test::TypeText(ID_FIRST_EDIT, "12ab");
             win32test::PressKey(VK_BACK);
         },
         [&] {
             typed = win32test::ControlText(ID_FIRST_EDIT);
             // FALSE asks for the unsigned form; read as signed, the same 32 bits would be -1.
             SetDlgItemInt(win32test::OpenDialog(), ID_SECOND_EDIT, 4294967295u, FALSE);
             shown = win32test::ControlText(ID_SECOND_EDIT);
             win32test::PressKey(VK_ESCAPE);
         }});
    EXPECT_EQ(typed, "12a");
    EXPECT_EQ(shown, "4294967295");
}

// The fixture's fields are 40 units wide with a border: room for 9 characters.
TEST_F(DialogManagerTest, TabSelectsAFieldsTextAndAFieldTakesWhatFitsItsWidth) {
    std::string afterTab, afterSetFocus, longTyped, kanaTyped, controlTyped, overlong;
    Run({[] {
             HWND dialog = win32test::OpenDialog();
             SetWindowTextA(GetDlgItem(dialog, ID_FIRST_EDIT), "100");
             SetWindowTextA(GetDlgItem(dialog, ID_SECOND_EDIT), "100");
             SetFocus(GetDlgItem(dialog, ID_OTHER));
             win32test::PressKey(VK_TAB);  // round to the first field
         },
         [] { win32test::PressKey('5'); },
         [&] {
             // Tab had selected the whole 100, so the 5 replaced it instead of being added to it.
             afterTab = win32test::ControlText(ID_FIRST_EDIT);
             // The program's focus keeps the caret where setting the text put it: at the start.
             SetFocus(GetDlgItem(win32test::OpenDialog(), ID_SECOND_EDIT));
             win32test::PressKey('7');
         },
         [&] {
             afterSetFocus = win32test::ControlText(ID_SECOND_EDIT);
             // Twelve characters for a field with room for nine: the last three are expected to be
             // dropped.
             win32test::ReplaceText(ID_FIRST_EDIT, "123456789012");
         },
         [&] {
             longTyped = win32test::ControlText(ID_FIRST_EDIT);
             // Double-byte characters take two cells: four fit, and the 1 before them.
             win32test::ReplaceText(ID_FIRST_EDIT, "1" + win32test::Utf8ToCp932("あいうえお"));
         },
         [&] {
             kanaTyped = win32test::ControlText(ID_FIRST_EDIT);
             // The tab, carriage return and escape characters must neither enter the text nor
             // close the dialog, as the next action still reads the field.
             win32test::ReplaceText(ID_FIRST_EDIT, "a\tb\rc\x1b");
         },
         [&] {
             controlTyped = win32test::ControlText(ID_FIRST_EDIT);
             // The program may set more than fits; typing then adds nothing.
             SetDlgItemInt(win32test::OpenDialog(), ID_FIRST_EDIT, 4294967295u, FALSE);
             win32test::TypeText(ID_FIRST_EDIT, "1");
         },
         [&] {
             overlong = win32test::ControlText(ID_FIRST_EDIT);
             win32test::PressKey(VK_ESCAPE);
         }});
    EXPECT_EQ(afterTab, "5");
    EXPECT_EQ(afterSetFocus, "7100");
    EXPECT_EQ(longTyped, "123456789");
    EXPECT_EQ(kanaTyped, "1" + win32test::Utf8ToCp932("あいうえ"));
    EXPECT_EQ(controlTyped, "abc");
    // The number has ten digits, one more than typing could enter. The typed 1 is refused, and
    // nothing of the longer text is cut off.
    EXPECT_EQ(overlong, "4294967295");
}

// What an edit field tells its dialog: focus gained and lost, and each change
// (set by the program, typed, or refused for want of room) as an update and a change.
TEST_F(DialogManagerTest, EditFieldsNotifyTheDialog) {
    std::vector<WORD> set, focused, typed, refused, backspaceAtStart, left;
    Run({[&] {
             HWND dialog = win32test::OpenDialog();
             // Opening the dialog already gave commands, such as those of the first focus. They
             // are dropped so that each list holds the notifications of one step only.
             dialogLog.commands.clear();
             SetWindowTextA(GetDlgItem(dialog, ID_SECOND_EDIT), "12345678");
             // Setting the text notifies before SetWindowTextA returns, so the list can be read at
             // once. What a key press causes is read in the next action.
             set = NotificationsOf(ID_SECOND_EDIT);
             dialogLog.commands.clear();
             win32test::PressKey(VK_TAB);
         },
         [&] {
             focused = NotificationsOf(ID_SECOND_EDIT);
             dialogLog.commands.clear();
             win32test::PressKey(VK_BACK);  // the whole text is selected
             win32test::PressKey('1');
         },
         [&] {
             typed = NotificationsOf(ID_SECOND_EDIT);
             dialogLog.commands.clear();
             SetWindowTextA(GetDlgItem(win32test::OpenDialog(), ID_SECOND_EDIT), "123456789");
             // Filling the field to its nine characters notifies too, and only what the refused
             // key gives is wanted.
             dialogLog.commands.clear();
             win32test::PressKey('0');
         },
         [&] {
             refused = NotificationsOf(ID_SECOND_EDIT);
             SetWindowTextA(GetDlgItem(win32test::OpenDialog(), ID_SECOND_EDIT), "12");
             dialogLog.commands.clear();
             win32test::PressKey(VK_BACK);  // the caret is at the start
         },
         [&] {
             backspaceAtStart = NotificationsOf(ID_SECOND_EDIT);
             dialogLog.commands.clear();
             win32test::PressKey(VK_TAB);
         },
         [&] {
             left = NotificationsOf(ID_SECOND_EDIT);
             win32test::PressKey(VK_ESCAPE);
         }});
    const std::vector<WORD> changed{EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(set, changed);
    EXPECT_EQ(focused, std::vector<WORD>{EN_SETFOCUS});
    // Two pairs: one for the backspace that deletes the selected text, one for the 1 typed after
    // it.
    EXPECT_EQ(typed, (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_EQ(refused, (std::vector<WORD>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));
    // A backspace with nothing before the caret gives no notification, unlike the character
    // refused for want of room, which still gives the update and the change.
    EXPECT_EQ(backspaceAtStart, std::vector<WORD>{});
    EXPECT_EQ(left, std::vector<WORD>{EN_KILLFOCUS});
}

struct NumberCase {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
};

class GetDlgItemIntTest : public DialogManagerTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(GetDlgItemIntTest, ReadsTheFieldByTheRules) {
    const NumberCase& c = GetParam();
    // No case expects 12345, or 7 for the flag below, so a call that failed to write either result
    // would show up.
    UINT value = 12345;
    BOOL translated = 7;
    Run({[&] {
        HWND dialog = win32test::OpenDialog();
        SetWindowTextA(GetDlgItem(dialog, ID_FIRST_EDIT), c.text);
        value = GetDlgItemInt(dialog, ID_FIRST_EDIT, &translated, c.isSigned);
        EXPECT_EQ(GetDlgItemInt(dialog, ID_FIRST_EDIT, nullptr, c.isSigned), value) << "no flag asked for";
        win32test::PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(value, c.value) << "\"" << c.text << "\"";
    EXPECT_EQ(translated, c.translated) << "\"" << c.text << "\"";
}

// A text that cannot be read gives 0 with FALSE, while "0" gives 0 with TRUE, so only the flag
// tells them apart. Unsigned, "-5" becomes 4294967296 - 5 = 4294967291, and "-2147483649" becomes
// 2147483647. Signed, the latter lies one below the smallest value and fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, GetDlgItemIntTest,
    ::testing::Values(
        NumberCase{"100", FALSE, 100, TRUE}, NumberCase{"  42 ", FALSE, 42, TRUE}, NumberCase{"\t7", FALSE, 7, TRUE},
        NumberCase{"0", FALSE, 0, TRUE}, NumberCase{"", FALSE, 0, FALSE}, NumberCase{"   ", FALSE, 0, FALSE},
        NumberCase{"4294967295", FALSE, 4294967295u, TRUE}, NumberCase{"4294967296", FALSE, 0, FALSE},
        NumberCase{"99999999999999999999", FALSE, 0, FALSE}, NumberCase{"007", FALSE, 7, TRUE},
        // Digits up to the first other character; a sign first, minus negating modulo 2^32.
        NumberCase{"12abc", FALSE, 12, TRUE}, NumberCase{"1 2", FALSE, 1, TRUE}, NumberCase{"12-3", FALSE, 12, TRUE},
        NumberCase{"0x10", FALSE, 0, TRUE}, NumberCase{"+5", FALSE, 5, TRUE}, NumberCase{" +3", FALSE, 3, TRUE},
        NumberCase{"-5", FALSE, 4294967291u, TRUE}, NumberCase{"-1", FALSE, 4294967295u, TRUE},
        NumberCase{"-0", FALSE, 0, TRUE}, NumberCase{"-2147483649", FALSE, 2147483647u, TRUE},
        NumberCase{"ab", FALSE, 0, FALSE}, NumberCase{"+", FALSE, 0, FALSE}, NumberCase{"-", FALSE, 0, FALSE},
        NumberCase{"+ 3", FALSE, 0, FALSE}, NumberCase{"--5", FALSE, 0, FALSE},
        NumberCase{"-5", TRUE, static_cast<UINT>(-5), TRUE}, NumberCase{"12abc", TRUE, 12, TRUE},
        NumberCase{"2147483647", TRUE, 2147483647u, TRUE}, NumberCase{"2147483648", TRUE, 0, FALSE},
        NumberCase{"4294967295", TRUE, 0, FALSE}, NumberCase{"-2147483648", TRUE, 0x80000000u, TRUE},
        NumberCase{"-2147483649", TRUE, 0, FALSE}, NumberCase{"-", TRUE, 0, FALSE}));

TEST_F(DialogManagerTest, MessageBoxIsModalOverItsOwnerAndEndsWithOk) {
    // The box is given CP932 bytes. Its record must return those same bytes in caption and text,
    // and the same words as UTF-8 in captionUtf8 and textUtf8.
    std::string caption = win32test::Utf8ToCp932("案内");
    std::string text = win32test::Utf8ToCp932("一行目\n二行目");
    int boxResult = 0;
    bool seenOpen = false;
    HWND dialog = nullptr;
    win32test::MessageBoxInfo info;
    Run({[&] {
        // As a dialog procedure would, from inside the dialog's loop.
        dialog = win32test::OpenDialog();
        // Queued before the box opens, because MessageBoxA blocks the rest of this action; the
        // box's own loop plays it.
        win32test::WhenIdle([&] {
            seenOpen = win32test::OpenMessageBox(&info);
            win32test::PressMessageBoxOk();
        });
        boxResult = MessageBoxA(dialog, text.c_str(), caption.c_str(), MB_OK);
        // Queued only after the box has closed, so that the Esc goes to the dialog and not to the
        // box.
        win32test::WhenIdle([] { win32test::PressKey(VK_ESCAPE); });
    }});
    EXPECT_TRUE(seenOpen);
    EXPECT_EQ(boxResult, IDOK);
    EXPECT_EQ(info.owner, dialog);
    EXPECT_EQ(info.caption, caption);
    EXPECT_EQ(info.text, text);
    EXPECT_EQ(info.textUtf8, "一行目\n二行目");
    EXPECT_EQ(info.captionUtf8, "案内");
    EXPECT_EQ(info.type, static_cast<UINT>(MB_OK));
    // The record still holds the box after it has closed, whereas OpenMessageBox reports only one
    // that is open now.
    EXPECT_EQ(win32test::MessageBoxesShown().size(), 1u);
    EXPECT_FALSE(win32test::OpenMessageBox(nullptr));
    EXPECT_EQ(ClickedIds(), std::vector<WORD>{IDCANCEL}) << "the box's OK does not reach the dialog";
}

TEST_F(DialogManagerTest, EnterSpaceAndEscCloseAMessageBox) {
    const std::pair<UINT, int> keys[] = {{VK_RETURN, IDOK}, {VK_SPACE, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const auto& [key, result] : keys) {
        // The key is copied into the lambda by name, since C++17 does not let a lambda capture a
        // structured binding directly. It is queued first because MessageBoxA returns only after
        // the key has closed the box.
        win32test::WhenIdle([key = key] { win32test::PressKey(key); });
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), result) << "key " << key;
    }
    ASSERT_EQ(win32test::MessageBoxesShown().size(), 3u);
    EXPECT_EQ(win32test::MessageBoxesShown()[0].owner, nullptr);
}

TEST_F(DialogManagerTest, ADialogWithoutTabStopsStillRunsAndEnds) {
    INT_PTR result = Run({[] {
                             EXPECT_EQ(win32test::FocusedControlId(), 0);
                             // Enter gives IDOK even though no control has the focus, and the
                             // procedure then ends the dialog with 11.
                             win32test::PressKey(VK_RETURN);
                         }},
                         nullptr, DLG_NO_TABSTOP);
    EXPECT_EQ(result, 11);
}

}  // namespace

// With nothing queued or scheduled, no input can ever reach a modal dialog
// on the headless display: its loop gives up, instead of waiting for ever or
// aborting, with the reason that the start-up prints as the run's one line
// before it ends with exit code 1 (tests/native/run_headless_dialog.py). The
// dialog is gone and its owner usable again, so only the test that met the
// stall fails.
TEST_F(DialogManagerTest, ADialogThatNoInputCanReachGivesUpWithItsReason) {
    const std::string reason = "no input can come to the dialog on the headless display; it runs on X11 (DISPLAY)";
    WNDCLASSA plain{};
    plain.lpfnWndProc = DefWindowProcA;
    plain.lpszClassName = "Owner";
    ASSERT_NE(RegisterClassA(&plain), 0);
    HWND owner = CreateWindowExA(0, "Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                 nullptr);
    // Deals with whatever creating the owner left queued, so that the loops below start with
    // nothing at all to wait for.
    win32test::RunUntilIdle();
    // A dialog, and a message box, which is a modal dialog too.
    const std::vector<std::function<void()>> stalls = {[&] { Run({}, owner); },
                                                       [&] { MessageBoxA(owner, "text", "caption", MB_OK); }};
    for (const auto& stall : stalls) {
        try {
            stall();
            // Reached only if the call returns instead of throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << "the dialog returned";
        } catch (const win32test::LoopStalled& stalled) {
            EXPECT_EQ(stalled.what(), reason);
        }
        // The exception leaves the modal call without EndDialog, so the dialog has to be taken
        // down on that way out as well.
        EXPECT_EQ(win32test::OpenDialog(), nullptr);
    }
    // Only the first stall runs the dialog procedure; the message box has none of the program's,
    // so the log begins with the dialog's messages.
    EXPECT_EQ(dialogLog.messages.front(), static_cast<UINT>(WM_INITDIALOG)) << "the procedure opened the dialog";
    // The owner takes the next dialog as before, and gets the activation back.
    EXPECT_EQ(Run({[] { win32test::PressKey(VK_ESCAPE); }}, owner), 22);
    EXPECT_EQ(GetActiveWindow(), owner);
}
