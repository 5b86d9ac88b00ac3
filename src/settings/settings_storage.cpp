// The settings' storage: ten keys of one section of the private-profile file.
#include "resources/resource.h"
#include "settings/settings.h"

namespace {

const SettingControl numberField = SettingControl::NumberField;
const SettingControl checkState = SettingControl::CheckState;

// The section name is loaded with a limit of 28 bytes, the terminator
// included, though its buffer holds 40, as the entry point fills it; string
// 1007 fits within either.
const int appNameLoadLimit = 28;

}  // namespace

constexpr SettingRow settingsTable[10] = {
    {&SaverSettingsRecord::averageRadius, averageRadiusKey, IDC_AVERAGE_RADIUS, numberField, 0},
    {&SaverSettingsRecord::washInterval, washIntervalKey, IDC_WASH_INTERVAL, numberField, 1},
    {&SaverSettingsRecord::transparentBursts, transparentBurstsKey, IDC_TRANSPARENT_BURSTS, checkState, 9},
    {&SaverSettingsRecord::startOnDesktop, startOnDesktopKey, IDC_START_DESKTOP, checkState, 2},
    {&SaverSettingsRecord::startOnBlack, startOnBlackKey, IDC_START_BLACK, checkState, 3},
    {&SaverSettingsRecord::densityThick, densityThickKey, IDC_DENSITY_THICK, checkState, 4},
    {&SaverSettingsRecord::densityNormal, densityNormalKey, IDC_DENSITY_NORMAL, checkState, 5},
    {&SaverSettingsRecord::densityThin, densityThinKey, IDC_DENSITY_THIN, checkState, 6},
    {&SaverSettingsRecord::denseCentre, denseCentreKey, IDC_DENSE_CENTRE, checkState, 7},
    {&SaverSettingsRecord::uniformSpread, uniformSpreadKey, IDC_UNIFORM_SPREAD, checkState, 8},
};

namespace {

constexpr bool EachFilePlaceHoldsOneRow() {
    for (int place = 0; place < 10; ++place) {
        int rows = 0;
        for (const SettingRow& row : settingsTable) rows += row.filePlace == place ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(EachFilePlaceHoldsOneRow(), "the ten settings take the ten places of the file");

// The row that stands at a place of the file.
const SettingRow& InFilePlace(int place) {
    for (const SettingRow& row : settingsTable) {
        if (row.filePlace == place) return row;
    }
    return settingsTable[0];  // not reached, by the assertion above
}

}  // namespace

// A null instance names the module that created the process: the program itself.
void LoadSaverStrings() {
    LoadStringA(nullptr, IDS_APPNAME, appName, appNameLoadLimit);
    LoadStringA(nullptr, IDS_INIFILE, iniFileName, sizeof iniFileName);
}

void ReadSettings() {
    const SaverSettingsRecord defaults;
    for (int place = 0; place < 10; ++place) {
        const SettingRow& setting = InFilePlace(place);
        // The unsigned result keeps its bits: 4294967295 becomes -1.
        SaverSettings.*setting.field = static_cast<INT>(
            GetPrivateProfileIntA(appName, setting.key, defaults.*setting.field, iniFileName));
    }
}

void WriteSettings() {
    for (int place = 0; place < 10; ++place) {
        const SettingRow& setting = InFilePlace(place);
        WriteSettingValue(appName, setting.key, SaverSettings.*setting.field);
    }
}

BOOL WriteSettingValue(LPCSTR section, LPCSTR key, INT value) {
    CHAR text[40];
    wsprintfA(text, "%u", static_cast<UINT>(value));
    return WritePrivateProfileStringA(section, key, text, iniFileName);
}
