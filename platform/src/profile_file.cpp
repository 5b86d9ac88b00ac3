#include "profile_file.h"

namespace platform {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view newLine = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

std::size_t SkipBlanks(std::string_view text, std::size_t from, std::size_t to) {
    while (from < to && IsBlank(text[from])) ++from;
    return from;
}

std::size_t TrimBlanksBack(std::string_view text, std::size_t from, std::size_t to) {
    while (to > from && IsBlank(text[to - 1])) --to;
    return to;
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t begin = SkipBlanks(text, 0, text.size());
    return text.substr(begin, TrimBlanksBack(text, begin, text.size()) - begin);
}

char FoldAsciiLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first ']' that is a character of its own rather than the second byte of
// a double-byte character; `to` when there is none.
std::size_t FindSectionClose(std::string_view text, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] == ']') return i;
        if (IsCp932LeadByte(static_cast<unsigned char>(text[i]))) ++i;
    }
    return to;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of(newLine) != std::string_view::npos;
}

std::string_view NameOf(std::string_view text, const ProfileLine& line) {
    return text.substr(line.nameBegin, line.nameEnd - line.nameBegin);
}

// Whether "[section]" and "key=value" read back as these names and this value.
bool CanStore(std::string_view section, std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (key.find('=') != std::string_view::npos) return false;
    if (!key.empty() && (key.front() == ';' || key.front() == '[')) return false;
    // A ']' inside the name, or a trailing lead byte that would take the closing ']' as its second byte.
    const std::string header = std::string(section) + "]";
    return FindSectionClose(header, 0, header.size()) == section.size();
}

}  // namespace


ProfileLine ProfileLineAt(std::string_view text, std::size_t offset) {
    ProfileLine line;
    line.begin = offset == 0 && text.substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : offset;
    line.end = line.begin;
    while (line.end < text.size() && !IsLineBreak(text[line.end])) ++line.end;
    line.next = line.end;
    if (line.next < text.size()) {
        if (text[line.next++] == '\r' && line.next < text.size() && text[line.next] == '\n') ++line.next;
    }

    const std::size_t first = SkipBlanks(text, line.begin, line.end);
    if (first == line.end) {
        line.kind = ProfileLineKind::Blank;
    } else if (text[first] == ';') {
        line.kind = ProfileLineKind::Comment;
    } else if (text[first] == '[') {
        line.kind = ProfileLineKind::Section;
        line.nameBegin = SkipBlanks(text, first + 1, line.end);
        line.nameEnd = TrimBlanksBack(text, line.nameBegin, FindSectionClose(text, line.nameBegin, line.end));
    } else {
        const std::size_t equals = text.find('=', first);
        if (equals >= line.end) {
            line.kind = ProfileLineKind::Other;
        } else {
            line.kind = ProfileLineKind::Key;
            line.nameBegin = first;
            line.nameEnd = TrimBlanksBack(text, first, equals);
            line.valueBegin = SkipBlanks(text, equals + 1, line.end);
            line.valueEnd = TrimBlanksBack(text, line.valueBegin, line.end);
        }
    }
    return line;
}

bool ProfileNamesMatch(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i]))) {
            // Both bytes of a double-byte character compare exactly.
            if (a[i] != b[i]) return false;
            if (++i < a.size() && a[i] != b[i]) return false;
        } else if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// Where the first section of a name, and in it the first key of a name, lie.
struct KeyPlace {
    std::optional<ProfileLine> section;
    std::optional<ProfileLine> key;
    // The line after which a new key goes: the section's last key (or other
    // non-blank, non-comment) line, else its header, so that blank lines and
    // comments that end the section stay before the next section.
    ProfileLine lastContent;
};

KeyPlace FindKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyPlace place;
    for (std::size_t offset = 0;;) {
        const ProfileLine line = ProfileLineAt(text, offset);
        if (line.kind == ProfileLineKind::Section) {
            if (place.section) break;
            if (ProfileNamesMatch(NameOf(text, line), section)) place.section = place.lastContent = line;
        } else if (place.section && (line.kind == ProfileLineKind::Key || line.kind == ProfileLineKind::Other)) {
            if (line.kind == ProfileLineKind::Key && ProfileNamesMatch(NameOf(text, line), key)) {
                place.key = line;
                break;
            }
            place.lastContent = line;
        }
        if (line.next >= text.size()) break;
        offset = line.next;  // always past offset: every line but the last has a line end
    }
    return place;
}

}  // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
    const KeyPlace place = FindKey(text, TrimBlanks(section), TrimBlanks(key));
    if (!place.key) return std::nullopt;
    return text.substr(place.key->valueBegin, place.key->valueEnd - place.key->valueBegin);
}

// The conversion, base 0: blanks (space, tab) are skipped; then one optional
// '+' or '-'; then "0x" selects base 16, "0o" base 8 and "0b" base 2 (in
// either case), any other start base 10, so "010" is ten; then come the
// digits of that base, up to the first byte that is not one. The number is
// accumulated modulo 2^32 and a '-' negates it modulo 2^32, so "-1" gives
// 4294967295 and "4294967297" gives 1. No digits at all gives 0.
std::uint32_t ProfileValueToUint(std::string_view value) {
    std::size_t i = SkipBlanks(value, 0, value.size());
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';

    std::uint32_t base = 10;
    if (i + 1 < value.size() && value[i] == '0') {
        switch (FoldAsciiLetter(value[i + 1])) {
            case 'x': base = 16; break;
            case 'o': base = 8; break;
            case 'b': base = 2; break;
            default: break;
        }
        if (base != 10) i += 2;
    }

    std::uint32_t number = 0;
    for (; i < value.size(); ++i) {
        const char c = FoldAsciiLetter(value[i]);
        std::uint32_t digit = base;
        if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'z') digit = static_cast<std::uint32_t>(c - 'a' + 10);
        if (digit >= base) break;
        number = number * base + digit;  // unsigned: wraps modulo 2^32
    }
    return negative ? 0u - number : number;
}

std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section,
                                           std::string_view key, std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    if (!CanStore(section, key, value)) return std::nullopt;

    const KeyPlace place = FindKey(text, section, key);
    std::string result(text);
    if (place.key) {
        // Only the value's bytes change: the key's spelling, the blanks and the line end stay.
        result.replace(place.key->valueBegin, place.key->valueEnd - place.key->valueBegin, value);
        return result;
    }

    std::string keyLine = std::string(key) + "=" + std::string(value) + std::string(newLine);
    if (place.section) {
        const ProfileLine& after = place.lastContent;
        // The section's last line may be the file's last, without a line end.
        if (after.next == after.end) keyLine.insert(0, newLine);
        result.insert(after.next, keyLine);
        return result;
    }

    const std::size_t contentBegin = ProfileLineAt(text, 0).begin;
    if (text.size() > contentBegin && !IsLineBreak(text.back())) result += newLine;
    result += "[" + std::string(section) + "]" + std::string(newLine) + keyLine;
    return result;
}

}  // namespace platform
