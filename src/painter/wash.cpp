// The wash: the starting screen pours back down over the painting, each
// column at a speed of its own, so its edge comes down as a wavy curtain.
#include <math.h>

#include <vector>

#include "painter/canvas.h"
#include "painter/random.h"

namespace {

const int humpsPerWash = 10;
const int humpAmplitude = 10;
const double humpAngleFactor = 3.14;
const INT baseSpeed = 64;
const INT rowUnit = 256;

// A hump is shorter than the width, so it raises a column at most once, by
// at most the amplitude: no column is as fast as a row a step, and a column
// gains at most one row in a step.
static_assert(baseSpeed + humpsPerWash * humpAmplitude < rowUnit, "a column gains at most one row a step");

// Lays one half-sine hump over the speeds; FALSE when input waits.
BOOL LayHump(INT width) {
    if (InputPending()) return FALSE;
    INT length = width / 2 != 0 ? DrawRandom() % (width / 2) : 0;
    length += width / 4;
    const INT start = width != 0 ? DrawRandom() % width : 0;
    for (INT i = 0; i < length; ++i) {
        const double angle = (i * humpAngleFactor) / length;
        columnSpeed[(start + i) % width] += static_cast<INT>(sin(angle) * humpAmplitude);
    }
    return TRUE;
}

}  // namespace

std::vector<INT> columnSpeed;
std::vector<INT> columnFraction;
std::vector<INT> columnFilled;

void AllocateWashTables(INT width) {
    const size_t columns = width > 0 ? static_cast<size_t>(width) : 0;
    columnSpeed.assign(columns, 0);
    columnFraction.assign(columns, 0);
    columnFilled.assign(columns, 0);
}

void FreeWashTables() {
    std::vector<INT>().swap(columnSpeed);
    std::vector<INT>().swap(columnFraction);
    std::vector<INT>().swap(columnFilled);
}

BOOL RunWash() {
    SaverCanvas.burstCounter = 0;
    // The tables cover the client width; the wash never reaches past them.
    INT width = SaverCanvas.width;
    if (width > static_cast<INT>(columnSpeed.size())) width = static_cast<INT>(columnSpeed.size());
    const INT height = SaverCanvas.height;
    for (INT x = 0; x < width; ++x) columnSpeed[x] = 0;
    for (int hump = 0; hump < humpsPerWash; ++hump) {
        if (!LayHump(width)) return FALSE;
    }
    for (INT x = 0; x < width; ++x) {
        columnSpeed[x] += baseSpeed;
        columnFraction[x] = 0;
        columnFilled[x] = 0;
    }
    const long long steps = 4LL * height;
    for (long long step = 0; step < steps; ++step) {
        if (InputPending()) return FALSE;
        for (INT x = 0; x < width; ++x) {
            columnFraction[x] += columnSpeed[x];
            if (columnFraction[x] >= rowUnit) {
                columnFraction[x] -= rowUnit;
                const INT firstRow = columnFilled[x]++;
                BitBlt(SaverCanvas.windowDC, x, firstRow, 1, 1, SaverCanvas.snapshotDC, x, firstRow, SRCCOPY);
            }
        }
    }
    return TRUE;
}
