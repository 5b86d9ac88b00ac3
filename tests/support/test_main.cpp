// The unit test binaries' main: GoogleTest with a watchdog. A test that runs
// past its limit (an endless loop that never waits, say) is named on
// standard error and ends the process with a failure, rather than hanging
// the whole binary without a word. KESTROVA_TEST_LIMIT sets the limit in
// seconds (0: none).
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

unsigned limitSeconds = 20;
char runningTest[512] = "";

void OnOverrun(int) {
    static const char before[] = "\n[  HUNG    ] ";
    static const char after[] = " did not end within its time limit\n";
    ssize_t ignored = write(STDERR_FILENO, before, sizeof before - 1);
    ignored = write(STDERR_FILENO, runningTest, strlen(runningTest));
    ignored = write(STDERR_FILENO, after, sizeof after - 1);
    (void)ignored;
    _exit(1);
}

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& test) override {
        const std::string name = std::string(test.test_suite_name()) + "." + test.name();
        strncpy(runningTest, name.c_str(), sizeof runningTest - 1);
        alarm(limitSeconds);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { alarm(0); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* limit = getenv("KESTROVA_TEST_LIMIT")) limitSeconds = static_cast<unsigned>(atoi(limit));
    if (limitSeconds > 0) {
        signal(SIGALRM, OnOverrun);
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    }
    return RUN_ALL_TESTS();
}
