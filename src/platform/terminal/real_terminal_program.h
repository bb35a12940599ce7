// The program on the real terminal: what main() calls.
#pragma once

#include <functional>

#include "platform/host.h"

// Without a terminal on standard input and output: one line on standard error,
// status 1. Otherwise takes the terminal (raw mode, key modes, signals), makes
// the tty, keyboard and clock the console's host, with `commands` for host
// commands, and runs `program`. When it returns, the screen's last changes are
// sent, the terminal's cursor is left where the console's cursor is (so the
// shell prompt follows the program's last words) and the terminal is put back
// as it was found. Returns the program's status.
int RunOnTerminal(const std::function<int()>& program, CommandHost* commands);
