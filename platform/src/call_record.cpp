#include "call_record.h"

#include <win32_test.h>

#include <utility>
#include <vector>

namespace platform {
namespace {

struct CallRecord {
    bool on = false;
    std::vector<std::string> lines;
};

CallRecord& Record() {
    static CallRecord record;
    return record;
}

}  // namespace

bool CallRecordingOn() { return Record().on; }

void AppendCallRecord(std::string line) { Record().lines.push_back(std::move(line)); }

}  // namespace platform

namespace win32test {

void RecordCalls(bool on) { platform::Record().on = on; }

std::vector<std::string> Calls() { return platform::Record().lines; }

void ClearCalls() { platform::Record().lines.clear(); }

}  // namespace win32test
