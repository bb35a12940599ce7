// Host commands on the real terminal, which a command owns while it runs.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/host.h"

// /bin/sh -c with the line, in the current directory, on the real terminal:
// the screen is sent first, the terminal handed over as it was found (cooked
// mode, echo on, typed keys kept for the command), its real size for an
// entry's command from the list; for a command of the console's rows, rows 1
// to 24 are its scroll region and all the rows it is told of. The command
// runs in a process group of its own that is the terminal's foreground, where
// the program has the foreground itself: the keys' signals are the command's,
// and Ctrl+Z stops the program with it, as a shell's job. The program ignores
// SIGINT and SIGQUIT while it waits, and takes the terminal back afterwards.
// The command starts with every signal at its default action.
class TerminalCommands : public CommandHost {
public:
    CommandEnd RunHostCommand(const std::string& commandLine, CommandScreen screen) override;
};

CommandHost& TheTerminalCommands();

// In a forked child: /bin/sh -c with the line; status 127 when it cannot start.
[[noreturn]] void ExecShell(const std::string& commandLine);
// The child's exit status, 128 plus the signal that ended it, or -1.
int WaitForCommand(pid_t child);
