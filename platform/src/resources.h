// The program's resources as the rest of the platform sees them: found by
// numeric type and identifier in the RES bytes that are in use (the ones
// embedded in the executable, unless a test chose others).
#ifndef KESTROVA_PLATFORM_RESOURCES_H
#define KESTROVA_PLATFORM_RESOURCES_H

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// Resource types by their numbers in the Win32 interface.
constexpr uint16_t kIconResource = 3;
constexpr uint16_t kDialogResource = 5;
constexpr uint16_t kStringResource = 6;
constexpr uint16_t kIconGroupResource = 14;

// Back to the program's own resources; loaded icons of other resources are forgotten.
void ResetResources();

// The program's module is named by its instance handle or by null.
HINSTANCE ProgramInstance();
bool IsProgramInstance(HINSTANCE instance);

// A copy of a resource's data, language-neutral preferred, else any language.
std::optional<std::vector<uint8_t>> FindResourceBytes(uint16_t type, uint16_t id);

// The image behind an icon that LoadIconA returned.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0;
};
bool DescribeIcon(HICON icon, IconImage& image);

}  // namespace platform

#endif
