// "設定": every control is read into the record in the record's order, then
// all ten keys are written in the file's order, changed or not, unchecked.
#include "config/config_dialog.h"

#include "settings/settings.h"

void SaveSettings(HWND dialog) {
    for (const SettingRow& setting : settingsTable) {
        INT& field = SaverSettings.*setting.field;
        if (setting.control == SettingControl::NumberField) {
            field = static_cast<INT>(GetDlgItemInt(dialog, setting.controlId, nullptr, FALSE));
        } else {
            field = static_cast<INT>(IsDlgButtonChecked(dialog, setting.controlId));
        }
    }
    WriteSettings();
    EndDialog(dialog, 1);
}
