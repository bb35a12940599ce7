// What the program does once a failure has been caught: the handler of the
// trap armed at that moment, or the report of a failure no trap can take.
#pragma once

#include "platform/failure.h"

// A stretch of the program's work that does not return: it ends the program
// or goes on at a continuation point of start-up or the main cycle.
using ProgramWork = void (*)();

// Decides about a caught failure: returns the handler to run next, with the
// failure state set for the general trap's. A failure while no trap is armed,
// or while the failure state is set, ends the program at once with the
// untrapped report.
ProgramWork TrapFailure(FailureKind kind);

// A run starts with the failure state clear.
void ResetTrapHandling();
