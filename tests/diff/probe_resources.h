// Identifiers of the probes' own resources.
#ifndef KESTROVA_DIFF_PROBE_RESOURCES_H
#define KESTROVA_DIFF_PROBE_RESOURCES_H

#define IDS_PROBE_ASCII 1
#define IDS_PROBE_CP932 2
#define IDS_PROBE_MIXED 3
#define IDS_PROBE_EMPTY 4
#define IDS_PROBE_MISSING 99

#define IDD_PROBE_DIALOG 2003

#endif
