// The signals that end the program, the terminal put back first: named once
// for the handlers and for the code that holds them back.
#pragma once

#include <csignal>

inline constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
