// The text of a private-profile (INI) file, read and rewritten as bytes.
//
// Everything here is a pure function over the file's bytes, so that the
// parsing can be tested and fuzzed without files. The Win32 functions in
// profile.cpp add the file input and output.
//
// How the bytes are read, as the system reads them:
// - A line ends at LF, CR LF or a lone CR; the last line may have no line end.
//   A name or a value ends at a NUL byte, if it holds one. Each line is
//   taken without its leading and trailing blanks (space, tab); a line that
//   is then empty is dropped.
// - A file that starts with the UTF-8 byte-order mark is UTF-8 text; any
//   other file is code page 932 text. Names and values come in and go out in
//   code page 932, and are converted for a UTF-8 file.
// - A line that starts with '[' and has a ']' after it heads a section. Its
//   name runs to the last ']' of the line, without surrounding blanks, so
//   "[S] x]" names "S] x" and in "[S] ; note" the note is dropped. A '['
//   without a ']' heads nothing: the line is an ordinary one.
// - A line that starts with ';' is no comment: it is a key like any other
//   line, its name beginning with the ';' (";k=1" is the key ";k"). So a
//   note in a file is a key without a value, written back as it was read.
// - Any other line with a '=' is a key: the key is the text before the first
//   '=', the value the text after it, both without surrounding blanks. A line
//   with no '=' is a key without a value.
// - The lines before the first header form a section of the empty name.
// - Names are compared with only the single-byte ASCII letters folded to one
//   case; in code page 932 a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte
//   after it form one character, compared exactly, and the second byte may
//   be ']' without ending a section name.
// - Only the first section of a name is read or written; within it the first
//   key of a name counts.
//
// How a write rewrites the file: when the value changes, the whole file is
// written anew from what was read: each section as "[name]" (a section of the
// empty name without a header line), each key as "key=value" (a key without
// a value as its name alone), every line ending
// in CR LF; blank lines are gone. A value that is already stored leaves the
// file as it is, byte for byte.
#ifndef KESTROVA_PLATFORM_PROFILE_FILE_H
#define KESTROVA_PLATFORM_PROFILE_FILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_encoding.h"

namespace platform {

struct ProfileEntry {
    std::string name;
    std::optional<std::string> value;  // none for a line without '='
};

struct ProfileSection {
    std::string name;
    std::vector<ProfileEntry> entries;
};

// A file as read: its sections in file order, the first one the lines before
// any header (of the empty name, possibly empty itself). Names and values are
// in the file's own encoding.
struct ProfileDocument {
    bool utf8 = false;
    std::vector<ProfileSection> sections;
};

ProfileDocument ParseProfile(std::string_view bytes);
std::string SerializeProfile(const ProfileDocument& document);

// Whether two section or key names are the same name (in either encoding:
// a UTF-8 character never holds an ASCII byte).
bool ProfileNamesMatch(std::string_view a, std::string_view b);

// The value of a key in a section (names in code page 932; surrounding
// blanks do not count), in code page 932; nothing when the section or the
// key is missing or the key has no value.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key);

// What GetPrivateProfileIntA makes of a stored value; nothing when it gives
// the caller's default. The rule is written down at the definition.
std::optional<std::uint32_t> ProfileValueToUint(std::string_view value);

// The file's bytes with the key set to the value (names and value in code
// page 932): the first such key of the section is changed, or a key is added
// at the end of the section, or a section at the end of the file. The value
// is stored without its leading blanks. The text itself, unchanged, when the
// value is already stored. Nothing when the names or the value cannot be
// stored so as to read back: a line break in any of them, a '=' in the key or
// a key that would read as a section.
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                                           std::string_view value);

// A test seam for WritePrivateProfileStringA: makes its writes fail at a
// stage, as a full disk or a failing rename would, until set back to None.
enum class ProfileWriteFault { None, PartWritten, Rename };
void SetProfileWriteFault(ProfileWriteFault fault);

}  // namespace platform

#endif
