// The menu on the real terminal, with host commands run on it.
#include "core/program.h"
#include "platform/host_commands.h"
#include "platform/real_terminal_program.h"

int main() { return RunOnTerminal(RunMenuProgram, &TheTerminalCommands()); }
