// X key symbols as the Windows virtual-key codes that key messages carry.
#ifndef KESTROVA_PLATFORM_X11_KEYS_H
#define KESTROVA_PLATFORM_X11_KEYS_H

#include <windows.h>

namespace platform {

// The virtual key of an X key symbol (the key's unshifted symbol, as
// XLookupKeysym gives it with index 0). A key the table does not know is
// still a key: it comes as 0xFF, the code for a key without a virtual key.
UINT VirtualKeyForKeysym(unsigned long keysym);

}  // namespace platform

#endif
