// Where the host keeps the files that Windows keeps in its Windows directory.
#ifndef KESTROVA_PLATFORM_WINDOWS_DIRECTORY_H
#define KESTROVA_PLATFORM_WINDOWS_DIRECTORY_H

#include <string>

namespace platform {

// $KESTROVA_WINDIR when set and not empty; otherwise $XDG_CONFIG_HOME/kestrova
// when XDG_CONFIG_HOME is absolute; otherwise $HOME/.config/kestrova, with the
// account's home directory when HOME is unset or empty. It may not exist yet.
std::string WindowsDirectory();

// Whether a file name contains a directory separator ('/' or '\\', the latter
// not as the second byte of a code page 932 character).
bool HasDirectoryPart(const char* fileName);

// The host path of a profile file: a name with a directory part as given, with
// '\\' read as '/'; a bare name in the Windows directory. Empty for a null name.
std::string ProfilePath(const char* fileName);

}  // namespace platform

#endif
