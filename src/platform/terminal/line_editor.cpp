// ReadLine: the edited input line, echoed on the screen as it is typed.
#include "platform/terminal/line_editor.h"

#include <algorithm>
#include <vector>

#include "platform/host.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/command_cursor.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen_flush.h"
#include "platform/terminal/screen_model.h"

namespace {

constexpr int LONGEST_LINE = 255;

// Waits without a time limit for the next key of the line editor.
std::string NextLineKey() {
    for (;;) {
        std::string key = TakeKey(InputReader{.foreignCharacters = true});
        if (!key.empty()) return key;
        const int64_t frameMs = FlushBeforeKeyWait();
        CurrentHost().input->WaitForInput(Shorter(MsUntilDecision(), frameMs));
    }
}

struct Place {
    int row;
    int column;
    bool pastEnd;
};

Place Here(const ScreenModel& screen) { return Place{screen.row, screen.column, screen.pastEnd}; }

void GoTo(ScreenModel& screen, Place place) {
    PlaceCursor(screen, std::max(place.row, 1), place.column);
    screen.pastEnd = place.pastEnd;
}

// Rows 1..24 moved up one, and what stood on them with them.
void FollowScroll(Place& place) {
    if (place.row <= SCROLL_ROWS) --place.row;
}

// The cursor is shown while a line is typed, and hidden again however the
// typing ends.
class CursorShownWhileTyping {
public:
    CursorShownWhileTyping() { Console().cursorShown = true; }
    ~CursorShownWhileTyping() { Console().cursorShown = false; }
    CursorShownWhileTyping(const CursorShownWhileTyping&) = delete;
    CursorShownWhileTyping& operator=(const CursorShownWhileTyping&) = delete;
};

void ClearCell(ScreenModel& screen, Place cell) {
    if (cell.row >= 1) ClearCells(screen, cell.row, cell.column, cell.column, CurrentAttribute(screen));
}

bool IsLineCharacter(const std::string& key) { return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32; }

// A character that would go beyond what the line may hold is refused: the
// user hears it at once, instead of finding the end cut off after saving.
bool Keeps(const std::string& longer, LineFits fits) {
    return static_cast<int>(longer.size()) <= LONGEST_LINE && (fits == nullptr || fits(longer));
}

}  // namespace

// The line is kept with the cell of each of its characters, so Backspace
// finds the cell to clear even after the echo wrapped or scrolled.
std::string ReadLine(const std::string& prompt, LineFits fits) {
    ReadCursorBack();  // the prompt goes where a command's output ended
    ScreenModel& screen = TheScreen();
    WriteCharacters(screen, prompt);
    const CursorShownWhileTyping typing;
    std::string line;
    Place start = Here(screen);
    std::vector<Place> cells;
    for (;;) {
        const std::string key = NextLineKey();
        if (key == ENTER_KEY) break;
        if (key == BACKSPACE_KEY) {
            if (line.empty()) continue;
            line.pop_back();
            const Place cell = cells.back();
            cells.pop_back();
            ClearCell(screen, cell);
            GoTo(screen, cells.empty() ? start : cell);
        } else if (key == ESC_KEY) {
            for (const Place& cell : cells) ClearCell(screen, cell);
            line.clear();
            cells.clear();
            GoTo(screen, start);
        } else if (key == FOREIGN_CHARACTER_KEY) {
            Beep(screen);
        } else if (IsLineCharacter(key)) {
            if (!Keeps(line + key, fits)) {
                Beep(screen);
                continue;
            }
            const int scrollsBefore = screen.scrollsSinceFlush;
            WriteSymbols(screen, key);
            if (screen.scrollsSinceFlush != scrollsBefore) {
                FollowScroll(start);
                for (Place& cell : cells) FollowScroll(cell);
            }
            line += key;
            // The character went into the cell left of the cursor, or into
            // column 80 when the cursor is now past the end of the row.
            cells.push_back(screen.pastEnd ? Place{screen.row, SCREEN_COLUMNS, false}
                                           : Place{screen.row, screen.column - 1, false});
        }
    }
    LineEnd(screen);
    return line;
}
