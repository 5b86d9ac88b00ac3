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

// A column's fraction after s steps is s x speed mod 256, so whether it
// gains a row in a step depends only on the step's number mod 256. Once the
// speeds are known, the pour lays out which columns gain in each of those
// 256 steps, as masks of 32 columns a word, and then each step goes only
// through its gaining columns, left to right.
const int stepCycle = rowUnit;
const int blockColumns = 32;
struct LaneBits {
    unsigned int bit[blockColumns];
    constexpr LaneBits() : bit() {
        for (int i = 0; i < blockColumns; ++i) bit[i] = 1u << i;
    }
};
constexpr LaneBits laneBits;
std::vector<unsigned int> gainMasks;  // stepCycle rows of a word per block of columns

size_t BlocksOf(INT width) { return (static_cast<size_t>(width) + blockColumns - 1) / blockColumns; }

// A hump is shorter than the width, so it raises a column at most once, by
// at most the amplitude: no column is as fast as a row a step, and a column
// gains at most one row in a step.
static_assert(baseSpeed + humpsPerWash * humpAmplitude < rowUnit, "a column gains at most one row a step");

// Grows the fractions of a block's columns by their speeds, and takes a row
// off each fraction that reached one; the mask has a bit for each of those
// columns. The loop has no branch and works on distinct tables, so for a
// whole block the compiler makes it vector instructions, several columns at
// a time.
unsigned int GrowFractions(INT* __restrict fraction, const INT* __restrict speed, int columns) {
    unsigned int gained = 0;
#pragma GCC unroll 8
    for (int i = 0; i < columns; ++i) {
        const INT grown = fraction[i] + speed[i];
        const unsigned int reached = -static_cast<unsigned int>(grown >= rowUnit);
        fraction[i] = grown - static_cast<INT>(reached & rowUnit);
        gained |= laneBits.bit[i] & reached;
    }
    return gained;
}

// The gaining columns of the first cycle's steps (no more than the pour
// has), from fractions that start at 0.
void LayGainMasks(INT width, long long steps) {
    const size_t blocks = BlocksOf(width);
    const long long cycleSteps = steps < stepCycle ? steps : stepCycle;
    for (long long step = 0; step < cycleSteps; ++step) {
        unsigned int* masks = gainMasks.data() + static_cast<size_t>(step) * blocks;
        for (size_t block = 0; block < blocks; ++block) {
            const INT first = static_cast<INT>(block * blockColumns);
            INT* fraction = columnFraction.data() + first;
            const INT* speed = columnSpeed.data() + first;
            masks[block] = width - first >= blockColumns ? GrowFractions(fraction, speed, blockColumns)
                                                         : GrowFractions(fraction, speed, width - first);
        }
    }
}

// The fractions as they stand after a number of steps.
void SettleFractions(INT width, long long steps) {
    const INT cycleStep = static_cast<INT>(steps % stepCycle);
    for (INT x = 0; x < width; ++x) columnFraction[x] = cycleStep * columnSpeed[x] % rowUnit;
}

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
    gainMasks.assign(stepCycle * BlocksOf(static_cast<INT>(columns)), 0);
}

void FreeWashTables() {
    std::vector<INT>().swap(columnSpeed);
    std::vector<INT>().swap(columnFraction);
    std::vector<INT>().swap(columnFilled);
    std::vector<unsigned int>().swap(gainMasks);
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
    LayGainMasks(width, steps);
    // Kept at hand for the loop: the calls it makes change neither.
    const HDC windowDC = SaverCanvas.windowDC, snapshotDC = SaverCanvas.snapshotDC;
    const size_t blocks = BlocksOf(width);
    for (long long step = 0; step < steps; ++step) {
        if (InputPending()) {
            SettleFractions(width, step);
            return FALSE;
        }
        const unsigned int* masks = gainMasks.data() + static_cast<size_t>(step % stepCycle) * blocks;
        INT* blockFilled = columnFilled.data();
        for (size_t block = 0; block < blocks; ++block, blockFilled += blockColumns) {
            const INT blockStart = static_cast<INT>(block * blockColumns);
            for (unsigned int gained = masks[block]; gained != 0; gained &= gained - 1) {
                const unsigned int lane = static_cast<unsigned int>(__builtin_ctz(gained));
                const INT x = blockStart + static_cast<INT>(lane);
                const INT firstRow = blockFilled[lane]++;
                BitBlt(windowDC, x, firstRow, 1, 1, snapshotDC, x, firstRow, SRCCOPY);
            }
        }
    }
    SettleFractions(width, steps);
    return TRUE;
}
