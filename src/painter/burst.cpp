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

    for (INT pass = 0; pass < passes; ++pass) {
        if (InputPending()) return;
        for (INT dot = 0; dot < radius; ++dot) {
            if (dot != 0 && dot % dotsBetweenInputChecks == 0 && InputPending()) return;
            const double angle = (DrawRandom() % 36000) * 3.14 * (1.0 / 18000);
            double spread = (DrawRandom() % 10000) * 0.0001;
            spread = SaverSettings.uniformSpread ? sqrt(spread) : spread * spread;
            const double distance = radius * spread;
            const INT x = WrappingAdd(WrappingAdd(TruncateToInt(cos(angle) * distance), centreX), width) % width;
            const INT y = WrappingAdd(WrappingAdd(TruncateToInt(sin(angle) * distance), centreY), height) % height;
            if (transparent) {
                BitBlt(SaverCanvas.windowDC, x, y, 1, 1, SaverCanvas.snapshotDC, x, y, SRCCOPY);
            } else {
                SetPixelV(SaverCanvas.windowDC, x, y, colour);
            }
        }
    }
}
