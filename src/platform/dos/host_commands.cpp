#include "platform/dos/host_commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/retry.h"
#include "platform/terminal/ending_signals.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"

namespace {

constexpr char SHELL[] = "/bin/sh";
constexpr int CANNOT_EXEC = 127;

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

// The ending signals wait until the handlers know the command they are to
// pass on to.
class EndingSignalsHeldBack {
public:
    EndingSignalsHeldBack() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : ENDING_SIGNALS) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &before_);
    }
    ~EndingSignalsHeldBack() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeldBack(const EndingSignalsHeldBack&) = delete;
    EndingSignalsHeldBack& operator=(const EndingSignalsHeldBack&) = delete;

private:
    sigset_t before_;
};

// The child, or -1 with why in `error`. Both sides make its group and give
// it the foreground, as shells do: the command may read the terminal before
// the program has done it.
pid_t StartCommand(const std::string& commandLine, bool ownGroup, int& error) {
    const EndingSignalsHeldBack held;
    const pid_t child = fork();
    error = errno;
    if (child == 0) {
        if (ownGroup) {
            setpgid(0, 0);
            GiveForegroundTo(getpid());
        }
        ResetSignalsForChild();
        ExecShell(commandLine);
    }
    if (child > 0) {
        if (ownGroup) {
            setpgid(child, child);
            GiveForegroundTo(child);
        }
        CommandStarted(child, ownGroup);
    }
    return child;
}

// A command in its own group: Ctrl+Z at it (or its own stop, as vim's)
// stops the program too, so that whoever started the program has the
// terminal; when continued, the program's handler gives the command the
// foreground and continues it. A command that was stopped because it lost
// the foreground meanwhile (the program was stopped from outside) gets it
// back. A stop by anyone else is theirs to end.
int WaitForForegroundCommand(pid_t child) {
    for (;;) {
        int status = 0;
        if (RetryOnInterrupt([&] { return waitpid(child, &status, WUNTRACED); }) < 0) return -1;
        if (!WIFSTOPPED(status)) return StatusOf(status);
        const int stop = WSTOPSIG(status);
        if (stop == SIGTSTP) {
            TakeForegroundBack();
            raise(SIGTSTP);
        } else if (stop == SIGTTIN || stop == SIGTTOU) {
            GiveForegroundTo(child);
            kill(-child, SIGCONT);
        }
    }
}

}  // namespace

void ExecShell(const std::string& commandLine) {
    execl(SHELL, "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(CANNOT_EXEC);
}

int WaitForCommand(pid_t child) {
    int status = 0;
    if (RetryOnInterrupt([&] { return waitpid(child, &status, 0); }) < 0) return -1;
    return StatusOf(status);
}

CommandEnd TerminalCommands::RunHostCommand(const std::string& commandLine, CommandScreen screen) {
    // A command of the console's rows is as high as the scroll region it
    // gets, so that full-screen programs (less scrolls with line feeds on its
    // last row) stay within it as well; the width is the terminal's own.
    if (HandTerminalToCommand(screen)) LendRowsToCommand(SCROLL_ROWS);
    IgnoreInterrupts();
    const bool ownGroup = HasForeground();
    int error = 0;
    const pid_t child = StartCommand(commandLine, ownGroup, error);
    int status = -1;
    if (child > 0) {
        status = ownGroup ? WaitForForegroundCommand(child) : WaitForCommand(child);
        // The terminal is the program's again before it touches it.
        if (ownGroup) TakeForegroundBack();
        CommandEnded();
    }
    RestoreInterrupts();
    TakeRowsBack();
    TakeTerminalBack();
    return CommandEnd{status, child < 0 ? error : 0};
}

CommandHost& TheTerminalCommands() {
    static TerminalCommands commands;
    return commands;
}
