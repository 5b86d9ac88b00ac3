// "標準": the defaults reach the file only if "設定" follows.
#include "config/config_dialog.h"

#include "settings/settings.h"

void RestoreDefaultSettings(HWND dialog) {
    SaverSettings = SaverSettingsRecord{};
    ShowSettings(dialog);
}
