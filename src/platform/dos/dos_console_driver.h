// The DOS console driver for what commands write (TYPE of an ANSI picture, the
// interpreter's answers, a host command's output in tests): the ANSI.SYS
// sequences and the DOS teletype's control characters, on the screen model.
// Its quirks are DOS's, chosen on purpose; it never fails, holds hostile
// positions at the screen's edges and sends nothing to the terminal.
//
// Writing in column 80 wraps at once. Rows 1 to 24 scroll; a line feed or a
// wrap on row 25, which lies outside the scrolling area, scrolls rows 1 to 24
// and goes on at row 24, as the console's own line end does.
//
// It is one explicit state machine, so bytes may arrive in any chunks. One
// driver serves one command: its colours, saved cursor and wrap setting start
// afresh each time and never become the program's.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/terminal/screen_model.h"

constexpr int DOS_CONSOLE_PARAMETERS = 16;  // more are read and dropped

enum class DosConsoleState : uint8_t {
    Text,        // characters and control characters
    Escape,      // after ESC
    Introduced,  // after ESC [, where '=' and '?' are skipped
    Parameters,  // digits and ';' up to the final byte
};

struct DosConsole {
    ScreenModel* screen = nullptr;
    DosConsoleState state = DosConsoleState::Text;
    uint8_t parameters[DOS_CONSOLE_PARAMETERS] = {};  // kept in a byte, as the driver keeps them
    int parameterCount = 0;
    uint8_t attribute = 0x07;  // the PC attribute byte: foreground, background << 4, blink 0x80
    int savedRow = 1;
    int savedColumn = 1;
    bool wrap = true;
};

// A driver on `screen` for one command: it starts at the console's cursor (past
// the end of a row: column 1 of the next row) and in the console's colours.
DosConsole StartDosConsole(ScreenModel& screen);
void DosConsoleWrite(DosConsole& console, std::string_view bytes);
// Whether these bytes, the first a driver gets, put the cursor somewhere (a
// clear of the screen, a placement on it) before anything that uses where it
// stands; colours and modes set before do not use it. False where the bytes
// end first: what follows is not known.
bool PlacesCursorBeforeUse(std::string_view bytes);
