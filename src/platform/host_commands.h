// The two ways a host command runs: on the real terminal, which it owns while
// it runs, and headless, with what it prints put on the screen model.
#pragma once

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

// /bin/sh -c with the line, standard input from /dev/null, standard output and
// error into a pipe whose bytes go through the DOS console driver onto the
// console's screen, each line feed after a carriage return as the terminal
// shows it, so tests see what the command printed. It reads until every
// process holding the pipe has closed it.
class HeadlessCommands : public CommandHost {
public:
    int RunHostCommand(const std::string& commandLine) override;
};

CommandHost& TheTerminalCommands();
