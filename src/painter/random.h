// The painter's random numbers: one process-wide generator whose draws are
// uniform over 0 to 2147483647 (31 bits), seeded once per saver run.
#ifndef KESTROVA_RANDOM_H
#define KESTROVA_RANDOM_H

#include <windows.h>

#include <stdint.h>

void SeedRandom(unsigned int seed);
// The generator unseeded and no script, as at load.
void ResetRandom();
// The generator's next draw.
INT NextRandom();

// Where every draw of the painter comes from: the generator, unless a test
// has put a script of its own values here.
extern INT (*randomSource)();
inline INT DrawRandom() { return randomSource ? randomSource() : NextRandom(); }
// The next count draws, in order, as many calls of DrawRandom would give.
void DrawRandoms(INT* draws, INT count);

#endif
