// FlushScreen: when and how the screen model reaches the terminal. It is
// called only when the program is about to wait.
#include "platform/terminal/screen_flush.h"

#include <algorithm>
#include <string>

#include "platform/host.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/command_cursor.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/too_small_notice.h"

namespace {

constexpr int64_t BITS_PER_BYTE = 10;  // a start and a stop bit around the eight

bool CursorWanted(const ConsoleState& console) { return console.cursorShown || console.cursorKept; }

bool SameSize(TerminalSize a, TerminalSize b) { return a.rows == b.rows && a.columns == b.columns; }

// Whether a flush would send anything, without comparing a cell or asking the
// host more than a cached size. A repaint asked for is kept for the flush.
bool ChangesWaiting(ConsoleState& console, Terminal& terminal) {
    if (terminal.TakeRepaintRequest()) console.repaintRequested = true;
    if (console.modesLeft) return true;
    const TerminalSize size = terminal.Size();
    if (console.repaintRequested || !console.sizeKnown || !SameSize(size, console.lastSize)) return true;
    const bool mouseChanges = MouseModeChanges(terminal.Profile());
    if (TooSmallForTheScreen(size)) return !console.noticeShown || mouseChanges;
    if (console.noticeShown || mouseChanges) return true;
    return !NothingToRender(console.shown, console.screen, CursorWanted(console));
}

}  // namespace

int64_t MsOfQuietKeys(int bitsPerSecond) {
    if (bitsPerSecond <= 0) return UNKNOWN_LINE_LOOK_MS;
    const int64_t bits = QUIET_KEYS * KEY_BYTES * BITS_PER_BYTE * 1000;
    return std::max<int64_t>((bits + bitsPerSecond - 1) / bitsPerSecond, 1);
}

int64_t MsUntilSent(size_t unsent, int bitsPerSecond, size_t unsentAtLastLook, int64_t lastWaitMs) {
    int64_t ms = UNKNOWN_LINE_LOOK_MS;
    if (bitsPerSecond > 0) {
        const int64_t bits = static_cast<int64_t>(unsent) * BITS_PER_BYTE * 1000;
        ms = std::max<int64_t>((bits + bitsPerSecond - 1) / bitsPerSecond, 1);
    }
    if (unsentAtLastLook > 0 && unsent >= unsentAtLastLook) ms = std::max(ms, 2 * lastWaitMs);
    return std::min(ms, LONGEST_LOOK_MS);
}

void FlushScreen() {
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return;
    ConsoleState& console = Console();
    console.unsentAtLastLook = 0;
    console.lastLookWaitMs = 0;
    console.holdingSinceMs = -1;
    if (!ChangesWaiting(console, *terminal)) return;
    // What is sent moves the terminal's cursor: a command's is read first, if
    // anything may still need it. Then the modes the command left go, before the screen.
    ReadCursorBack();
    const std::string reset = TakeModesReset();
    ScreenModel& screen = console.screen;
    const TerminalSize size = terminal->Size();
    bool repaint = console.repaintRequested;
    console.repaintRequested = false;
    const TerminalProfile profile = terminal->Profile();
    // Whatever reset the terminal under us (a stop and continue) turned reporting off.
    if (repaint) ForgetMouseMode();
    const std::string mouseMode(TakeMouseModeChange(profile));
    if (console.sizeKnown && !SameSize(size, console.lastSize)) repaint = true;
    console.sizeKnown = true;
    console.lastSize = size;
    const RenderOptions options{terminal->Utf8(), profile.drawing};
    if (TooSmallForTheScreen(size)) {
        // The model goes on changing; only the display waits.
        if (!console.noticeShown) DropInputAtNotice();
        std::string bytes = reset + (!console.noticeShown || repaint ? RenderTooSmallNotice(size) : "");
        console.noticeShown = true;
        bytes += mouseMode;
        if (!bytes.empty()) terminal->Write(bytes);
        return;
    }
    // What the keyboard sent until the screen comes back was typed at the notice.
    if (console.noticeShown) GatherInput();
    if (console.noticeShown || repaint) ForceRepaint(console.shown);
    console.noticeShown = false;
    // The request after the screen: a click can only mean what is shown.
    const std::string bytes = reset + RenderChanges(console.shown, screen, options, CursorWanted(console)) + mouseMode;
    if (!bytes.empty()) terminal->Write(bytes);
    // Once, after a frame that a line of any common speed is still carrying
    // when the write returns: a terminal without a line (a pseudo-terminal,
    // the console) has taken it by then.
    if (!console.lineLooked && bytes.size() >= LINE_TEST_BYTES) {
        console.lineLooked = true;
        console.lineQueues = console.lineQueues || terminal->UnsentBytes() > 0;
    }
}

int64_t FlushBeforeKeyWait() {
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return -1;
    ConsoleState& console = Console();
    if (!ChangesWaiting(console, *terminal)) return -1;
    Clock* clock = CurrentHost().clock;
    if (console.lineQueues && clock != nullptr) {
        const int64_t now = clock->MonotonicMs();
        if (console.holdingSinceMs < 0) console.holdingSinceMs = now;
        const int64_t until = std::min(console.inputAtMs + MsOfQuietKeys(terminal->BitsPerSecond()),
                                       console.holdingSinceMs + LONGEST_HOLD_MS);
        if (now < until) return until - now;
    }
    const size_t unsent = terminal->UnsentBytes();
    if (unsent == 0) {
        FlushScreen();
        return -1;
    }
    console.lineQueues = true;
    const int64_t ms = MsUntilSent(unsent, terminal->BitsPerSecond(), console.unsentAtLastLook, console.lastLookWaitMs);
    console.unsentAtLastLook = unsent;
    console.lastLookWaitMs = ms;
    return ms;
}
