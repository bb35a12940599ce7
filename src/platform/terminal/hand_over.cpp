// The terminal lent to a host command and taken back, and handed over at the end.
#include "platform/terminal/hand_over.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/escape_writer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/terminal_reset.h"

namespace {

constexpr int64_t CURSOR_REPORT_WAIT_MS = 200;
constexpr char CURSOR_POSITION_REQUEST[] = "\x1b[6n";

// The screen's last changes sent and the terminal handed over as it was found,
// with the cursor where the program's next character would go. A command gets
// the console's scrolling rows as the terminal's scroll region, so that what it
// prints scrolls as the console's own output does and row 25 stays.
bool HandOver(bool toCommand) {
    // What the keyboard sent before is decided now: the command's keys are
    // not the rest of an Esc sequence.
    GatherInput();
    if (CurrentHost().clock != nullptr) TakeInput("", CurrentHost().clock->MonotonicMs() + LONE_ESC_MS);
    FlushScreen();
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return false;
    ConsoleState& console = Console();
    // The release resets the modes, which homes the cursor: it is placed after.
    // Mouse reporting is among them; clicks meant for the screen before are void.
    terminal->Release();
    console.mouseOnTerminal = false;
    DropMouseReports();
    if (console.noticeShown) return false;
    const ScreenModel& screen = console.screen;
    std::string bytes = toCommand ? ScrollRegion(1, SCROLL_ROWS) : "";
    bytes += CursorTo(screen.row, screen.column);
    if (screen.pastEnd) bytes += "\r\n";
    terminal->Write(bytes);
    return toCommand;
}

}  // namespace

bool HandTerminalToCommand() { return HandOver(true); }

void HandTerminalOverAtTheEnd() { HandOver(false); }

void TakeTerminalBack() {
    const Host& host = CurrentHost();
    if (host.terminal == nullptr) return;
    ConsoleState& console = Console();
    ScreenModel& screen = console.screen;
    host.terminal->Acquire();
    const int rowBefore = CursorRow(screen);

    // Keys typed while the command ran are decoded as keys; an answer that
    // came too late for an earlier request is dropped.
    GatherInput();
    console.cursorReports.clear();
    console.decoder.reportAwaited = true;
    host.terminal->Write(CURSOR_POSITION_REQUEST);
    std::optional<CursorReport> answer;
    if (host.input != nullptr && host.clock != nullptr) {
        const int64_t deadline = host.clock->MonotonicMs() + CURSOR_REPORT_WAIT_MS;
        for (;;) {
            GatherInput();
            if (!console.cursorReports.empty()) {
                answer = console.cursorReports.front();
                break;
            }
            const int64_t left = deadline - host.clock->MonotonicMs();
            if (left <= 0) break;
            host.input->WaitForInput(Shorter(left, MsUntilDecision()));
        }
    }
    // A late answer is still taken for one, not for Shift+F3, when it comes.
    console.cursorReports.clear();

    if (answer) {
        PlaceCursor(screen, answer->row, answer->column);  // held within 80 x 25
    } else {
        PlaceCursor(screen, std::min(rowBefore + 1, SCREEN_ROWS), 1);
    }
    // Only now the modes the command may have left, the scroll region of the
    // hand-over among them: the reset moves the cursor, so it is put back.
    host.terminal->Write(std::string(TERMINAL_RESET) + CursorTo(screen.row, screen.column));
    ForgetScreen(console.shown);
    console.mouseOnTerminal = false;  // asked again with the next output, if still wanted
}
