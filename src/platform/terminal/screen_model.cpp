#include "platform/terminal/screen_model.h"

#include <algorithm>

#include "platform/failure.h"

namespace {

constexpr uint8_t BLANK = ' ';

void Touch(ScreenModel& screen, int row, int column) { screen.touched[row - 1][column - 1] = true; }

// Does no range check: PutCell and ClearCells check before calling it, and PutCharacter relies on
// the cursor lying within the screen.
void SetCell(ScreenModel& screen, int row, int column, uint8_t character, Attribute attribute) {
    screen.cells[row - 1][column - 1] = Cell{character, attribute};
    Touch(screen, row, column);
}

// One character into the cell at the cursor; a character that arrives while the
// cursor is past the end of its row first gets the line end it was owed.
void PutCharacter(ScreenModel& screen, uint8_t character) {
    if (screen.pastEnd) LineEnd(screen);
    SetCell(screen, screen.row, screen.column, character, CurrentAttribute(screen));
    if (screen.column == SCREEN_COLUMNS) {
        screen.pastEnd = true;
    } else {
        ++screen.column;
    }
}

// Writes blanks over the cells it passes, at least one even when already on a tab stop: column 1
// goes to 9, column 9 to 17. From column 73 on, the blanks fill the row and pastEnd stops the
// loop; without that test it would run on into the next row.
void Tab(ScreenModel& screen) {
    do {
        PutCharacter(screen, BLANK);
    } while (!screen.pastEnd && (screen.column - 1) % TAB_WIDTH != 0);
}

// The cursor-moving control characters start from the visible cursor, which
// stays on column 80 in the past-the-end state.
void CursorRight(ScreenModel& screen) {
    // Wraps to the next row, row 25 included, but never scrolls; at row 25, column 80 the cursor
    // stays.
    if (screen.column < SCREEN_COLUMNS) {
        ++screen.column;
    } else if (screen.row < SCREEN_ROWS) {
        ++screen.row;
        screen.column = 1;
    }
    screen.pastEnd = false;
}

void CursorLeft(ScreenModel& screen) {
    if (screen.column > 1) {
        --screen.column;
    } else if (screen.row > 1) {
        --screen.row;
        screen.column = SCREEN_COLUMNS;
    }
    screen.pastEnd = false;
}

void CursorUp(ScreenModel& screen) {
    if (screen.row > 1) screen.row = std::min(screen.row - 1, SCROLL_ROWS);
    screen.pastEnd = false;
}

void CursorDown(ScreenModel& screen) {
    // Stops at row 24 without scrolling, so row 25 can't be entered this way; a cursor already
    // there stays.
    if (screen.row < SCROLL_ROWS) ++screen.row;
    screen.pastEnd = false;
}

void ClearScrollingArea(ScreenModel& screen) {
    const Attribute attribute = CurrentAttribute(screen);
    // Row 25 keeps its contents, so clearedSinceFlush, which stands for a whole-screen clear, is
    // not set; the touched marks alone carry this change.
    for (int row = 1; row <= SCROLL_ROWS; ++row) ClearCells(screen, row, 1, SCREEN_COLUMNS, attribute);
    PlaceCursor(screen, 1, 1);
}

void WriteOne(ScreenModel& screen, uint8_t character) {
    switch (character) {
    case 7: Beep(screen); break;
    case 9: Tab(screen); break;
    case 10:
    case 13: LineEnd(screen); break;
    case 11: PlaceCursor(screen, 1, 1); break;
    case 12: ClearScrollingArea(screen); break;
    case 28: CursorRight(screen); break;
    case 29: CursorLeft(screen); break;
    case 30: CursorUp(screen); break;
    case 31: CursorDown(screen); break;
    default: PutCharacter(screen, character); break;
    }
}

// A text longer than what is left of the row starts on the next one, unless
// it starts in column 1 already.
void StartWhereItFits(ScreenModel& screen, std::string_view text) {
    const int column = CursorColumn(screen);
    const int left = SCREEN_COLUMNS - column + 1;
    if (static_cast<int>(text.size()) > left && column != 1) LineEnd(screen);
}

}  // namespace

Attribute CurrentAttribute(const ScreenModel& screen) {
    // Foreground 20 becomes colour 4 blinking, and background 12 becomes 4.
    return Attribute{static_cast<uint8_t>(screen.foreground % 16), static_cast<uint8_t>(screen.background % 8),
                     screen.foreground >= 16};
}

