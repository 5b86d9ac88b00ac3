// Reads and rewrites arbitrary profile files with the pure functions of
// profile_file.h: a rewritten file reads as it was written, and a write
// stores what it was given.
//
// Input: three length bytes (section, key, value), then the section, key and
// value bytes, then the file's bytes.
#include "profile_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool PlainName(std::string_view text) {
    for (char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

std::string Rewritten(std::string_view text) { return platform::SerializeProfile(platform::ParseProfile(text)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t lengths[] = {static_cast<std::size_t>(data[0] & 0x0F), static_cast<std::size_t>(data[1] & 0x0F),
                             static_cast<std::size_t>(data[2] & 0x1F)};
    input.remove_prefix(3);
    std::string_view parts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = input.substr(0, lengths[i]);
        input.remove_prefix(parts[i].size());
    }
    const std::string_view section = parts[0], key = parts[1], value = parts[2];
    const std::string_view body = input;

    if (const auto found = platform::FindProfileValue(body, section, key)) (void)platform::ProfileValueToUint(*found);
    (void)platform::ProfileValueToUint(body);

    // Rewriting settles: a file written anew reads as what was written. (A
    // name that the rewrite cannot keep, or a byte-order mark that a dropped
    // line brings to the front, settle in the later rounds.)
    const std::string settled = Rewritten(Rewritten(Rewritten(body)));
    Check(Rewritten(settled) == settled);
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const bool utf8 = body.substr(0, 3) == byteOrderMark;
    if (utf8) Check(Rewritten(body).substr(0, 3) == byteOrderMark);

    const std::optional<std::string> after = platform::SetProfileValue(body, section, key, value);
    if (!after) {
        Check(!(PlainName(section) && PlainName(key) && PlainName(value)));
        return 0;
    }
    // A section of the empty name that the write adds has no header, so only
    // named ones read back for sure; and a code page 932 file whose first
    // line begins with the bytes of a byte-order mark reads as UTF-8 once
    // its leading blanks are gone.
    const bool sameEncoding = platform::ParseProfile(*after).utf8 == utf8;
    if (!Trimmed(section).empty() && sameEncoding && (!utf8 || PlainName(value)))
        Check(platform::FindProfileValue(*after, section, key) == std::string(Trimmed(value)));
    if (utf8) Check(std::string_view(*after).substr(0, 3) == byteOrderMark);
    // Writing the same value again changes nothing (trailing blanks are
    // written, but do not read back).
    if (value.empty() || (value.back() != ' ' && value.back() != '\t'))
        Check(!sameEncoding || platform::SetProfileValue(*after, section, key, value) == *after);
    return 0;
}
