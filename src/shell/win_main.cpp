// The entry point: the start of the command tail chooses a saver or a dialog run.
#include <windows.h>

#include "resources/resource.h"
#include "settings/settings.h"
#include "shell/shell.h"

namespace {

enum class Run { Saver, OwnedDialog, UnownedDialog };

struct CommandSwitch {
    const char* text;
    Run run;
};

const CommandSwitch commandSwitches[] = {
    {"/s", Run::Saver},       {"-s", Run::Saver},       {"s", Run::Saver},
    {"/c", Run::OwnedDialog}, {"-c", Run::OwnedDialog}, {"c", Run::OwnedDialog},
};

// Only A to Z fold: the locale must not change which tails match, and the
// bytes of double-byte characters are compared as they are.
char FoldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithSwitch(const char* tail, const char* switchText) {
    for (; *switchText != '\0'; ++tail, ++switchText) {
        // The terminator never equals a switch character, so a short tail fails here.
        if (FoldAsciiLetter(*tail) != FoldAsciiLetter(*switchText)) return false;
    }
    return true;
}

Run ChooseRun(const char* tail) {
    for (const CommandSwitch& commandSwitch : commandSwitches) {
        if (StartsWithSwitch(tail, commandSwitch.text)) return commandSwitch.run;
    }
    return Run::UnownedDialog;
}

int RunSaver(HINSTANCE instance) {
    if (!CreateSaverWindow(instance)) return 0;
    MSG message{};
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int) {
    LoadStringA(instance, IDS_APPNAME, appName, sizeof appName);

    // Only spaces are passed over; a tab is part of the tail.
    const char* tail = commandTail;
    while (*tail == ' ') ++tail;

    switch (ChooseRun(tail)) {
        case Run::Saver:
            return RunSaver(instance);
        case Run::OwnedDialog:
            return RunConfigDialog(instance, TRUE);
        case Run::UnownedDialog:
            break;
    }
    return RunConfigDialog(instance, FALSE);
}
