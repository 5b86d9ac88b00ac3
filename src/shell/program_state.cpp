// The program's process-wide state, all of it, as it is at load.
#include <string.h>

#include "painter/canvas.h"
#include "painter/random.h"
#include "settings/settings.h"
#include "shell/shell.h"

// The burst's sine and spread tables are left as they are: made from
// constants alone, they hold the same values whenever they are made.
void ResetProgramState() {
    SaverSettings = SaverSettingsRecord{};
    memset(appName, 0, sizeof appName);
    memset(iniFileName, 0, sizeof iniFileName);
    SaverCanvas = SaverCanvasRecord{};
    FreeWashTables();
    ResetRandom();
    cursorRecorded = 0;
    cursorOrigin = POINT{0, 0};
}
