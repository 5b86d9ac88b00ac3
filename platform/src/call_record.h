// The record of platform calls that tests read to check an order.
#ifndef KESTROVA_PLATFORM_CALL_RECORD_H
#define KESTROVA_PLATFORM_CALL_RECORD_H

#include <cstdint>
#include <string>

namespace platform {

// Read by every Win32 function of the platform, so kept where a test is one load.
inline bool callRecordingOn = false;
inline bool CallRecordingOn() { return callRecordingOn; }
void AppendCallRecord(std::string line);
[[gnu::cold]] void AppendCallRecord(const char* name);
// Notes in the record that the calls' costs have moved the clock to a time.
void MarkClockInCallRecord(uint32_t now);

// Adds a line for a Win32 function while recording is on; the line is built
// only then, so that hot calls such as SetPixelV cost one test when it is off.
template <typename MakeLine>
inline void RecordCall(MakeLine&& makeLine) {
    if (CallRecordingOn()) AppendCallRecord(makeLine());
}
inline void RecordCall(const char* name) {
    if (__builtin_expect(CallRecordingOn(), false)) AppendCallRecord(name);
}

}  // namespace platform

#endif
