// The one cache of the platform's drawing: the two device contexts of the
// last BitBlt, with copies of their surfaces, so that a one-pixel copy
// between them, as the saver's wash and transparent dots make millions of,
// finds both surfaces with two compares instead of two lookups.
//
// What it saves, without it and with it side by side (medians of Google
// Benchmark runs taken in turns, RelWithDebInfo): a 1x1 BitBlt from memory
// to a 1920x1080 window 13-16 ns and 5-7 ns (platform_bench); a whole wash
// of the Linux saver at 1920x1080 on its X11 display 53-64 ms and 30-42 ms,
// on the headless display of the tests and the recorder 58-62 ms and
// 26-35 ms (x11_display_bench Wash). The surface lookups of SetPixelV and of
// other copies are not cached: a cache there measured no gain.
#ifndef KESTROVA_PLATFORM_COPY_CACHE_H
#define KESTROVA_PLATFORM_COPY_CACHE_H

#include <windows.h>

#include "gdi_surface.h"

namespace platform {

class CopyCache {
public:
    struct Pair {
        HDC destinationDc = nullptr;  // null: nothing kept
        HDC sourceDc = nullptr;
        Surface destination;
        Surface source;
    };

    // The pair kept for a copy between these two contexts; null when it is not theirs.
    const Pair* Find(HDC destinationDc, HDC sourceDc) const {
        return destinationDc && pair_.destinationDc == destinationDc && pair_.sourceDc == sourceDc ? &pair_ : nullptr;
    }
    void Keep(HDC destinationDc, const Surface& destination, HDC sourceDc, const Surface& source) {
        pair_ = Pair{destinationDc, sourceDc, destination, source};
    }
    // Forgets the pair. Everything that changes or removes a device
    // context's surface calls this; handles are never reused, so nothing
    // else can make the pair stale.
    void Invalidate() { pair_ = Pair{}; }

private:
    Pair pair_;
};

}  // namespace platform

#endif
