// Reads and rewrites arbitrary profile files with the pure functions of
// profile_file.h, and checks that a write changes nothing but its own key.
//
// Input: three length bytes (section, key, value), then the section, key and
// value bytes, then the file's bytes.
#include "profile_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using platform::ProfileLine;
using platform::ProfileLineKind;

struct Line {
    std::string_view content, end;
    bool operator==(const Line& other) const { return content == other.content && end == other.end; }
};

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<Line> Lines(std::string_view text) {
    std::vector<Line> lines;
    for (std::size_t offset = 0;;) {
        const ProfileLine line = platform::ProfileLineAt(text, offset);
        if (line.begin < text.size()) {
            lines.push_back({text.substr(line.begin, line.end - line.begin), text.substr(line.end, line.next - line.end)});
        }
        if (line.next >= text.size()) return lines;
        Check(line.next > offset);
        offset = line.next;
    }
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

// The rewrite is one splice of whole lines: a line changed in place with its
// line end kept, or new lines put in one place (after a last line that gains
// a CR LF when it had no line end).
void CheckOtherLinesKept(std::string_view before, std::string_view after) {
    const std::vector<Line> a = Lines(before), b = Lines(after);
    Check(b.size() >= a.size());
    std::size_t d = 0;
    while (d < a.size() && a[d] == b[d]) ++d;
    const std::size_t added = b.size() - a.size();
    if (added == 0) {
        if (d == a.size()) return;
        Check(a[d].end == b[d].end);
        for (std::size_t i = d + 1; i < a.size(); ++i) Check(a[i] == b[i]);
        return;
    }
    if (d + 1 == a.size() && a[d].end.empty() && a[d].content == b[d].content) {
        Check(b[d].end == "\r\n");
        return;
    }
    for (std::size_t i = d; i < a.size(); ++i) Check(a[i] == b[i + added]);
}

// Every other key keeps the value it reads as.
void CheckOtherKeysKept(std::string_view before, std::string_view after, std::string_view section,
                        std::string_view key) {
    std::optional<std::string_view> current;
    int checked = 0;
    for (std::size_t offset = 0; checked < 64;) {
        const ProfileLine line = platform::ProfileLineAt(before, offset);
        const std::string_view name = before.substr(line.nameBegin, line.nameEnd - line.nameBegin);
        if (line.kind == ProfileLineKind::Section) current = name;
        if (line.kind == ProfileLineKind::Key && current &&
            !(platform::ProfileNamesMatch(*current, section) && platform::ProfileNamesMatch(name, key))) {
            Check(platform::FindProfileValue(before, *current, name) == platform::FindProfileValue(after, *current, name));
            ++checked;
        }
        if (line.next >= before.size()) break;
        offset = line.next;
    }
}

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

    if (const auto found = platform::FindProfileValue(body, section, key)) {
        Check(found->data() >= body.data() && found->data() + found->size() <= body.data() + body.size());
        (void)platform::ProfileValueToUint(*found);
    }
    (void)platform::ProfileValueToUint(body);

    const std::optional<std::string> after = platform::SetProfileValue(body, section, key, value);
    if (!after) {
        Check(!(PlainName(section) && PlainName(key) && PlainName(value)));
        return 0;
    }
    Check(platform::FindProfileValue(*after, section, key) == Trimmed(value));
    const std::string_view byteOrderMark = "\xEF\xBB\xBF";
    Check((std::string_view(*after).substr(0, 3) == byteOrderMark) == (body.substr(0, 3) == byteOrderMark));
    CheckOtherLinesKept(body, *after);
    CheckOtherKeysKept(body, *after, Trimmed(section), Trimmed(key));
    return 0;
}
