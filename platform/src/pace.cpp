/*
 * Picks the drawing-call costs from an environment variable, read afresh on each call.
 */
#include "pace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

std::optional<win32test::CallCosts> PaceFromEnvironment() {
    const char* choice = std::getenv("KESTROVA_PACE");
    // Unset and empty both mean windows; matching is case-sensitive, so "Windows" reaches the
    // error exit.
    if (!choice || !*choice || std::strcmp(choice, "windows") == 0) return win32test::kWineCallCosts;
    if (std::strcmp(choice, "native") == 0) return std::nullopt;
    std::fprintf(stderr, "kestrova: KESTROVA_PACE=%s: the paces are windows and native\n", choice);
    std::exit(1);
}

}  // namespace platform
