#include "platform/terminal/real_terminal_program.h"

#include <cstdio>
#include <new>

#include "platform/failure.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/tty.h"

namespace {

constexpr char NOT_A_TERMINAL[] = "menu: standard input and output must be a terminal\n";
constexpr char NO_TERMINAL_SETTINGS[] = "menu: cannot read the terminal's settings\n";

// Leaving is handing the terminal over for good: the screen's last changes
// sent, the cursor where the console's is (so the shell prompt follows the
// program's last words), the terminal as it was found.
void LeaveTerminal(Terminal& terminal) {
    try {
        HandTerminalOverAtTheEnd();
    } catch (...) {
        // The terminal goes back in any case.
    }
    terminal.Release();
}

}  // namespace

int RunOnTerminal(const std::function<int()>& program, CommandHost* commands) {
    if (!StandardStreamsAreTerminal()) {
        std::fputs(NOT_A_TERMINAL, stderr);
        return 1;
    }
    static TtyTerminal terminal;
    static TtyInput input;
    static SystemClock clock;
    InstallSignalHandlers();
    if (!TakeTerminal()) {
        std::fputs(NO_TERMINAL_SETTINGS, stderr);
        return 1;
    }
    UseHost(Host{&terminal, &input, &clock, commands});

    // The application core reports its own failures; these are the safety net
    // for one that escapes it, so that the terminal still goes back first.
    const char* report = nullptr;
    int status = 1;
    try {
        status = program();
    } catch (const Failure& failure) {
        report = FailureKindName(failure.Kind());
    } catch (const std::bad_alloc&) {
        report = FailureKindName(FailureKind::OutOfMemory);
    } catch (...) {
        LeaveTerminal(terminal);
        throw;
    }
    LeaveTerminal(terminal);
    if (report != nullptr) std::fprintf(stderr, "menu: %s\n", report);
    return status;
}
