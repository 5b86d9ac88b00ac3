/*
 * Finds the host directory that takes the place of the Windows directory and turns file names
 * written the Windows way into host paths. The environment is read anew on each call, nothing is
 * cached, and no directory is created or checked. ProfilePath sends bare names through
 * WindowsDirectory and leaves the place of the others to the caller.
 */
#include "windows_directory.h"

#include "profile_file.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeDirectory() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // With HOME unset or empty the account database gives the directory; "." is the last resort,
    // so the result is not empty.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir) home = account->pw_dir;
    return home.empty() ? "." : home;
}

std::string JoinPath(std::string directory, const std::string& name) {
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + name;
}

// Calls visit(index, isSeparator) for each character's first byte, stepping
// over the second byte of double-byte characters, which may equal '\\'.
template <typename Visit>
void ForEachCharacter(const std::string& name, Visit visit) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        visit(i, name[i] == '/' || name[i] == '\\');
        if (IsCp932LeadByte(static_cast<unsigned char>(name[i]))) ++i;
    }
}

}  // namespace

std::string WindowsDirectory() {
    if (std::string windir = Environment("KESTROVA_WINDIR"); !windir.empty()) return windir;
    if (std::string config = Environment("XDG_CONFIG_HOME"); !config.empty() && config.front() == '/') {
        return JoinPath(config, "kestrova");
    }
    return JoinPath(HomeDirectory(), ".config/kestrova");
}

bool HasDirectoryPart(const char* fileName) {
    if (!fileName) return false;
    bool found = false;
    ForEachCharacter(fileName, [&](std::size_t, bool isSeparator) { found = found || isSeparator; });
    return found;
}

std::string ProfilePath(const char* fileName) {
    if (!fileName) return "";
    std::string path = fileName;
    if (!HasDirectoryPart(fileName)) return JoinPath(WindowsDirectory(), path);
    // One byte replaces one byte, so the length holds and path can change while it is being
    // walked: "A\B.INI" becomes "A/B.INI".
    ForEachCharacter(path, [&](std::size_t i, bool isSeparator) {
        if (isSeparator) path[i] = '/';
    });
    return path;
}

}  // namespace platform
