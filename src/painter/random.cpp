// A 64-bit xorshift generator with a multiplying output step; its top 31
// bits make a draw. The C runtime's rand yields only 15 bits on Windows.
#include "painter/random.h"

#include <stdint.h>

namespace {

uint64_t randomState = 0x9E3779B97F4A7C15ull;

}  // namespace

INT (*randomSource)() = NextRandom;

void SeedRandom(unsigned int seed) {
    // Spread the seed's bits so that neighbouring seconds start far apart;
    // the state must never be zero.
    uint64_t mixed = (static_cast<uint64_t>(seed) + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    mixed ^= mixed >> 31;
    randomState = mixed ? mixed : 0x9E3779B97F4A7C15ull;
}

INT NextRandom() {
    randomState ^= randomState >> 12;
    randomState ^= randomState << 25;
    randomState ^= randomState >> 27;
    return static_cast<INT>((randomState * 0x2545F4914F6CDD1Dull) >> 33);
}
