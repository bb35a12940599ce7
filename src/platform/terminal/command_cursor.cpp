// The cursor's place after a host command, read back from the terminal when
// something needs it, and the reset of the modes the command left.
#include "platform/terminal/command_cursor.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/terminal_reset.h"

namespace {

constexpr int64_t CURSOR_REPORT_WAIT_MS = 200;
constexpr char CURSOR_POSITION_REQUEST[] = "\x1b[6n";

}  // namespace

void CommandEndedOnTheTerminal() {
    ConsoleState& console = Console();
    ScreenModel& screen = console.screen;
    console.commandCursor.reset();
    PlaceCursor(screen, std::min(CursorRow(screen) + 1, SCREEN_ROWS), 1);
    console.cursorUnread = true;
    console.modesLeft = true;
}

void ReadCursorBack() {
    ConsoleState& console = Console();
    if (!console.cursorUnread) return;
    console.cursorUnread = false;
    const Host& host = CurrentHost();
    if (host.terminal == nullptr) return;
    console.cursorReports.clear();
    console.decoder.reportAwaited = true;
    // Before the modes are reset, which move the cursor.
    host.terminal->Write(std::string(MAIN_SCREEN_AGAIN) + CURSOR_POSITION_REQUEST);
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
    console.commandCursor = answer;
    // Without one, the stand-in stays: column 1 of the row below.
    if (answer) PlaceCursor(console.screen, answer->row, answer->column);  // held within 80 x 25
}

void CursorPlacedAnew() { Console().cursorUnread = false; }

bool CursorUnread() { return Console().cursorUnread; }

// The reset homes the cursor, and the renderer, which has forgotten the
// screen, places it before anything it draws.
std::string TakeModesReset() {
    ConsoleState& console = Console();
    if (!console.modesLeft) return "";
    console.modesLeft = false;
    return TERMINAL_RESET;
}

