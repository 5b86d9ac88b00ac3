#include "calendar_time.h"

namespace {

bool calendarTimeSet = false;
time_t calendarTime = 0;

}  // namespace

void SetCalendarTime(time_t seconds) {
    calendarTimeSet = true;
    calendarTime = seconds;
}

void UseSystemCalendarTime() { calendarTimeSet = false; }

// The linker sends every call of time() in the test binary here (--wrap=time).
extern "C" time_t __real_time(time_t* result);
extern "C" time_t __wrap_time(time_t* result) {
    if (!calendarTimeSet) return __real_time(result);
    if (result) *result = calendarTime;
    return calendarTime;
}
