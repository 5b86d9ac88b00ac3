// A fresh platform, a fresh Windows directory and the program's process-wide
// state back at its load-time values, for every program test.
#ifndef KESTROVA_TESTS_PROGRAM_TEST_SUPPORT_H
#define KESTROVA_TESTS_PROGRAM_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <win32_test.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "shell/shell.h"

class ProgramTest : public ::testing::Test {
protected:
    // The platform records its calls only for fixtures that read the record:
    // a painter test's millions of dots need not be kept.
    explicit ProgramTest(bool recordCalls = false) : recordCalls_(recordCalls) {}

    void SetUp() override { StartAfresh(640, 480); }

    void TearDown() override { RemoveWindowsDirectory(); }

    // Callable again inside a test that walks through several cases.
    void StartAfresh(int screenWidth, int screenHeight) {
        win32test::Reset(screenWidth, screenHeight);
        win32test::RecordCalls(recordCalls_);

        RemoveWindowsDirectory();
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrova-windir-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        windowsDirectory = pattern;
        setenv("KESTROVA_WINDIR", windowsDirectory.c_str(), 1);

        ResetProgramState();
    }

    std::filesystem::path SettingsFile() const { return std::filesystem::path(windowsDirectory) / "control.ini"; }

    std::string ReadSettingsFile() const {
        std::ifstream file(SettingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void WriteSettingsFile(const std::string& bytes) const { std::ofstream(SettingsFile(), std::ios::binary) << bytes; }

    static bool WasCalled(const std::string& line) {
        const std::vector<std::string> calls = win32test::Calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    // Position of the first matching line in the call record, or -1.
    static int CallIndex(const std::string& line) {
        const std::vector<std::string> calls = win32test::Calls();
        const auto found = std::find(calls.begin(), calls.end(), line);
        return found == calls.end() ? -1 : static_cast<int>(found - calls.begin());
    }

private:
    void RemoveWindowsDirectory() {
        if (windowsDirectory.empty()) return;
        std::filesystem::remove_all(windowsDirectory);
        windowsDirectory.clear();
    }

    bool recordCalls_;
    std::string windowsDirectory;
};

class RecordingProgramTest : public ProgramTest {
protected:
    RecordingProgramTest() : ProgramTest(true) {}
};

#endif
