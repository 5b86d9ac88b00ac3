// Values that GetPrivateProfileIntA gives for this process in place of what a
// profile file holds: the saver's settings given on the command line for one
// run. The file is neither read for them nor written.
#ifndef KESTROVA_PLATFORM_PROFILE_OVERRIDES_H
#define KESTROVA_PLATFORM_PROFILE_OVERRIDES_H

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The file is named as the program names it; names compare as in the file.
void OverrideProfileInt(const std::string& fileName, const std::string& section, const std::string& key,
                        uint32_t value);
void ClearProfileOverrides();
std::optional<uint32_t> ProfileIntOverride(const char* fileName, const char* section, const char* key);

}  // namespace platform

#endif
