// A 64-bit counter stepped by an odd constant, each step mixed by two
// multiplying rounds into an output that every 64-bit value is once in 2^64
// steps; its top and bottom halves, less a bit each, make two draws. A step
// depends on the last only through one addition, so a run of draws goes at
// the pace of the mixing rather than of a chain. The C runtime's rand
// yields only 15 bits on Windows.
#include "painter/random.h"

namespace {

const uint64_t counterStep = 0x9E3779B97F4A7C15ull;

uint64_t randomCounter = 0;
INT spareDraw = -1;  // the second draw of the last output, until it is taken; -1: none

uint64_t MixedOutput(uint64_t counter) {
    uint64_t mixed = (counter ^ (counter >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    return mixed ^ (mixed >> 31);
}

INT HighDraw(uint64_t output) { return static_cast<INT>(output >> 33); }
INT LowDraw(uint64_t output) { return static_cast<INT>(static_cast<uint32_t>(output) >> 1); }

}  // namespace

INT (*randomSource)() = nullptr;

void SeedRandom(unsigned int seed) {
    // Neighbouring seconds start far apart on the counter.
    randomCounter = (static_cast<uint64_t>(seed) + counterStep) * 0xBF58476D1CE4E5B9ull;
    spareDraw = -1;
}

void ResetRandom() {
    randomCounter = 0;
    spareDraw = -1;
    randomSource = nullptr;
}

INT NextRandom() {
    if (spareDraw >= 0) {
        const INT draw = spareDraw;
        spareDraw = -1;
        return draw;
    }
    const uint64_t output = MixedOutput(randomCounter += counterStep);
    spareDraw = LowDraw(output);
    return HighDraw(output);
}

void DrawRandoms(INT* draws, INT count) {
    if (randomSource) {
        for (INT i = 0; i < count; ++i) draws[i] = DrawRandom();  // a script may end itself
        return;
    }
    INT i = 0;
    if (count > 0 && spareDraw >= 0) draws[i++] = NextRandom();
    uint64_t counter = randomCounter;
    for (; i + 1 < count; i += 2) {
        const uint64_t output = MixedOutput(counter += counterStep);
        draws[i] = HighDraw(output);
        draws[i + 1] = LowDraw(output);
    }
    randomCounter = counter;
    if (i < count) draws[i] = NextRandom();
}
