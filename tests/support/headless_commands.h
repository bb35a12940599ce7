// The stand-in for host commands in headless tests: what a command prints is
// put on the screen model, as the terminal would show it.
#pragma once

#include <string>

#include "platform/host.h"

// /bin/sh -c with the line, standard input from /dev/null, standard output and
// error into a pipe whose bytes go through the DOS console driver onto the
// console's screen, each line feed after a carriage return as the terminal
// shows it, so tests see what the command printed. It reads until every
// process holding the pipe has closed it. The screen it is asked for makes no
// difference here.
class HeadlessCommands : public CommandHost {
public:
    CommandEnd RunHostCommand(const std::string& commandLine, CommandScreen screen) override;
};
