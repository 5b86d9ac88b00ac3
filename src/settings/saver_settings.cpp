/*
 * Holds the process-wide settings and the profile's section and file names.
 */
#include "settings/settings.h"

SaverSettingsRecord SaverSettings;

CHAR appName[40];
CHAR iniFileName[13];
