// The process start-up, which main calls: see start_up.cpp.
#ifndef KESTROVA_PLATFORM_START_UP_H
#define KESTROVA_PLATFORM_START_UP_H

#include <string>

#include "start_arguments.h"

namespace platform {

// What the start-up needs of a program whose settings the options override.
struct ProgramSettings {
    SaverSettingValues defaults;
    // The profile file and section that hold the settings, as the program names them.
    void (*loadNames)(std::string& fileName, std::string& section);
    // The key under which the program stores a setting; null for none.
    const char* (*keyOf)(SaverSetting setting);
};

// Runs the process and returns its exit code; settings null for a program
// without them (options are then read and ignored).
int StartUp(int argc, char** argv, const ProgramSettings* settings);

}  // namespace platform

#endif
