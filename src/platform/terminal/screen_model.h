// The 80 x 25 text screen as plain data: cells, cursor, current colours, and
// the wrap and scroll rules of the console. No input or output happens here;
// the renderer shows the model on the terminal and tests read it cell by cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLUMNS = 80;
constexpr int SCROLL_ROWS = 24;  // rows 1..24 scroll; row 25 lies outside the scrolling area
constexpr int TAB_WIDTH = 8;     // tab stops on columns 1, 9, 17, ...

struct Attribute {
    uint8_t foreground = 7;  // 0..15
    uint8_t background = 0;  // 0..7
    bool blink = false;
    bool operator==(const Attribute&) const = default;
};

struct Cell {
    uint8_t character = ' ';  // code page 437
    Attribute attribute;
    bool operator==(const Cell&) const = default;
};

struct ScreenModel {
    Cell cells[SCREEN_ROWS][SCREEN_COLUMNS];  // cells[row - 1][column - 1]
    int row = 1;
    int column = 1;
    // A character was written in column 80 and nothing has moved the cursor since;
    // the visible cursor stays on column 80.
    bool pastEnd = false;
    int foreground = 7;  // as set: 0..31, 16..31 blinking
    int background = 0;  // as set: 0..15, 8..15 shown as n - 8

    // What happened since the renderer last looked; the renderer resets these.
    bool touched[SCREEN_ROWS][SCREEN_COLUMNS] = {};  // written or cleared
    bool clearedSinceFlush = false;  // a whole-screen clear, before the scrolls below
    Attribute clearAttribute;        // the colours of that clear
    int scrollsSinceFlush = 0;       // scrolls of rows 1..24 after it
    int beepsSinceFlush = 0;
    bool operator==(const ScreenModel&) const = default;
};

// The console operations, each on a given model.
void ClearScreen(ScreenModel& screen);
// Either may be absent: the three forms (both; foreground alone; background alone).
// Out of range (foreground 0..31, background 0..15): nothing changes, IllegalFunctionCall.
void SetColor(ScreenModel& screen, std::optional<int> foreground, std::optional<int> background);
void MoveCursor(ScreenModel& screen, int row, int column);  // IllegalFunctionCall out of 1..25, 1..80
int CursorRow(const ScreenModel& screen);
int CursorColumn(const ScreenModel& screen);
void WriteText(ScreenModel& screen, std::string_view text);
void WriteLine(ScreenModel& screen, std::string_view text);
// WriteText with every code drawn as its symbol, the control characters too:
// for a text that is to be seen as it is, never obeyed.
void WriteSymbols(ScreenModel& screen, std::string_view text);

// Lower-level operations for the console driver of command output and the line editor.
Attribute CurrentAttribute(const ScreenModel& screen);  // what written cells get now
// WriteText without its first check for texts that do not fit the row.
void WriteCharacters(ScreenModel& screen, std::string_view text);
void LineEnd(ScreenModel& screen);
void ScrollUp(ScreenModel& screen, Attribute blank);  // rows 1..24 up by one, new row 24 blank
void PutCell(ScreenModel& screen, int row, int column, uint8_t character, Attribute attribute);
void ClearCells(ScreenModel& screen, int row, int fromColumn, int toColumn, Attribute attribute);
void PlaceCursor(ScreenModel& screen, int row, int column);  // held within the screen; clears pastEnd
void Beep(ScreenModel& screen);
