#include "render/ansi_write.h"

#include <algorithm>

#include "platform/terminal/console_output.h"
#include "platform/terminal/pc_colours.h"

namespace {

constexpr char LINE_FEED = 10;
constexpr char BACKSPACE = 8;
constexpr char ESCAPE = 27;

SgrState sgrMemory;

// The characters of `sequence` from 1-based `position` on, at most `count`
// of them; what lies beyond the end is simply not there.
std::string Piece(const std::string& sequence, size_t position, size_t count) {
    if (position < 1 || position > sequence.size()) return "";
    return sequence.substr(position - 1, count);
}

// A decimal number written in text: leading blanks, an optional sign, digits
// up to the first character that cannot continue it; no digits gives 0.
int NumberIn(const std::string& piece) {
    size_t i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    int sign = 1;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        if (piece[i] == '-') sign = -1;
        ++i;
    }
    int value = 0;
    while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') {
        value = value * 10 + (piece[i] - '0');
        ++i;
    }
    return sign * value;
}

// 1-based position of the first `c` at `from` or later, 0 when there is none.
size_t Find(const std::string& sequence, char c, size_t from) {
    if (from < 1) from = 1;
    size_t found = sequence.find(c, from - 1);
    return found == std::string::npos ? 0 : found + 1;
}

int ConsoleForeground(int intensity, std::optional<int> ansi) {
    if (!ansi || *ansi < 30 || *ansi > 37) return 0;
    return (intensity == 1 ? 8 : 0) + PcFromAnsi(*ansi - 30);
}

int ConsoleBackground(std::optional<int> ansi) {
    if (!ansi || *ansi < 40 || *ansi > 47) return 0;
    return PcFromAnsi(*ansi - 40);
}

void ColorSequence(const std::string& sequence) {
    // At most three parameters, each from at most two characters.
    std::optional<int> parameters[3];
    parameters[0] = NumberIn(Piece(sequence, 3, 2));
    if (size_t first = Find(sequence, ';', 1)) {
        parameters[1] = NumberIn(Piece(sequence, first + 1, 2));
        if (size_t second = Find(sequence, ';', first + 1)) parameters[2] = NumberIn(Piece(sequence, second + 1, 2));
    }

    std::optional<int> intensity, foreground, background;
    for (const auto& p : parameters) {
        if (!p) continue;
        if (*p == 0 || *p == 1) intensity = *p;
        else if (*p >= 30 && *p <= 39) foreground = *p;
        else if (*p >= 40) background = *p;
    }
    if (!foreground && !background && intensity) {
        foreground = sgrMemory.Foreground;
        background = sgrMemory.Background;
    }
    if (!intensity) intensity = sgrMemory.Intensity;

    // Only the untouched start values 0, 0 can meet this: the sequences the
    // program builds always name 30..37 and 40.
    if (*intensity == 0 && foreground == 0 && background == 0) {
        SetColor(7, 0);
        sgrMemory = SgrState{};
        return;
    }

    int consoleForeground = ConsoleForeground(*intensity, foreground);
    int consoleBackground = ConsoleBackground(background);
    if (foreground && background) SetColor(consoleForeground, consoleBackground);
    else if (foreground) SetColor(consoleForeground);
    else if (background) SetColor(std::nullopt, consoleBackground);

    sgrMemory = SgrState{*intensity, foreground, background};
}

void PlaceSequence(const std::string& sequence) {
    int row = NumberIn(Piece(sequence, 3, 2));
    int column = 0;
    if (size_t semicolon = Find(sequence, ';', 4)) column = NumberIn(Piece(sequence, semicolon + 1, 2));
    MoveCursor(row, column);
}

void MoveSequence(const std::string& sequence, char letter) {
    // One digit only: a count of 10 or more moves by its first digit.
    int count = 0;
    if (size_t bracket = Find(sequence, '[', 1)) count = NumberIn(Piece(sequence, bracket + 1, 1));
    int row = CursorRow();
    int column = CursorColumn();
    switch (letter) {
    case 'A': MoveCursor(row - count, column); break;
    case 'B': MoveCursor(row + count, column); break;
    case 'C': MoveCursor(row, column + count); break;
    case 'D':
        if (column >= 3) MoveCursor(row, column - count);
        break;
    }
}

void CarryOut(const std::string& sequence, char letter) {
    switch (letter) {
    case 'J': ClearScreen(); break;
    case 'm': ColorSequence(sequence); break;
    case 'H':
    case 'h':
    case 'F':
    case 'f': PlaceSequence(sequence); break;
    case 'A':
    case 'B':
    case 'C':
    case 'D': MoveSequence(sequence, letter); break;
    default: break;
    }
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

const SgrState& SgrMemory() { return sgrMemory; }

void ResetSgrMemory() { sgrMemory = {}; }

void AnsiWrite(const std::string& text) {
    bool inSequence = false;
    std::string pendingSequence;
    for (char c : text) {
        if (c == LINE_FEED) continue;  // LineBreak's carriage return already ends the line
        if (c == BACKSPACE) {
            MoveCursor(CursorRow(), std::max(CursorColumn() - 1, 1));
        } else if (c == ESCAPE) {
            inSequence = true;
            pendingSequence.assign(1, ESCAPE);
        } else if (inSequence && IsLetter(c)) {
            CarryOut(pendingSequence, c);
            inSequence = false;
            pendingSequence.clear();
        } else if (inSequence) {
            pendingSequence += c;
        } else {
            // One character per call: the console's check for texts that do not
            // fit the row must never move a name to the next line.
            WriteText(std::string(1, c));
        }
    }
}
