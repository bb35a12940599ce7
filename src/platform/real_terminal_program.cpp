#include "platform/real_terminal_program.h"

#include <cstdio>
#include <new>
#include <string>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/signals.h"
#include "platform/tty.h"

namespace {

constexpr char NOT_A_TERMINAL[] = "menu: standard input and output must be a terminal\n";
constexpr char NO_TERMINAL_SETTINGS[] = "menu: cannot read the terminal's settings\n";

// The terminal's cursor where the console's is. Past the end of a row the
// next character would go to the next row, so that is where the prompt goes.
std::string CursorToConsoleCursor(const ScreenModel& screen) {
    std::string bytes = "\x1b[" + std::to_string(screen.row) + ";" +
                        std::to_string(screen.pastEnd ? SCREEN_COLUMNS : screen.column) + "H";
    if (screen.pastEnd) bytes += "\r\n";
    return bytes;
}

void LeaveTerminal(Terminal& terminal) {
    try {
        FlushScreen();
        terminal.Write(CursorToConsoleCursor(TheScreen()));
    } catch (...) {
        // The terminal goes back in any case.
    }
    terminal.Release();
}

}  // namespace

int RunOnTerminal(int (*program)(), CommandHost* commands) {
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
