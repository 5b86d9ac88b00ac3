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

// How the configuration dialog shows a setting: as a number in an edit
// field, or as the check state of a check box or radio button.
enum class SettingControl { NumberField, CheckState };

// One setting: its field, its key in the file, the dialog control that shows
// it, and its place among the keys of the file, counted from 0.
struct SettingRow {
    INT SaverSettingsRecord::*field;
    const char* key;
    int controlId;
    SettingControl control;
    int filePlace;
};

// The ten settings in the order of the record, which the dialog follows. The
// file's order differs only in transparentBursts, which comes last there:
// ReadSettings and WriteSettings go in that order.
extern const SettingRow settingsTable[10];

void LoadSaverStrings();
void ReadSettings();
// All ten fields of SaverSettings into the file's section appName.
void WriteSettings();
BOOL WriteSettingValue(LPCSTR section, LPCSTR key, INT value);

#endif
