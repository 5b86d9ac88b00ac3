// A burst: a round cloud of single-pixel dots of one colour around a random
// centre, or a transparent one that lets the starting screen through.
#include <math.h>

#include "painter/arithmetic.h"
#include "painter/canvas.h"
#include "painter/random.h"
#include "settings/settings.h"

namespace {

// Inside a pass longer than this, input is looked for again after as many dots.
const INT dotsBetweenInputChecks = 1024;

// The painter works with a radius setting of at most the screen's diagonal,
// either sign: a disc of that radius reaches every pixel from any centre,
// with the wrap-around, so a larger one only makes a longer burst. Beyond
// it, a burst of a stored value in the millions would paint for days.
INT BoundedRadius(INT setting, INT width, INT height) {
    const INT bound = static_cast<INT>(sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height));
    if (setting > bound) return bound;
    if (setting < -bound) return -bound;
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

// (position + size) % size, the wrap-around of a dot's position, with no
// division for a dot on the screen or at most a screen off its left or top.
INT Wrap(INT position, INT size) {
    if (static_cast<UINT>(position) < static_cast<UINT>(size)) return position;
    const INT shifted = WrappingAdd(position, size);
    if (static_cast<UINT>(shifted) < static_cast<UINT>(size)) return shifted;
    return size > 0 ? shifted % size : shifted;
}

}  // namespace

void PaintBurst() {
    SaverCanvas.burstCounter = WrappingAdd(SaverCanvas.burstCounter, 1);
    const INT width = SaverCanvas.width;
    const INT height = SaverCanvas.height;
    const INT centreX = DrawBelow(width);
    const INT centreY = DrawBelow(height);
    const INT averageRadius = BoundedRadius(SaverSettings.averageRadius, width, height);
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
    const double scale = radius;
    const HDC windowDC = SaverCanvas.windowDC, snapshotDC = SaverCanvas.snapshotDC;

    // A stretch's draws, two a dot, angle first; each pair then becomes the
    // dot's position, so that the loop that works out positions makes no
    // call and the loop that draws does nothing else.
    INT stretchDots[2 * dotsBetweenInputChecks];

    for (INT pass = 0; pass < passes; ++pass) {
        if (InputPending()) return;
        for (INT dot = 0; dot < radius;) {
            if (dot != 0 && InputPending()) return;
            const INT stretch = radius - dot > dotsBetweenInputChecks ? dotsBetweenInputChecks : radius - dot;
            DrawRandoms(stretchDots, 2 * stretch);
            for (INT i = 0; i < 2 * stretch; i += 2) {
                // Draws are never negative, so reducing them unsigned is the
                // same and cheaper.
                const UINT angle = static_cast<UINT>(stretchDots[i]) % angleSteps;
                const double distance = scale * spreadFactor[static_cast<UINT>(stretchDots[i + 1]) % spreadSteps];
                // An offset is below R, which the bound keeps to a few
                // diagonals of the screen, so it is an INT as it stands.
                const INT offsetX = static_cast<INT>(angleCosine[angle] * distance);
                const INT offsetY = static_cast<INT>(angleSine[angle] * distance);
                stretchDots[i] = Wrap(WrappingAdd(offsetX, centreX), width);
                stretchDots[i + 1] = Wrap(WrappingAdd(offsetY, centreY), height);
            }
            if (transparent) {
                for (INT i = 0; i < 2 * stretch; i += 2) {
                    const INT x = stretchDots[i], y = stretchDots[i + 1];
                    BitBlt(windowDC, x, y, 1, 1, snapshotDC, x, y, SRCCOPY);
                }
            } else {
                for (INT i = 0; i < 2 * stretch; i += 2)
                    SetPixelV(windowDC, stretchDots[i], stretchDots[i + 1], colour);
            }
            dot += stretch;
        }
    }
}
