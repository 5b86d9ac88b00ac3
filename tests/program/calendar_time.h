// The calendar time that the program reads with time(), as the tests set it:
// the test binary is linked so that the program's calls of time() come here.
#ifndef KESTROVA_TESTS_PROGRAM_CALENDAR_TIME_H
#define KESTROVA_TESTS_PROGRAM_CALENDAR_TIME_H

#include <time.h>

// From now on time() gives these seconds, until UseSystemCalendarTime.
void SetCalendarTime(time_t seconds);
void UseSystemCalendarTime();

#endif
