// The record into the controls, in the record's order, the numbers first,
// then the check states as they are: a set that the file holds
// inconsistently is shown as it is.
#include "config/config_dialog.h"

#include "settings/settings.h"

void ShowSettings(HWND dialog) {
    for (const SettingRow& setting : settingsTable) {
        const INT value = SaverSettings.*setting.field;
        if (setting.control == SettingControl::NumberField) {
            SetDlgItemInt(dialog, setting.controlId, static_cast<UINT>(value), FALSE);
        } else {
            SendDlgItemMessageA(dialog, setting.controlId, BM_SETCHECK, static_cast<WPARAM>(value), 0);
        }
    }
}
