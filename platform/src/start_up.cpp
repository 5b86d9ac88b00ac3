// The process start-up: main derives the argument tail from its arguments,
// calls the program's WinMain, and exits with its result.
#include <windows.h>
#include <win32_test.h>

#include "resources.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<const char*> arguments(argv, argv + argc);
    std::string commandLine = win32test::CommandLineFromArguments(argc, arguments.data());
    const char* tail = win32test::ArgumentTail(commandLine.c_str());
    std::string tailBuffer = tail;  // WinMain may write into its tail
    return WinMain(platform::ProgramInstance(), nullptr, tailBuffer.data(), SW_SHOWDEFAULT);
}
