// The text of a private-profile (INI) file, read and rewritten as bytes.
//
// Everything here is a pure function over the file's bytes, so that the
// parsing can be tested and fuzzed without files. The Win32 functions in
// profile.cpp add the file input and output.
//
// How the bytes are read:
// - A line ends at LF, CR LF or a lone CR; the last line may have no line end.
//   NUL and every other byte are ordinary bytes within a line.
// - A UTF-8 byte-order mark at the very start is skipped for matching and
//   kept, like every byte that is not rewritten, on writing.
// - Blanks are space and tab. A line that is empty or blank is a blank line;
//   one whose first non-blank byte is ';' is a comment.
// - A line whose first non-blank byte is '[' starts a section; its name runs
//   to the first ']' (or, without one, to the line's end), and the rest of
//   the line is ignored.
// - Any other line with a '=' is a key line: the key is the text before the
//   first '=', the value the text after it, both without surrounding blanks.
//   A line with no '=' is kept but names no key.
// - Lines before the first section belong to no section.
// - Names are code page 932 text: a lead byte (0x81-0x9F, 0xE0-0xFC) and the
//   byte after it form one character, so a second byte equal to ']' does not
//   end a section name, and names match with only single-byte ASCII letters
//   folded to one case; every other byte, and both bytes of a double-byte
//   character, must be equal (so "\x83\x41" and "\x83\x61" stay different).
// - Only the first section of a name is read or written; a later one of the
//   same name is kept as it is. Within it, the first key of a name counts.
#ifndef KESTROVA_PLATFORM_PROFILE_FILE_H
#define KESTROVA_PLATFORM_PROFILE_FILE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text_encoding.h"

namespace platform {

enum class ProfileLineKind { Blank, Comment, Section, Key, Other };

// One line of a profile file, as offsets into the file's bytes.
struct ProfileLine {
    ProfileLineKind kind = ProfileLineKind::Blank;
    std::size_t begin = 0;  // first byte of the line (after a byte-order mark)
    std::size_t end = 0;    // first byte of the line end, or the file's size
    std::size_t next = 0;   // first byte of the next line, or the file's size
    std::size_t nameBegin = 0, nameEnd = 0;    // section or key name, no blanks
    std::size_t valueBegin = 0, valueEnd = 0;  // a key line's value, no blanks
};

// The line that starts at offset (0 for the first line, then each line's next).
ProfileLine ProfileLineAt(std::string_view text, std::size_t offset);

// Whether two section or key names are the same name.
bool ProfileNamesMatch(std::string_view a, std::string_view b);

// The value of a key in a section (names without surrounding blanks as well),
// or nothing when the section or the key is missing.
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

// A value as the system's string-to-integer conversion reads it; the rule is
// written down at the definition.
std::uint32_t ProfileValueToUint(std::string_view value);

// The file's bytes with the key set to the value: the first such key of the
// section is changed in place, or a new key line is added to the section, or
// a new section at the end of the file. New lines end in CR LF. Nothing when
// the names or the value cannot be stored so as to read back: a line break in
// any of them, a '=' in the key or a key that would read as a comment or a
// section, or a section name that would not end at its ']'.
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value);

// A test seam for WritePrivateProfileStringA: makes its writes fail at a
// stage, as a full disk or a failing rename would, until set back to None.
enum class ProfileWriteFault { None, PartWritten, Rename };
void SetProfileWriteFault(ProfileWriteFault fault);

}  // namespace platform

#endif
