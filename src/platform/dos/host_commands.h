// Host commands on the real terminal, which a command owns while it runs.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/host.h"

// /bin/sh -c with the line, in the current directory, on the real terminal:
// the screen is sent first, the terminal handed over as it was found (cooked
// mode, echo on, typed keys kept for the command) but for its height: rows 1
// to 24, the console's scrolling rows, are its scroll region and all the rows
// it is told of. The program ignores SIGINT
// and SIGQUIT while it waits, and takes the terminal back afterwards. The
// command starts with every signal at its default action.
class TerminalCommands : public CommandHost {
public:
    int RunHostCommand(const std::string& commandLine) override;
};

CommandHost& TheTerminalCommands();

// In a forked child: /bin/sh -c with the line; status 127 when it cannot start.
[[noreturn]] void ExecShell(const std::string& commandLine);
// The child's exit status, 128 plus the signal that ended it, or -1.
int WaitForCommand(pid_t child);
