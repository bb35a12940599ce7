#include "platform/terminal/signals.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal/ending_signals.h"
#include "platform/terminal/tty.h"

namespace {

constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int INTERRUPT_SIGNALS[] = {SIGINT, SIGQUIT};
// A stop, a continue, a resize: the terminal lent and taken back, or a repaint.
constexpr int STOP_AND_RESIZE_SIGNALS[] = {SIGTSTP, SIGCONT, SIGWINCH};

// For the life of the process, never reset. The crash handler reads only
// crashBefore, which sigaction fills as it installs that handler.
struct SignalState {
    // What a crash signal did before we came (the default action, or a
    // sanitizer's report), to hand the crash on to.
    struct sigaction crashBefore[NSIG];
    struct sigaction interruptsBefore[NSIG];
    bool ignoringInterrupts = false;
};
SignalState signalState;

// A command that runs ends with the program, as a shell's job ends with a
// hang-up: it gets the same signal and a short while to end.
void OnEndingSignal(int signal) {
    EndCommandFromSignal(signal);
    ReleaseTerminalFromSignal(true);
    _exit(128 + signal);
}

void OnCrash(int signal, siginfo_t* info, void*) {
    ReleaseTerminalFromSignal(true);
    sigaction(signal, &signalState.crashBefore[signal], nullptr);
    // A fault comes back by itself when the handler returns to the faulting
    // instruction; a signal that was sent (abort, kill) has to be sent again.
    if (info == nullptr || info->si_code <= 0 || signal == SIGABRT) raise(signal);
}

void OnStop(int) {
    if (PutOffWhileAFrameIsWritten(SIGTSTP)) return;
    int savedErrno = errno;
    ReleaseTerminalFromSignal(true);
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction ours;
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &only, &before);
    raise(SIGTSTP);  // stops here until continued
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    AcquireTerminalFromSignal();
    RequestRepaintFromSignal();
    errno = savedErrno;
}

void OnContinue(int) {
    if (PutOffWhileAFrameIsWritten(SIGCONT)) return;
    int savedErrno = errno;
    AcquireTerminalFromSignal();
    RequestRepaintFromSignal();
    errno = savedErrno;
}

void OnResize(int) {
    int savedErrno = errno;
    RequestRepaintFromSignal();
    errno = savedErrno;
}

// The handlers that touch the terminal never run inside one another.
sigset_t TerminalSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : ENDING_SIGNALS) sigaddset(&set, s);
    for (int s : STOP_AND_RESIZE_SIGNALS) sigaddset(&set, s);
    return set;
}

void Handle(int signal, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = TerminalSignals();
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
    for (int s : ENDING_SIGNALS) Handle(s, OnEndingSignal, 0);
    Handle(SIGTSTP, OnStop, SA_RESTART);
    Handle(SIGCONT, OnContinue, SA_RESTART);
    Handle(SIGWINCH, OnResize, SA_RESTART);
    for (int s : CRASH_SIGNALS) {
        struct sigaction action = {};
        action.sa_sigaction = OnCrash;
        action.sa_mask = TerminalSignals();
        action.sa_flags = SA_SIGINFO;
        sigaction(s, &action, &signalState.crashBefore[s]);
    }
}

void IgnoreInterrupts() {
    if (signalState.ignoringInterrupts) return;
    signalState.ignoringInterrupts = true;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s : INTERRUPT_SIGNALS) sigaction(s, &ignore, &signalState.interruptsBefore[s]);
}

void RestoreInterrupts() {
    if (!signalState.ignoringInterrupts) return;
    signalState.ignoringInterrupts = false;
    for (int s : INTERRUPT_SIGNALS) sigaction(s, &signalState.interruptsBefore[s], nullptr);
}

void ResetSignalsForChild() {
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int s : ENDING_SIGNALS) sigaction(s, &standard, nullptr);
    for (int s : CRASH_SIGNALS) sigaction(s, &standard, nullptr);
    for (int s : STOP_AND_RESIZE_SIGNALS) sigaction(s, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}
