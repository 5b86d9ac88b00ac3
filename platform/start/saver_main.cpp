// The native executable's entry point: the start-up, told where the
// program keeps its settings, so that the options given for one run reach
// the program through its own reading of them. The keys are those of the
// settings' own table.
#include "settings/settings.h"
#include "start_up.h"

namespace {

// The record's field for each setting that the options name.
INT SaverSettingsRecord::*const settingFields[platform::kSaverSettingCount] = {
    &SaverSettingsRecord::averageRadius,     &SaverSettingsRecord::washInterval, &SaverSettingsRecord::startOnDesktop,
    &SaverSettingsRecord::startOnBlack,      &SaverSettingsRecord::densityThick, &SaverSettingsRecord::densityNormal,
    &SaverSettingsRecord::densityThin,       &SaverSettingsRecord::denseCentre,  &SaverSettingsRecord::uniformSpread,
    &SaverSettingsRecord::transparentBursts,
};

const char* KeyOf(platform::SaverSetting setting) {
    INT SaverSettingsRecord::*field = settingFields[static_cast<int>(setting)];
    for (const SettingRow& row : settingsTable)
        if (row.field == field) return row.key;
    return nullptr;
}

void LoadNames(std::string& fileName, std::string& section) {
    LoadSaverStrings();
    fileName = iniFileName;
    section = appName;
}

platform::SaverSettingValues Defaults() {
    const SaverSettingsRecord defaults;
    platform::SaverSettingValues values{};
    for (int i = 0; i < platform::kSaverSettingCount; ++i)
        values[i] = static_cast<uint32_t>(defaults.*settingFields[i]);
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    const platform::ProgramSettings settings{Defaults(), LoadNames, KeyOf};
    return platform::StartUp(argc, argv, &settings);
}
