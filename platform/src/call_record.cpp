#include "call_record.h"

#include <win32_test.h>

#include <utility>
#include <vector>

namespace platform {
namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

void AppendCallRecord(std::string line) { Lines().push_back(std::move(line)); }

void AppendCallRecord(const char* name) { Lines().emplace_back(name); }

}  // namespace platform

namespace win32test {

void RecordCalls(bool on) { platform::callRecordingOn = on; }

std::vector<std::string> Calls() { return platform::Lines(); }

void ClearCalls() { platform::Lines().clear(); }

}  // namespace win32test
