// GetPrivateProfileIntA and WritePrivateProfileStringA on real files.
//
// A write never leaves a half-written file behind: the new bytes go to a
// temporary file beside the old one, are synced, and are renamed over it.
// A write that changes a value rewrites the whole file as the system does;
// one that changes nothing leaves it as it was (see profile_file.h).
#include <windows.h>

#include "call_record.h"
#include "profile_file.h"
#include "profile_overrides.h"
#include "windows_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

std::atomic<ProfileWriteFault> writeFault{ProfileWriteFault::None};

std::string Shown(const char* text) { return text ? text : "(null)"; }

class FileDescriptor {
public:
    explicit FileDescriptor(int opened = -1) : fd(opened) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int Get() const { return fd; }
    void Reset(int opened) {
        Close();
        fd = opened;
    }
    bool Close() {
        if (fd < 0) return true;
        const bool closed = close(fd) == 0;
        fd = -1;
        return closed;
    }

private:
    int fd;
};

struct ProfileFile {
    bool exists = false;
    std::string bytes;
    struct stat status {};
};

// The file's bytes and status (exists false when it is missing), or nothing
// when it exists but cannot be read: a directory, say.
std::optional<ProfileFile> ReadFile(const std::string& path) {
    ProfileFile file;
    FileDescriptor input(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.Get() < 0) {
        if (errno == ENOENT) return file;
        return std::nullopt;
    }
    if (fstat(input.Get(), &file.status) != 0 || !S_ISREG(file.status.st_mode)) return std::nullopt;
    file.exists = true;
    file.bytes.reserve(static_cast<std::size_t>(file.status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(input.Get(), buffer, sizeof buffer);
        if (count == 0) return file;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        file.bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    if (writeFault == ProfileWriteFault::PartWritten) {
        bytes = bytes.substr(0, bytes.size() / 2);
    }
    while (!bytes.empty()) {
        const ssize_t count = write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    if (writeFault == ProfileWriteFault::PartWritten) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Like mkdir -p: every missing directory of the path, with the umask's bits.
bool MakeDirectories(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
    const std::string parent = DirectoryOf(path);
    if (parent != path && !MakeDirectories(parent)) return false;
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// A file of a unique name beside the target, removed unless renamed over it.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        const std::size_t slash = target.rfind('/');
        const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && file.Get() < 0; ++attempt) {
            path = directory + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++) + ".tmp";
            // 0666 less the umask, as for any new file; an old file's bits are copied afterwards.
            file.Reset(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file.Get() < 0 && errno != EEXIST) break;
        }
        if (file.Get() < 0) path.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        file.Close();
        if (!path.empty()) unlink(path.c_str());
    }

    int Get() const { return file.Get(); }

    bool ReplaceFile(const std::string& target) {
        if (!file.Close()) return false;
        if (writeFault == ProfileWriteFault::Rename) return false;
        if (rename(path.c_str(), target.c_str()) != 0) return false;
        path.clear();
        return true;
    }

private:
    FileDescriptor file;
    std::string path;
};

// The file that a write replaces: a symbolic link's target, so that a linked
// profile file stays linked.
std::string ResolveTarget(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool WriteProfileValue(const char* section, const char* key, const char* value, const char* fileName) {
    const std::string target = ResolveTarget(ProfilePath(fileName));
    const std::optional<ProfileFile> existing = ReadFile(target);
    if (!existing) return false;
    // As Windows does with a read-only attribute: a file that its owner may not write is not written.
    if (existing->exists && (existing->status.st_mode & S_IWUSR) == 0) return false;

    const std::optional<std::string> bytes = SetProfileValue(existing->bytes, section, key, value);
    if (!bytes) return false;
    if (existing->exists && *bytes == existing->bytes) return true;  // already stored: the file stays as it is

    const std::string directory = DirectoryOf(target);
    if (!existing->exists && !HasDirectoryPart(fileName) && !MakeDirectories(directory)) return false;

    TemporaryFile temporary(target);
    if (temporary.Get() < 0) return false;
    if (existing->exists) {
        // Owner first: changing it may clear the set-user-ID bits that fchmod then restores.
        if (existing->status.st_uid != geteuid() || existing->status.st_gid != getegid()) {
            (void)fchown(temporary.Get(), existing->status.st_uid, existing->status.st_gid);
        }
        if (fchmod(temporary.Get(), existing->status.st_mode & 07777) != 0) return false;
    }
    if (!WriteAll(temporary.Get(), *bytes) || fsync(temporary.Get()) != 0) return false;
    if (!temporary.ReplaceFile(target)) return false;

    // Makes the rename itself durable; the new file is complete either way.
    FileDescriptor folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) (void)fsync(folder.Get());
    return true;
}

struct ProfileOverride {
    std::string path;
    std::string section;
    std::string key;
    uint32_t value;
};
std::vector<ProfileOverride> overrides;

}  // namespace

void OverrideProfileInt(const std::string& fileName, const std::string& section, const std::string& key,
                        uint32_t value) {
    const std::string path = ProfilePath(fileName.c_str());
    for (ProfileOverride& existing : overrides) {
        if (existing.path == path && ProfileNamesMatch(existing.section, section) &&
            ProfileNamesMatch(existing.key, key)) {
            existing.value = value;
            return;
        }
    }
    overrides.push_back({path, section, key, value});
}

void ClearProfileOverrides() { overrides.clear(); }

std::optional<uint32_t> ProfileIntOverride(const char* fileName, const char* section, const char* key) {
    if (overrides.empty()) return std::nullopt;
    const std::string path = ProfilePath(fileName);
    for (const ProfileOverride& entry : overrides)
        if (entry.path == path && ProfileNamesMatch(entry.section, section) && ProfileNamesMatch(entry.key, key))
            return entry.value;
    return std::nullopt;
}

void SetProfileWriteFault(ProfileWriteFault fault) { writeFault = fault; }

}  // namespace platform

extern "C" UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    platform::RecordCall([&] {
        return "GetPrivateProfileIntA(" + platform::Shown(section) + "," + platform::Shown(key) + "," +
               std::to_string(defaultValue) + "," + platform::Shown(fileName) + ")";
    });
    const UINT fallback = static_cast<UINT>(defaultValue);
    if (!section || !key || !fileName || !*fileName) return fallback;
    if (const auto overridden = platform::ProfileIntOverride(fileName, section, key)) return *overridden;

    const auto file = platform::ReadFile(platform::ProfilePath(fileName));
    if (!file) return fallback;
    const auto value = platform::FindProfileValue(file->bytes, section, key);
    const auto number = value ? platform::ProfileValueToUint(*value) : std::nullopt;
    return number ? *number : fallback;
}

// A null key (delete the section) or a null value (delete the key) is not
// supported: the program never asks for it, so the file is left untouched.
extern "C" BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    platform::RecordCall([&] {
        return "WritePrivateProfileStringA(" + platform::Shown(section) + "," + platform::Shown(key) + "," +
               platform::Shown(value) + "," + platform::Shown(fileName) + ")";
    });
    if (!section || !key || !value || !fileName || !*fileName) return FALSE;
    return platform::WriteProfileValue(section, key, value, fileName) ? TRUE : FALSE;
}
