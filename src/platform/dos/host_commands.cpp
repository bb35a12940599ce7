#include "platform/dos/host_commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/host_errors.h"
#include "platform/failure.h"
#include "platform/retry.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"

namespace {

constexpr char SHELL[] = "/bin/sh";
constexpr int CANNOT_EXEC = 127;

}  // namespace

void ExecShell(const std::string& commandLine) {
    execl(SHELL, "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(CANNOT_EXEC);
}

int WaitForCommand(pid_t child) {
    int status = 0;
    if (RetryOnInterrupt([&] { return waitpid(child, &status, 0); }) < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int TerminalCommands::RunHostCommand(const std::string& commandLine) {
    // The command's terminal is as high as the scroll region it gets, so that
    // full-screen programs (less scrolls with line feeds on its last row) stay
    // within it as well; the width is the terminal's own.
    if (HandTerminalToCommand()) LendRowsToCommand(SCROLL_ROWS);
    IgnoreInterrupts();
    const pid_t child = fork();
    if (child == 0) {
        ResetSignalsForChild();
        ExecShell(commandLine);
    }
    const int error = errno;
    const int status = child > 0 ? WaitForCommand(child) : -1;
    RestoreInterrupts();
    TakeRowsBack();
    TakeTerminalBack();
    if (child < 0) FailFromHost(HostCall::StartCommand, error);
    return status;
}

CommandHost& TheTerminalCommands() {
    static TerminalCommands commands;
    return commands;
}
