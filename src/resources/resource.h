/* Numeric identifiers of Kestrova's resources. */
#ifndef KESTROVA_RESOURCE_H
#define KESTROVA_RESOURCE_H

/* Strings, the window icon and the dialog are looked up in the module by these numbers. */
#define IDS_INIFILE 1001
#define IDS_SCREENSAVER 1002
#define IDS_APPNAME 1007
#define IDS_NOHELPMEMORY 1008
#define IDS_HELPFILE 1009

#define ID_APP 100

#define DLG_SCRNSAVECONFIGURE 2003

#endif