void ClearScreen(ScreenModel& screen) {
    const Attribute attribute = CurrentAttribute(screen);
    for (int row = 1; row <= SCREEN_ROWS; ++row) ClearCells(screen, row, 1, SCREEN_COLUMNS, attribute);
    PlaceCursor(screen, 1, 1);
    screen.clearedSinceFlush = true;
    screen.clearAttribute = attribute;
    // The count covers scrolls after the clear only; earlier ones moved rows that are now blank.
    screen.scrollsSinceFlush = 0;
}

void SetColor(ScreenModel& screen, std::optional<int> foreground, std::optional<int> background) {
    // Both values are checked before either is stored, so a bad background can't leave a new
    // foreground behind.
    if (foreground && (*foreground < 0 || *foreground > 31)) Fail(FailureKind::IllegalFunctionCall);
    if (background && (*background < 0 || *background > 15)) Fail(FailureKind::IllegalFunctionCall);
    if (foreground) screen.foreground = *foreground;
    if (background) screen.background = *background;
}

void MoveCursor(ScreenModel& screen, int row, int column) {
    if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) Fail(FailureKind::IllegalFunctionCall);
    PlaceCursor(screen, row, column);
}

int CursorRow(const ScreenModel& screen) {
    // Reports where the next character would land. With a line end owed on row 10 that is row 11,
    // column 1; on row 24 it is still 24, because the line end scrolls.
    if (!screen.pastEnd) return screen.row;
    return screen.row >= SCROLL_ROWS ? SCROLL_ROWS : screen.row + 1;
}

int CursorColumn(const ScreenModel& screen) { return screen.pastEnd ? 1 : screen.column; }

void WriteText(ScreenModel& screen, std::string_view text) {
    StartWhereItFits(screen, text);
    WriteCharacters(screen, text);
}

void WriteLine(ScreenModel& screen, std::string_view text) {
    WriteText(screen, text);
    LineEnd(screen);
}

void WriteSymbols(ScreenModel& screen, std::string_view text) {
    StartWhereItFits(screen, text);
    for (char c : text) PutCharacter(screen, static_cast<uint8_t>(c));
}

void WriteCharacters(ScreenModel& screen, std::string_view text) {
    for (char c : text) WriteOne(screen, static_cast<uint8_t>(c));
}

// A line end owed by the past-the-end state and the one asked for are the same
// line end, so an 80-character line leaves no empty row behind it.
void LineEnd(ScreenModel& screen) {
    screen.pastEnd = false;
    screen.column = 1;
    // A line end on row 25 also scrolls rows 1 to 24 and brings the cursor back to row 24.
    if (screen.row >= SCROLL_ROWS) {
        ScrollUp(screen, CurrentAttribute(screen));
        screen.row = SCROLL_ROWS;
    } else {
        ++screen.row;
    }
}

// The touched marks move with the rows, so a renderer that does not know what
// the terminal shows still sends exactly what the program wrote.
void ScrollUp(ScreenModel& screen, Attribute blank) {
    // Going from the top down, each row is copied before the next step overwrites it.
    for (int row = 1; row < SCROLL_ROWS; ++row) {
        std::copy_n(screen.cells[row], SCREEN_COLUMNS, screen.cells[row - 1]);
        std::copy_n(screen.touched[row], SCREEN_COLUMNS, screen.touched[row - 1]);
    }
    ClearCells(screen, SCROLL_ROWS, 1, SCREEN_COLUMNS, blank);
    ++screen.scrollsSinceFlush;
}

void PutCell(ScreenModel& screen, int row, int column, uint8_t character, Attribute attribute) {
    if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_COLUMNS) return;
    SetCell(screen, row, column, character, attribute);
}

void ClearCells(ScreenModel& screen, int row, int fromColumn, int toColumn, Attribute attribute) {
    if (row < 1 || row > SCREEN_ROWS) return;
    const int first = std::max(fromColumn, 1), last = std::min(toColumn, SCREEN_COLUMNS);
    if (first > last) return;
    std::fill(screen.cells[row - 1] + first - 1, screen.cells[row - 1] + last, Cell{BLANK, attribute});
    std::fill(screen.touched[row - 1] + first - 1, screen.touched[row - 1] + last, true);
}

void PlaceCursor(ScreenModel& screen, int row, int column) {
    screen.row = std::clamp(row, 1, SCREEN_ROWS);
    screen.column = std::clamp(column, 1, SCREEN_COLUMNS);
    screen.pastEnd = false;
}

void Beep(ScreenModel& screen) { ++screen.beepsSinceFlush; }
