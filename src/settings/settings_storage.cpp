// The settings' storage: ten keys of one section of the private-profile file.
#include "resources/resource.h"
#include "settings/settings.h"

const StoredSetting storedSettings[10] = {
    {averageRadiusKey, &SaverSettingsRecord::averageRadius},
    {washIntervalKey, &SaverSettingsRecord::washInterval},
    {startOnDesktopKey, &SaverSettingsRecord::startOnDesktop},
    {startOnBlackKey, &SaverSettingsRecord::startOnBlack},
    {densityThickKey, &SaverSettingsRecord::densityThick},
    {densityNormalKey, &SaverSettingsRecord::densityNormal},
    {densityThinKey, &SaverSettingsRecord::densityThin},
    {denseCentreKey, &SaverSettingsRecord::denseCentre},
    {uniformSpreadKey, &SaverSettingsRecord::uniformSpread},
    {transparentBurstsKey, &SaverSettingsRecord::transparentBursts},
};

// A null instance names the module that created the process: the program itself.
void LoadSaverStrings() {
    LoadStringA(nullptr, IDS_APPNAME, appName, 28);
    LoadStringA(nullptr, IDS_INIFILE, iniFileName, sizeof iniFileName);
}

void ReadSettings() {
    const SaverSettingsRecord defaults;
    for (const StoredSetting& setting : storedSettings) {
        // The unsigned result keeps its bits: 4294967295 becomes -1.
        SaverSettings.*setting.field = static_cast<INT>(
            GetPrivateProfileIntA(appName, setting.key, defaults.*setting.field, iniFileName));
    }
}

BOOL WriteSettingValue(LPCSTR section, LPCSTR key, INT value) {
    CHAR text[40];
    wsprintfA(text, "%u", static_cast<UINT>(value));
    return WritePrivateProfileStringA(section, key, text, iniFileName);
}
