#include "platform/host_commands.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/dos_console_driver.h"
#include "platform/failure.h"
#include "platform/host_errors.h"
#include "platform/screen_model.h"
#include "platform/signals.h"
#include "platform/tty.h"

namespace {

constexpr char SHELL[] = "/bin/sh";
constexpr int CANNOT_EXEC = 127;

[[noreturn]] void ExecShell(const std::string& commandLine) {
    execl(SHELL, "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(CANNOT_EXEC);
}

int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// On the real terminal the line discipline turns each line feed into a
// carriage return and a line feed (ONLCR); the stand-in shows the same.
std::string AsTerminalShowsIt(std::string_view bytes) {
    std::string shown;
    for (char c : bytes) {
        if (c == '\n') shown += '\r';
        shown += c;
    }
    return shown;
}

}  // namespace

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
    const int status = child > 0 ? WaitFor(child) : -1;
    RestoreInterrupts();
    TakeRowsBack();
    TakeTerminalBack();
    if (child < 0) FailFromHost(HostCall::StartCommand, error);
    return status;
}

int HeadlessCommands::RunHostCommand(const std::string& commandLine) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) FailFromHost(HostCall::StartCommand, errno);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        ResetSignalsForChild();
        ExecShell(commandLine);
    }
    const int error = errno;
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        FailFromHost(HostCall::StartCommand, error);
    }
    // Started at the first byte, so a silent command leaves the cursor alone.
    std::optional<DosConsole> console;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        if (!console) console = StartDosConsole(TheScreen());
        DosConsoleWrite(*console, AsTerminalShowsIt(std::string_view(buffer, static_cast<size_t>(count))));
    }
    close(pipeEnds[0]);
    return WaitFor(child);
}

CommandHost& TheTerminalCommands() {
    static TerminalCommands commands;
    return commands;
}
