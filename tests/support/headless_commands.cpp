#include "support/headless_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_console_driver.h"
#include "platform/dos/host_commands.h"
#include "platform/retry.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/signals.h"

namespace {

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

CommandEnd HeadlessCommands::RunHostCommand(const std::string& commandLine, CommandScreen) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return CommandEnd{0, errno};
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
        return CommandEnd{0, error};
    }
    // Started at the first byte, so a silent command leaves the cursor alone.
    std::optional<DosConsole> console;
    char buffer[4096];
    for (;;) {
        const ssize_t count = RetryOnInterrupt([&] { return read(pipeEnds[0], buffer, sizeof buffer); });
        if (count <= 0) break;
        if (!console) console = StartDosConsole(TheScreen());
        DosConsoleWrite(*console, AsTerminalShowsIt(std::string_view(buffer, static_cast<size_t>(count))));
    }
    close(pipeEnds[0]);
    return CommandEnd{WaitForCommand(child), 0};
}
