// "設定": every control is read into the record in the record's order, then
// all ten keys are written in the file's order, changed or not, unchecked.
#include "config/config_dialog.h"

#include "resources/resource.h"
#include "settings/settings.h"

namespace {

INT NumberOf(HWND dialog, int id) { return static_cast<INT>(GetDlgItemInt(dialog, id, nullptr, FALSE)); }

INT CheckOf(HWND dialog, int id) { return static_cast<INT>(IsDlgButtonChecked(dialog, id)); }

}  // namespace

void SaveSettings(HWND dialog) {
    SaverSettingsRecord& s = SaverSettings;
    s.averageRadius = NumberOf(dialog, IDC_AVERAGE_RADIUS);
    s.washInterval = NumberOf(dialog, IDC_WASH_INTERVAL);
    s.transparentBursts = CheckOf(dialog, IDC_TRANSPARENT_BURSTS);
    s.startOnDesktop = CheckOf(dialog, IDC_START_DESKTOP);
    s.startOnBlack = CheckOf(dialog, IDC_START_BLACK);
    s.densityThick = CheckOf(dialog, IDC_DENSITY_THICK);
    s.densityNormal = CheckOf(dialog, IDC_DENSITY_NORMAL);
    s.densityThin = CheckOf(dialog, IDC_DENSITY_THIN);
    s.denseCentre = CheckOf(dialog, IDC_DENSE_CENTRE);
    s.uniformSpread = CheckOf(dialog, IDC_UNIFORM_SPREAD);

    for (const StoredSetting& setting : storedSettings) WriteSettingValue(appName, setting.key, s.*setting.field);

    EndDialog(dialog, 1);
}
