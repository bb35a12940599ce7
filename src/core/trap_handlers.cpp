#include "core/trap_handlers.h"

#include <string>

#include "core/failure_traps.h"
#include "core/menu_cycle.h"
#include "core/program_end.h"
#include "core/start_up.h"
#include "platform/dos/files.h"
#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_output.h"
#include "render/markup.h"
#include "store/menu_store.h"

namespace {

struct Handling {
    // Set by a failure that the general trap caught, and never cleared: what
    // fails after it is not trapped. Every other handler clears it as it starts.
    bool failureState = false;
    FailureKind caughtKind = FailureKind::IllegalFunctionCall;  // of the failure caught last
};
Handling handling;

constexpr long RUN_FAILURE_PAUSE = 2 * 100;  // hundredths of a second

const std::string MENU_WRITE_MESSAGE = "  Sorry, could not write to MENU.ZEL for the master menu file.";
const std::string MENU_READ_MESSAGE = "  Sorry, could not read the master menu file MENU.ZEL: ";
const std::string FATAL_MESSAGE = "Fatal error... Program aborted";
const std::string RUN_FAILURE_MESSAGE =
    "   `$Couldn't Find or couldn't Execute that menu option.  Check its settings.";

// The run-failure pause: the keyboard is not read, typed keys stay waiting,
// and the time is counted across midnight.
void PauseCentiseconds(long centiseconds) {
    const long begin = Centiseconds(SecondsSinceMidnight());
    for (;;) {
        const long now = Centiseconds(SecondsSinceMidnight());
        long elapsed = now - begin;
        if (elapsed < 0) elapsed += DAY_CENTISECONDS;  // the clock fell back at midnight
        if (elapsed >= centiseconds) return;
        long end = begin + centiseconds;
        if (now < begin) end -= DAY_CENTISECONDS;
        WaitOnClock(SecondsFromCentiseconds(end));
    }
}

[[noreturn]] void ReportUntrappedFailure(FailureKind kind) {
    SetColor(7, 0);
    if (CursorColumn() != 1) WriteLine("");
    WriteLine(std::string("The program has ended after a failure: ") + FailureKindName(kind));
    EndProgram(1);
}

// A menu file that is there but cannot be read is the user's menu all the
// same: it is left as it is, and the program ends saying why.
[[noreturn]] void UnreadableMenuEnd() {
    ClearScreen();
    WriteLine(MENU_READ_MESSAGE + FailureKindName(handling.caughtKind));
    WriteLine("");
    EndProgram(1);
}

// The menu file could not be opened for reading at start-up: when no file of
// that name is there at all, write the default menu, then go on with start-up.
// Nothing is shown. A menu started in the same folder at the same moment may
// have written one since the probe: that one is used.
void MissingMenuHandler() {
    if (NameExists(MENU_FILE)) {
        if (handling.caughtKind == FailureKind::FileNotFound && OpensToRead(MENU_FILE)) ContinueStartUp();
        UnreadableMenuEnd();
    }
    CreateDefaultMenu();
    ContinueStartUp();
}

// Both fatal messages end with status 1: the program gave up, and a caller
// must not take that for an orderly end.
void MenuWriteHandler() {
    ClearScreen();
    WriteLine(MENU_WRITE_MESSAGE);
    WriteLine("");
    EndProgram(1);
}

// The failure state stays set: whatever fails now is not trapped again.
void GeneralFailureHandler() {
    SetColor(7, 0);
    ClearScreen();
    WriteLine(FATAL_MESSAGE);
    WriteLine("");
    EndProgram(1);
}

// Armed before anything is shown, so that a failure of the message or the
// pause ends the program rather than looping here. The drive and directory
// that the failed run had made current stay current.
void RunFailureHandler() {
    ArmTrap(FailureTrap::GeneralFailureTrap);
    ClearScreen();
    WriteLine("");
    WriteLine("");
    PrintMarkup(RUN_FAILURE_MESSAGE + LineBreak);
    PauseCentiseconds(RUN_FAILURE_PAUSE);
    MenuCycle();
}

}  // namespace

ProgramWork TrapFailure(FailureKind kind) {
    const FailureTrap armed = ArmedTrap();
    if (armed == FailureTrap::NoTrap || handling.failureState) ReportUntrappedFailure(kind);
    handling = Handling{armed == FailureTrap::GeneralFailureTrap, kind};
    switch (armed) {
    case FailureTrap::MissingMenuTrap: return MissingMenuHandler;
    case FailureTrap::MenuWriteTrap: return MenuWriteHandler;
    case FailureTrap::GeneralFailureTrap: return GeneralFailureHandler;
    case FailureTrap::RunFailureTrap: return RunFailureHandler;
    case FailureTrap::NoTrap: break;
    }
    ReportUntrappedFailure(kind);
}

void ResetTrapHandling() { handling = {}; }
