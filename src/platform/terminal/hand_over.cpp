// The terminal lent to a host command and taken back, and handed over at the end.
#include "platform/terminal/hand_over.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host.h"
#include "platform/terminal/command_cursor.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/escape_writer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/terminal_reset.h"

namespace {

constexpr std::string_view PAUSE_LINE = "Press any key to return to the menu";

// The screen's last changes sent and the terminal handed over as it was found,
// with the cursor where the program's next character would go. A command of
// the console's rows gets them as the terminal's scroll region, so that what
// it prints scrolls as the console's own output does and row 25 stays.
bool HandOver(bool toCommand, bool confined) {
    // A command that follows one goes on where that one's output ended.
    ReadCursorBack();
    // What the keyboard sent before is decided now: the command's keys are
    // not the rest of an Esc sequence.
    GatherInput();
    if (CurrentHost().clock != nullptr) TakeInput("", CurrentHost().clock->MonotonicMs() + LONE_ESC_MS);
    FlushScreen();
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return false;
    ConsoleState& console = Console();
    // The release at the end resets the modes, which homes the cursor: it is
    // placed after. A command gets the terminal as the program last reset it
    // (the flush sent a reset still owed), less the program's own modes.
    // Clicks meant for the screen before are void.
    if (toCommand) {
        const std::string_view mouseOff = MouseOffBeforeCommand();
        if (!mouseOff.empty()) terminal->Write(mouseOff);
        terminal->ReleaseToCommand();
    } else {
        terminal->Release();
    }
    MouseHandedOver();
    if (console.noticeShown) return false;
    const ScreenModel& screen = console.screen;
    std::string bytes = confined ? ScrollRegion(1, SCROLL_ROWS) : "";
    bytes += CursorTo(screen.row, screen.column);
    if (screen.pastEnd) bytes += "\r\n";
    terminal->Write(bytes);
    return confined;
}

bool Pauses(PauseRule rule, bool failed) {
    return rule == PauseRule::Always || (rule == PauseRule::WhenFailed && failed);
}

bool IsClick(const MouseEvent& mouse) {
    return mouse.action == MouseAction::Press &&
           (mouse.button == MouseButton::Left || mouse.button == MouseButton::Middle ||
            mouse.button == MouseButton::Right);
}

// Everything up to the first key or click is taken; what comes after it waits.
void AwaitKeyOrClick() {
    for (;;) {
        const ConsoleEvent input = TakeInputEvent();
        if (!input.key.empty() || (input.mouse && IsClick(*input.mouse))) return;
        if (!input.mouse) CurrentHost().input->WaitForInput(MsUntilDecision());
    }
}

}  // namespace

bool HandTerminalToCommand(CommandScreen screen) { return HandOver(true, screen == CommandScreen::ConsoleRows); }

void HandTerminalOverAtTheEnd() { HandOver(false, false); }

// Raw mode and the key modes again. The cursor's place and the reset of the
// modes wait for what comes next: a run's list, drawn on a cleared screen,
// needs neither the one nor a round trip for it.
void TakeTerminalBack() {
    const Host& host = CurrentHost();
    if (host.terminal == nullptr) return;
    ConsoleState& console = Console();
    host.terminal->Acquire();
    // Keys typed while the command ran are decoded as keys; an answer that
    // came too late for an earlier request is dropped.
    GatherInput();
    console.cursorReports.clear();
    CommandEndedOnTheTerminal();
    ForgetScreen(console.shown);
    console.shown.cursorVisible = false;  // the key modes' bytes hid it
    ForgetMouseMode();  // asked again with the next output, if still wanted
}

void PauseAfterCommands(PauseRule rule) { Console().pauseRule = rule; }

void PauseAfterCommand(bool failed) {
    ConsoleState& console = Console();
    const Host& host = CurrentHost();
    if (!Pauses(console.pauseRule, failed) || host.terminal == nullptr || host.input == nullptr) {
        console.commandCursor.reset();
        return;
    }
    ReadCursorBack();
    const std::optional<CursorReport> commandCursor = std::exchange(console.commandCursor, std::nullopt);
    ScreenModel& screen = console.screen;
    // Where the output ended: after a host command, where the terminal's
    // cursor stood, beyond 80 x 25 too, unless the console has written since;
    // after a built-in, at the console's cursor once its output is shown.
    int row = screen.row, column = screen.column;
    const bool afterHostCommand = commandCursor && !screen.pastEnd &&
                                  screen.row == std::min(commandCursor->row, SCREEN_ROWS) &&
                                  screen.column == std::min(commandCursor->column, SCREEN_COLUMNS);
    if (afterHostCommand) {
        row = commandCursor->row;
        column = commandCursor->column;
    } else {
        FlushScreen();
        if (console.noticeShown) return;
    }
    std::string bytes = TakeModesReset() + CursorTo(row, column);
    if (column != 1 || (!afterHostCommand && screen.pastEnd)) {
        bytes += "\r\n";
        row = std::min(row + 1, host.terminal->Size().rows);
    }
    bytes += DEFAULT_COLOURS;
    bytes += PAUSE_LINE;
    // With --cursor a screen reader follows the cursor: it stands after the line.
    if (console.cursorKept) bytes += SHOW_CURSOR;
    bytes += AskMouseAtPause(host.terminal->Profile());
    host.terminal->Write(bytes);
    AwaitKeyOrClick();
    const std::string_view mouseOff = EndMouseAtPause();
    if (!mouseOff.empty()) host.terminal->Write(mouseOff);
    ForgetScreen(console.shown);
    PlaceCursor(screen, std::min(row + 1, SCREEN_ROWS), 1);
}
