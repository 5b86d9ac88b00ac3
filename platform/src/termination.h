// How a run ends from outside the program: a termination signal (SIGTERM,
// SIGINT, SIGHUP), or the loss of the window that a daemon gave the saver to
// draw in. Either only requests the end; the message functions then close
// the program's windows, so that the program releases what it holds as on
// any other close, and the start-up ends the process by the signal, as
// screen-saver daemons expect of the programs they run.
#ifndef KESTROVA_PLATFORM_TERMINATION_H
#define KESTROVA_PLATFORM_TERMINATION_H

namespace platform {

// Catches the three signals, but for those that the process was started
// ignoring; a signal only records itself and wakes a wait.
void InstallTerminationHandlers();

// The signal that requested the end, or 0.
int TerminationSignal();
// A signal arrived, or the display lost the window it draws in.
bool EndRequested();
// The display's window is gone: the run ends quietly, with exit code 0.
void RequestEnd();

// Readable once a signal has arrived, so that a display's wait wakes; -1
// when none could be made. Drained by the message functions.
int TerminationWakeDescriptor();
void DrainTerminationWake();

// Called by the message functions: once an end is requested, posts WM_CLOSE
// to each top-level window (the quit message when there is none), once.
void HeedEndRequest();

// Ends the process by the signal: its default action restored, raised.
[[noreturn]] void EndBySignal(int signal);

// Forgets a request (tests run many sessions in one process).
void ResetTermination();

}  // namespace platform

#endif
