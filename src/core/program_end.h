// The way every end of the program travels up to RunMenuProgram: the exit
// screen, the fatal messages and the untrapped report all end with it.
#pragma once

// Not a Failure: no trap ever sees it.
struct ProgramEnd {
    int status;
};

[[noreturn]] inline void EndProgram(int status) { throw ProgramEnd{status}; }
