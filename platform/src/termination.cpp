/*
 * Turns a signal or a lost window into one request to end, which is carried out outside the signal
 * handler. RecordSignal notes the signal and writes to a pipe, so that a wait on its read end
 * wakes; HeedEndRequest later asks the windows to close, and EndBySignal finishes the process. The
 * flags and the pipe belong to the whole process, so ResetTermination has to clear a request
 * before another session runs.
 */
#include "termination.h"

#include <windows.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "session.h"

namespace platform {
namespace {

const int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t receivedSignal = 0;
volatile sig_atomic_t windowLost = 0;
bool endHeeded = false;
int wakePipe[2] = {-1, -1};

void RecordSignal(int number) {
    if (!receivedSignal) receivedSignal = number;
    if (wakePipe[1] >= 0) {
        // The handler may interrupt code that is about to read errno, so the value is put back. A
        // write that fails on a full pipe loses nothing, as the pipe is already readable.
        const int saved = errno;
        char byte = 1;
        ssize_t written = write(wakePipe[1], &byte, 1);
        (void)written;
        errno = saved;
    }
}

}  // namespace

void InstallTerminationHandlers() {
    // Made before the handlers that write to it, and kept on later calls. On failure both ends are
    // -1, and signals are recorded without a wake.
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = RecordSignal;
    sigemptyset(&action.sa_mask);
    // Keeps the three from interrupting one another's handler, so the test and set in RecordSignal
    // keep the first signal.
    for (int number : endingSignals) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    // A signal ignored from the start stays ignored: nohup's SIGHUP, the
    // SIGINT of a shell's background job.
    for (int number : endingSignals) {
        struct sigaction previous {};
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

int TerminationSignal() { return receivedSignal; }

bool EndRequested() { return receivedSignal || windowLost; }

void RequestEnd() { windowLost = 1; }

int TerminationWakeDescriptor() { return wakePipe[0]; }

void DrainTerminationWake() {
    char drained[16];
    while (wakePipe[0] >= 0 && read(wakePipe[0], drained, sizeof drained) > 0) {
    }
}

void HeedEndRequest() {
    if (endHeeded || !EndRequested()) return;
    endHeeded = true;
    DrainTerminationWake();
    std::vector<HWND> windows = Current().zOrder;
    for (HWND window : windows) PostMessageA(window, WM_CLOSE, 0, 0);
    if (windows.empty()) PostQuitMessage(0);
}

void EndBySignal(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, number);
    // If the signal were blocked, raise would only leave it pending.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(number);
    std::_Exit(128 + number);  // not reached: the default action of each of the three ends the process
}

void ResetTermination() {
    DrainTerminationWake();
    receivedSignal = 0;
    windowLost = 0;
    endHeeded = false;
}

}  // namespace platform
