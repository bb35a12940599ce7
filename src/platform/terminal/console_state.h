// The console's state in one place, for the files that make up the console
// (output, key queue, keyboard, mouse, line editor, clock, flush, hand-over); the
// rest of the program goes through their headers and never sees it.
// ResetConsole assigns it afresh, so a field added here is reset with the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/host.h"
#include "platform/terminal/console_event.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/mouse_state.h"
#include "platform/terminal/pause_rule.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"

// A 64-bit linear congruential generator (Knuth's MMIX constants) from a fixed
// state; its top 24 bits make a float in [0, 1) exactly.
inline constexpr uint64_t RANDOM_START = 0x2545F4914F6CDD1DULL;

struct ConsoleState {
    ScreenModel screen;  // the one screen the program writes on
    KeyDecoder decoder;
    std::deque<ConsoleEvent> inputs;  // keys, and mouse reports while they are asked for
    std::vector<CursorReport> cursorReports;
    ShownScreen shown;         // what the terminal shows
    bool cursorShown = false;  // a line is being typed
    bool cursorKept = false;   // shown at every wait (--cursor)
    bool sizeKnown = false;
    TerminalSize lastSize;
    bool repaintRequested = false;  // taken from the terminal, for the next flush
    // A wait's flush held back while the terminal had not taken the last frame:
    // what it had not taken at the last look, and how long the wait slept then.
    size_t unsentAtLastLook = 0;
    int64_t lastLookWaitMs = 0;
    // The terminal stands at the end of a line that queues output (a serial
    // line); found out from the first large frame, or any look at a queue.
    bool lineLooked = false;
    bool lineQueues = false;
    int64_t inputAtMs = -1;        // when the keyboard's last bytes came
    int64_t holdingSinceMs = -1;   // when a wait first held its changes back for more keys
    bool noticeShown = false;  // the terminal is too small and shows the notice
    bool pendingAtNotice = false;  // the decoder's undecided bytes came while it stood
    MouseState mouse;
    PauseRule pauseRule = PauseRule::Never;
    // Where the terminal's cursor stood when the last host command ended, as
    // it answered (the model holds it within 80 x 25).
    std::optional<CursorReport> commandCursor;
    // After a command: its cursor not read back yet (the model's is a
    // stand-in, the row below), and the modes it may have left not yet reset.
    bool cursorUnread = false;
    bool modesLeft = false;
    uint64_t randomState = RANDOM_START;
};

ConsoleState& Console();
