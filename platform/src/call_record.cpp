/*
 * Keeps one process-wide record of platform calls and answers the tests' questions about it. Both
 * AppendCallRecord overloads turn a line into an index and append that, whatever the recording
 * flag says; the queries compare indices, and Calls turns them back into text. Clock marks tie
 * positions in the record to virtual time.
 */
#include "call_record.h"

#include "session.h"

#include <win32_test.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Each distinct line is kept once; the record is a list of indices, so a
// wash's millions of calls cost four bytes each.
struct CallRecord {
    std::vector<uint32_t> entries;
    // An index from byText is a position here, so lines are added to both together and never
    // removed.
    std::vector<std::string> lines;
    std::unordered_map<std::string, uint32_t> byText;
    // A key must keep its address and text for the whole process, as a string literal does. Equal
    // texts at different addresses still share one index through Intern.
    std::unordered_map<const char*, uint32_t> byName;  // fixed names, looked up by address
    const char* lastName = nullptr;
    uint32_t lastNameEntry = 0;
    // (time, calls recorded before it) each time the calls' costs moved the clock.
    std::vector<std::pair<uint32_t, size_t>> clockMarks;

    // The size before insertion is the new line's index; a known line keeps its old one. "GetDC",
    // "BitBlt", "GetDC" give 0, 1, 0.
    uint32_t Intern(std::string line) {
        auto [found, added] = byText.try_emplace(std::move(line), static_cast<uint32_t>(lines.size()));
        if (added) lines.push_back(found->first);
        return found->second;
    }
    // The interned lines stay, because byName and lastNameEntry hold indices into them that later
    // calls reuse.
    void Clear() {
        entries.clear();
        clockMarks.clear();
    }
};

CallRecord& Record() {
    static CallRecord record;
    return record;
}

}  // namespace

void AppendCallRecord(std::string line) {
    CallRecord& record = Record();
    record.entries.push_back(record.Intern(std::move(line)));
}

void AppendCallRecord(const char* name) {
    CallRecord& record = Record();
    // Drawing loops make the same call again and again.
    if (name != record.lastName) {
        auto [found, added] = record.byName.try_emplace(name, 0);
        if (added) found->second = record.Intern(name);
        record.lastName = name;
        record.lastNameEntry = found->second;
    }
    record.entries.push_back(record.lastNameEntry);
}

void MarkClockInCallRecord(uint32_t now) {
    if (!CallRecordingOn()) return;
    CallRecord& record = Record();
    record.clockMarks.emplace_back(now, record.entries.size());
}

}  // namespace platform

namespace win32test {

void RecordCalls(bool on) { platform::callRecordingOn = on; }

std::vector<std::string> Calls() {
    const auto& record = platform::Record();
    std::vector<std::string> calls;
    calls.reserve(record.entries.size());
    for (uint32_t entry : record.entries) calls.push_back(record.lines[entry]);
    return calls;
}

size_t CallCount() { return platform::Record().entries.size(); }

int FindCall(const std::string& line, size_t from) {
    const auto& record = platform::Record();
    auto known = record.byText.find(line);
    if (known == record.byText.end()) return -1;
    for (size_t i = from; i < record.entries.size(); ++i)
        if (record.entries[i] == known->second) return static_cast<int>(i);
    // Reached by a line that was interned before ClearCalls but not recorded since.
    return -1;
}

size_t CountCalls(const std::string& line) {
    const auto& record = platform::Record();
    auto known = record.byText.find(line);
    if (known == record.byText.end()) return 0;
    size_t count = 0;
    for (uint32_t entry : record.entries) count += entry == known->second;
    return count;
}

// Takes the first mark at or after the time: with marks (10, 3) and (25, 8), 20 gives 8, and 30
// gives the whole record.
size_t CallsBefore(uint32_t milliseconds) {
    const auto& record = platform::Record();
    for (const auto& [time, calls] : record.clockMarks)
        if (time >= milliseconds) return calls;
    return record.entries.size();
}

void ClearCalls() { platform::Record().Clear(); }

}  // namespace win32test
