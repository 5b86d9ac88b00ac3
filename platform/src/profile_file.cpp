#include "profile_file.h"

#include "ascii.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNewLine = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A name or value ends at a NUL byte, as a string of the system does.
std::string_view UpToNul(std::string_view text) { return TrimBlanks(text.substr(0, text.find('\0'))); }

std::string_view TrimLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

// The last ']' that is a character of its own rather than the second byte of
// a double-byte character of code page 932; npos when there is none.
std::size_t FindLastSectionClose(std::string_view line, bool utf8) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ']') found = i;
        else if (!utf8 && IsCp932LeadByte(static_cast<unsigned char>(line[i]))) ++i;
    }
    return found;
}

// A name cut at a NUL may end in the first byte of a double-byte character,
// which written back as "[name]" would take the ']' as its second byte.
std::string_view WithoutTrailingLeadByte(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (IsCp932LeadByte(static_cast<unsigned char>(name[i])) && ++i == name.size()) return name.substr(0, i - 1);
    return name;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of(kNewLine) != std::string_view::npos; }

// Whether "[section]" and "key=value" read back as these names and this value.
bool CanStore(std::string_view section, std::string_view key, std::string_view value, bool utf8) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    for (std::string_view text : {section, key, value})
        if (text.find('\0') != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos) return false;
    if (!key.empty() && key.front() == '[') return false;
    // A trailing lead byte would take the closing ']' as its second byte.
    const std::string header = "[" + std::string(section) + "]";
    return FindLastSectionClose(header, utf8) == header.size() - 1;
}

// Names and values as the file holds them.
std::string InFileEncoding(const ProfileDocument& document, std::string_view text) {
    return document.utf8 ? Cp932ToUtf8(text) : std::string(text);
}

ProfileSection* FindSection(ProfileDocument& document, std::string_view name) {
    for (auto& section : document.sections)
        if (ProfileNamesMatch(section.name, name)) return &section;
    return nullptr;
}

ProfileEntry* FindKey(ProfileSection& section, std::string_view name) {
    for (auto& entry : section.entries)
        if (ProfileNamesMatch(entry.name, name)) return &entry;
    return nullptr;
}

}  // namespace

ProfileDocument ParseProfile(std::string_view text) {
    ProfileDocument document;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        document.utf8 = true;
        text.remove_prefix(kByteOrderMark.size());
    }
    document.sections.emplace_back();
    for (std::size_t offset = 0; offset < text.size();) {
        std::size_t end = offset;
        while (end < text.size() && !IsLineBreak(text[end])) ++end;
        const std::string_view line = TrimBlanks(text.substr(offset, end - offset));
        offset = end;
        if (offset < text.size() && text[offset++] == '\r' && offset < text.size() && text[offset] == '\n') ++offset;

        if (line.empty()) continue;
        if (line.front() == '[') {
            const std::size_t close = FindLastSectionClose(line, document.utf8);
            if (close != std::string_view::npos) {
                std::string_view name = UpToNul(line.substr(1, close - 1));
                if (!document.utf8) name = WithoutTrailingLeadByte(name);
                document.sections.push_back(ProfileSection{std::string(name), {}});
                continue;
            }
        }
        ProfileEntry entry;
        if (UpToNul(line).empty()) continue;  // nothing before a NUL: as good as blank
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            entry.name = UpToNul(line.substr(0, equals));
            entry.value = std::string(UpToNul(line.substr(equals + 1)));
        } else {
            entry.name = UpToNul(line);
        }
        document.sections.back().entries.push_back(std::move(entry));
    }
    return document;
}

std::string SerializeProfile(const ProfileDocument& document) {
    std::string text = document.utf8 ? std::string(kByteOrderMark) : std::string();
    for (const auto& section : document.sections) {
        if (!section.name.empty()) text += "[" + section.name + "]" + std::string(kNewLine);
        for (const auto& entry : section.entries) {
            text += entry.name;
            if (entry.value) text += "=" + *entry.value;
            text += kNewLine;
        }
    }
    return text;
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

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section, std::string_view key) {
    ProfileDocument document = ParseProfile(text);
    ProfileSection* found = FindSection(document, InFileEncoding(document, TrimBlanks(section)));
    ProfileEntry* entry = found ? FindKey(*found, InFileEncoding(document, TrimBlanks(key))) : nullptr;
    if (!entry || !entry->value) return std::nullopt;
    return document.utf8 ? Utf8ToCp932(*entry->value) : *entry->value;
}

// The value as the integer read sees it: a value in double or in single
// quotes loses them, and only its first 28 bytes count; any other value
// counts with its first 29 bytes. An empty value gives the default. Then the
// conversion: blanks (space, tab) are skipped; then one optional '+' or '-';
// then "0x" selects base 16, "0o" base 8 and "0b" base 2 (in lower case only:
// "0X10" is 0), any other start base 10, so "010" is ten; then come the
// digits of that base, up to the first byte that is not one. The number is
// accumulated modulo 2^32 and a '-' negates it modulo 2^32, so "-1" gives
// 4294967295 and "4294967297" gives 1. No digits at all gives 0.
std::optional<std::uint32_t> ProfileValueToUint(std::string_view value) {
    constexpr std::size_t kCounted = 29;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2).substr(0, kCounted - 1);
    } else {
        value = value.substr(0, kCounted);
    }
    if (value.empty()) return std::nullopt;

    std::size_t i = 0;
    while (i < value.size() && IsBlank(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';

    std::uint32_t base = 10;
    if (i + 1 < value.size() && value[i] == '0') {
        switch (value[i + 1]) {
            case 'x':
                base = 16;
                break;
            case 'o':
                base = 8;
                break;
            case 'b':
                base = 2;
                break;
            default:
                break;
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

std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                                           std::string_view value) {
    section = TrimBlanks(section);
    key = TrimBlanks(key);
    value = TrimLeadingBlanks(value);
    ProfileDocument document = ParseProfile(text);
    if (!CanStore(section, key, value, document.utf8)) return std::nullopt;
    const std::string sectionName = InFileEncoding(document, section);
    const std::string keyName = InFileEncoding(document, key);
    const std::string stored = InFileEncoding(document, value);

    ProfileSection* place = FindSection(document, sectionName);
    if (!place) place = &document.sections.emplace_back(ProfileSection{sectionName, {}});
    if (ProfileEntry* entry = FindKey(*place, keyName)) {
        if (entry->value == stored) return std::string(text);
        entry->value = stored;
    } else {
        place->entries.push_back(ProfileEntry{keyName, stored});
    }
    return SerializeProfile(document);
}

}  // namespace platform
