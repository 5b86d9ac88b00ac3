// The saver's ten settings, the string buffers naming where they are kept,
// and their storage in the private-profile file.
#ifndef KESTROVA_SETTINGS_H
#define KESTROVA_SETTINGS_H

#include <windows.h>

// Initialised to the defaults, which ReadSettings also uses for missing keys.
struct SaverSettingsRecord {
    INT averageRadius = 100;
    INT washInterval = 50;
    INT transparentBursts = 1;
    INT startOnDesktop = 1;
    INT startOnBlack = 0;
    INT densityThick = 0;
    INT densityNormal = 1;
    INT densityThin = 0;
    INT denseCentre = 1;
    INT uniformSpread = 0;
};

extern SaverSettingsRecord SaverSettings;

// String 1007, the section name, and string 1001, the file name.
extern CHAR appName[40];
extern CHAR iniFileName[13];

// The keys in code page 932, listed in the order of the file.
extern const char averageRadiusKey[];
extern const char washIntervalKey[];
extern const char startOnDesktopKey[];
extern const char startOnBlackKey[];
extern const char densityThickKey[];
extern const char densityNormalKey[];
extern const char densityThinKey[];
extern const char denseCentreKey[];
extern const char uniformSpreadKey[];
extern const char transparentBurstsKey[];

// Each key with the field it stores, in the order of the file, which puts
// transparentBursts last: the order of reading and of writing.
struct StoredSetting {
    const char* key;
    INT SaverSettingsRecord::*field;
};
extern const StoredSetting storedSettings[10];

void LoadSaverStrings();
void ReadSettings();
BOOL WriteSettingValue(LPCSTR section, LPCSTR key, INT value);

#endif
