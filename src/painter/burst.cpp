// A burst: a round cloud of single-pixel dots of one colour around a random
// centre, or a transparent one that lets the starting screen through.
#include <math.h>

#include "painter/arithmetic.h"
#include "painter/canvas.h"
#include "painter/random.h"
#include "settings/settings.h"

namespace {

// The painter works with at most this radius setting, either sign. Beyond it
// the 32-bit sums would wrap, and bursts with no dots could run for hours.
const INT radiusBound = 1000000;
// Inside a pass longer than this, input is looked for again after as many dots.
const INT dotsBetweenInputChecks = 1024;

INT BoundedRadius(INT setting) {
    if (setting > radiusBound) return radiusBound;
    if (setting < -radiusBound) return -radiusBound;
    return setting;
}

// Reduces a draw; a zero divisor takes no draw and gives 0.
INT DrawBelow(INT divisor) { return divisor != 0 ? DrawRandom() % divisor : 0; }

// A dot's direction and spread come from draws reduced to 36000 angles and
// 10000 spreads, so their sines, cosines and spread factors are worked out
// once, with the same arithmetic a dot would use, instead of for every dot.
const INT angleSteps = 36000;
const INT spreadSteps = 10000;
double angleCosine[angleSteps];
double angleSine[angleSteps];
double uniformSpreadFactor[spreadSteps];
double centreSpreadFactor[spreadSteps];
bool tablesMade = false;

void MakeTables() {
    for (INT a = 0; a < angleSteps; ++a) {
        const double angle = a * 3.14 * (1.0 / 18000);
        angleCosine[a] = cos(angle);
        angleSine[a] = sin(angle);
    }
    for (INT b = 0; b < spreadSteps; ++b) {
        const double spread = b * 0.0001;
        uniformSpreadFactor[b] = sqrt(spread);
        centreSpreadFactor[b] = spread * spread;
    }
    tablesMade = true;
}

// value % size, without a division for the values a cloud near the screen gives.
INT Wrap(INT value, INT size) {
    if (value >= 0 && value < size) return value;
    if (value >= size && value - size < size) return value - size;
    return value % size;
}

}  // namespace

void PaintBurst() {
    SaverCanvas.burstCounter = WrappingAdd(SaverCanvas.burstCounter, 1);
    const INT width = SaverCanvas.width;
    const INT height = SaverCanvas.height;
    const INT centreX = DrawBelow(width);
    const INT centreY = DrawBelow(height);
    const INT averageRadius = BoundedRadius(SaverSettings.averageRadius);
    const INT radius = WrappingAdd(DrawBelow(averageRadius), averageRadius / 2);
    const BOOL transparent = SaverSettings.transparentBursts && DrawRandom() % 10 == 5;
    COLORREF colour = 0;
    if (!transparent) {
        const INT red = DrawRandom() % 256;
        const INT green = DrawRandom() % 256;
        const INT blue = DrawRandom() % 256;
        colour = static_cast<COLORREF>(red + green * 0x100 + blue * 0x10000 + 0x02000000);
    }
    const INT passes = WrappingMultiply(SaverCanvas.densityFactor, radius) / 4;
    if (!tablesMade) MakeTables();
    const double* spreadFactor = SaverSettings.uniformSpread ? uniformSpreadFactor : centreSpreadFactor;

    for (INT pass = 0; pass < passes; ++pass) {
        if (InputPending()) return;
        for (INT dot = 0; dot < radius; ++dot) {
            if (dot != 0 && dot % dotsBetweenInputChecks == 0 && InputPending()) return;
            const INT angle = DrawRandom() % angleSteps;
            const double distance = radius * spreadFactor[DrawRandom() % spreadSteps];
            const INT offsetX = TruncateToInt(angleCosine[angle] * distance);
            const INT offsetY = TruncateToInt(angleSine[angle] * distance);
            const INT x = Wrap(WrappingAdd(WrappingAdd(offsetX, centreX), width), width);
            const INT y = Wrap(WrappingAdd(WrappingAdd(offsetY, centreY), height), height);
            if (transparent) {
                BitBlt(SaverCanvas.windowDC, x, y, 1, 1, SaverCanvas.snapshotDC, x, y, SRCCOPY);
            } else {
                SetPixelV(SaverCanvas.windowDC, x, y, colour);
            }
        }
    }
}
