#include "platform/dos/dos_console_driver.h"

#include <algorithm>
#include <array>

#include "platform/terminal/pc_colours.h"

namespace {

constexpr uint8_t ESC = 0x1b;
constexpr uint8_t GREY_ON_BLACK = 0x07;
constexpr uint8_t BRIGHT = 0x08;
constexpr uint8_t BLINK = 0x80;
constexpr uint8_t FOREGROUND_COLOUR = 0x07;
constexpr uint8_t BACKGROUND_COLOUR = 0x70;


Attribute AttributeOf(uint8_t byte) {
    return Attribute{static_cast<uint8_t>(byte & 0x0f), static_cast<uint8_t>((byte >> 4) & 0x07), (byte & BLINK) != 0};
}

uint8_t ByteOf(Attribute attribute) {
    return static_cast<uint8_t>((attribute.foreground & 0x0f) | (attribute.background & 0x07) << 4 |
                                (attribute.blink ? BLINK : 0));
}

// Line feed: one row down; rows 1 to 24 scroll at the bottom of the scrolling
// area. Row 25 lies outside it, so a line feed there scrolls rows 1 to 24 and
// lands on row 24, as the console's own line end does: output never scrolls
// row 25 away and never writes below the screen.
void LineFeed(DosConsole& console) {
    ScreenModel& screen = *console.screen;
    if (screen.row < SCROLL_ROWS) {
        ++screen.row;
    } else {
        ScrollUp(screen, AttributeOf(console.attribute));
        screen.row = SCROLL_ROWS;
    }
}

// Writing in column 80 wraps at once; there is no past-the-end state here.
void Put(DosConsole& console, uint8_t character) {
    ScreenModel& screen = *console.screen;
    PutCell(screen, screen.row, screen.column, character, AttributeOf(console.attribute));
    if (screen.column < SCREEN_COLUMNS) {
        ++screen.column;
    } else if (console.wrap) {
        screen.column = 1;
        LineFeed(console);
    }
}

// DOS expands a tab into blanks up to the next multiple of 8.
void Tab(DosConsole& console) {
    const int column = console.screen->column;
    const int next = std::min(((column - 1) / TAB_WIDTH + 1) * TAB_WIDTH + 1, SCREEN_COLUMNS + 1);
    for (int i = column; i < next; ++i) Put(console, ' ');
}

void Character(DosConsole& console, uint8_t character) {
    ScreenModel& screen = *console.screen;
    switch (character) {
    case ESC: console.state = DosConsoleState::Escape; break;
    case 7: Beep(screen); break;
    case 8: screen.column = std::max(screen.column - 1, 1); break;
    case 9: Tab(console); break;
    case 10: LineFeed(console); break;
    case 13: screen.column = 1; break;
    default: Put(console, character); break;
    }
}

int Parameter(const DosConsole& console, int index) {
    return index < console.parameterCount ? console.parameters[index] : 0;
}

// A missing or 0 count moves by one.
int Count(const DosConsole& console) { return std::max(Parameter(console, 0), 1); }

void Place(DosConsole& console) {
    const int row = std::max(Parameter(console, 0), 1);
    const int column = std::max(Parameter(console, 1), 1);
    if (row > SCREEN_ROWS) return;  // ignored whole, as ANSI.SYS does
    PlaceCursor(*console.screen, row, std::min(column, SCREEN_COLUMNS));
}

void ClearWholeScreen(DosConsole& console) {
    // The model's own clear, so the renderer may send it as one; it clears in
    // the model's current colours, which are the driver's for the moment.
    ScreenModel& screen = *console.screen;
    const int foreground = screen.foreground;
    const int background = screen.background;
    const Attribute attribute = AttributeOf(console.attribute);
    screen.foreground = attribute.foreground + (attribute.blink ? 16 : 0);
    screen.background = attribute.background;
    ClearScreen(screen);
    screen.foreground = foreground;
    screen.background = background;
}

// Colours as ANSI.SYS has them: no 22, 25, 27, 39 or 49; 4 is the colour
// screen's stand-in for underline. Reverse swaps the two colours, concealed
// draws in the background colour.
uint8_t OtherGraphics(uint8_t a, int value) {
    const uint8_t foreground = a & FOREGROUND_COLOUR;
    const uint8_t background = (a & BACKGROUND_COLOUR) >> 4;
    switch (value) {
    case 0: return GREY_ON_BLACK;
    case 1: return a | BRIGHT;
    case 4: return static_cast<uint8_t>((a & ~FOREGROUND_COLOUR) | 1);
    case 5: return a | BLINK;
    case 7: return static_cast<uint8_t>((a & (BRIGHT | BLINK)) | background | foreground << 4);
    case 8: return static_cast<uint8_t>((a & (BACKGROUND_COLOUR | BLINK)) | background);
    default: return a;
    }
}

// The colours, the most of any picture, first.
inline uint8_t Graphics(uint8_t a, int value) {
    if (value >= 30 && value <= 37) return static_cast<uint8_t>((a & ~FOREGROUND_COLOUR) | PcFromAnsi(value - 30));
    if (value >= 40 && value <= 47) return static_cast<uint8_t>((a & ~BACKGROUND_COLOUR) | PcFromAnsi(value - 40) << 4);
    return OtherGraphics(a, value);
}

// SGR: each parameter in turn, none meaning 0.
inline uint8_t AllGraphics(uint8_t attribute, const uint8_t* parameters, int count) {
    if (count == 0) return Graphics(attribute, 0);
    for (int i = 0; i < count; ++i) attribute = Graphics(attribute, parameters[i]);
    return attribute;
}

void Final(DosConsole& console, uint8_t final) {
    ScreenModel& screen = *console.screen;
    console.state = DosConsoleState::Text;
    switch (final) {
    case 'H':
    case 'f': Place(console); break;
    case 'A': screen.row = std::max(screen.row - Count(console), 1); break;
    case 'B': screen.row = std::min(screen.row + Count(console), SCREEN_ROWS); break;
    case 'C': screen.column = std::min(screen.column + Count(console), SCREEN_COLUMNS); break;
    case 'D': screen.column = std::max(screen.column - Count(console), 1); break;
    case 'J': ClearWholeScreen(console); break;
    case 'K': ClearCells(screen, screen.row, screen.column, SCREEN_COLUMNS, AttributeOf(console.attribute)); break;
    case 's':
        console.savedRow = screen.row;
        console.savedColumn = screen.column;
        break;
    case 'u': PlaceCursor(screen, console.savedRow, console.savedColumn); break;
    case 'm': console.attribute = AllGraphics(console.attribute, console.parameters, console.parameterCount); break;
    case 'h':
    case 'l':
        if (Parameter(console, 0) == 7) console.wrap = final == 'h';
        break;  // the other values set video modes
    default: Character(console, final); break;  // a final byte the driver does not know is printed
    }
}

void Parameters(DosConsole& console, uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        if (console.parameterCount == 0) console.parameterCount = 1;
        if (console.parameterCount <= DOS_CONSOLE_PARAMETERS) {
            uint8_t& p = console.parameters[console.parameterCount - 1];
            p = static_cast<uint8_t>(p * 10 + (byte - '0'));
        }
    } else if (byte == ';') {
        // A parameter left out before ';' counts as 0.
        if (console.parameterCount == 0) console.parameterCount = 1;
        if (console.parameterCount <= DOS_CONSOLE_PARAMETERS) ++console.parameterCount;
        if (console.parameterCount <= DOS_CONSOLE_PARAMETERS) console.parameters[console.parameterCount - 1] = 0;
    } else {
        console.parameterCount = std::min(console.parameterCount, DOS_CONSOLE_PARAMETERS);
        Final(console, byte);
    }
}

void Byte(DosConsole& console, uint8_t byte) {
    switch (console.state) {
    case DosConsoleState::Text: Character(console, byte); break;
    case DosConsoleState::Escape:
        if (byte == '[') {
            console.state = DosConsoleState::Introduced;
            console.parameterCount = 0;
            std::fill(std::begin(console.parameters), std::end(console.parameters), 0);
        } else {
            // Not a sequence: the ESC is drawn as its symbol, the byte handled as usual.
            console.state = DosConsoleState::Text;
            Put(console, ESC);
            Character(console, byte);
        }
        break;
    case DosConsoleState::Introduced:
        if (byte == '=' || byte == '?') {
            console.state = DosConsoleState::Parameters;
            break;
        }
        console.state = DosConsoleState::Parameters;
        Parameters(console, byte);
        break;
    case DosConsoleState::Parameters: Parameters(console, byte); break;
    }
}

// The bytes the driver draws as they come: all but ESC and the control
// characters it acts on.
constexpr std::array<bool, 256> DRAWN = [] {
    std::array<bool, 256> drawn{};
    drawn.fill(true);
    for (uint8_t control : {ESC, uint8_t{7}, uint8_t{8}, uint8_t{9}, uint8_t{10}, uint8_t{13}}) drawn[control] = false;
    return drawn;
}();

// The characters from `i` on that are drawn as they are, as Put draws each
// (the attribute does not change within them); the index after them. The
// cursor is kept in locals: a store to a cell, a byte, could be any byte to
// the compiler.
size_t PutRun(DosConsole& console, const uint8_t* data, size_t size, size_t i) {
    ScreenModel& screen = *console.screen;
    const Attribute attribute = AttributeOf(console.attribute);
    const bool wrap = console.wrap;
    int row = screen.row, column = screen.column;
    size_t end = i;
    while (end < size && DRAWN[data[end]]) ++end;
    for (; i < end; ++i) {
        screen.cells[row - 1][column - 1] = Cell{data[i], attribute};
        screen.touched[row - 1][column - 1] = true;
        if (column < SCREEN_COLUMNS) {
            ++column;
        } else if (wrap) {
            screen.row = row;
            screen.column = 1;
            LineFeed(console);
            row = screen.row;
            column = 1;
        }
    }
    screen.row = row;
    screen.column = column;
    return i;
}

// ESC at `i`, then [ and the final byte before `size`: the sequence acted on
// as the state machine would (its parameters kept as Parameters keeps them,
// at most 16, each in a byte), and the index after it; otherwise `i`, and
// nothing changed.
size_t WholeSequence(DosConsole& console, const uint8_t* data, size_t size, size_t i) {
    if (i + 1 >= size || data[i + 1] != '[') return i;
    const uint8_t* p = data + i + 2;
    const uint8_t* const end = data + size;
    if (p < end && (*p == '=' || *p == '?')) ++p;
    uint8_t parameters[DOS_CONSOLE_PARAMETERS] = {};
    int count = 0;
    uint8_t value = 0;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned>(*p) - '0';
        if (digit <= 9) {
            value = static_cast<uint8_t>(value * 10 + digit);
        } else if (*p == ';') {
            if (count == 0) count = 1;
            if (count <= DOS_CONSOLE_PARAMETERS) parameters[count - 1] = value;
            if (count <= DOS_CONSOLE_PARAMETERS) ++count;
            value = 0;
            continue;
        } else {
            break;
        }
        if (count == 0) count = 1;
    }
    if (p >= end) return i;
    if (count > 0 && count <= DOS_CONSOLE_PARAMETERS) parameters[count - 1] = value;
    count = std::min(count, DOS_CONSOLE_PARAMETERS);
    if (*p == 'm') {
        console.attribute = AllGraphics(console.attribute, parameters, count);
    } else {
        std::copy(std::begin(parameters), std::end(parameters), console.parameters);
        console.parameterCount = count;
        Final(console, *p);
    }
    return static_cast<size_t>(p + 1 - data);
}

}  // namespace

bool PlacesCursorBeforeUse(std::string_view bytes) {
    size_t i = 0;
    while (i + 1 < bytes.size() && bytes[i] == ESC && bytes[i + 1] == '[') {
        i += 2;
        if (i < bytes.size() && (bytes[i] == '=' || bytes[i] == '?')) ++i;
        uint8_t row = 0;  // kept in a byte, as the driver keeps it
        bool first = true;
        for (; i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';'); ++i) {
            if (bytes[i] == ';') first = false;
            if (first && bytes[i] != ';') row = static_cast<uint8_t>(row * 10 + (bytes[i] - '0'));
        }
        if (i >= bytes.size()) return false;
        const char final = bytes[i++];
        if (final == 'J') return true;
        if (final == 'H' || final == 'f') return row <= SCREEN_ROWS;  // a row past the screen is ignored
        if (final != 'm' && final != 'h' && final != 'l') return false;
    }
    return false;
}

DosConsole StartDosConsole(ScreenModel& screen) {
    if (screen.pastEnd) LineEnd(screen);
    DosConsole console;
    console.screen = &screen;
    console.attribute = ByteOf(CurrentAttribute(screen));
    return console;
}

// A picture is mostly characters and whole sequences: those are taken here
// in runs, a sequence cut at the end of the bytes and everything else byte by
// byte through the state machine, with the same outcome.
void DosConsoleWrite(DosConsole& console, std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        if (console.state == DosConsoleState::Text) {
            const size_t after = data[i] == ESC ? WholeSequence(console, data, size, i) : PutRun(console, data, size, i);
            if (after > i) {
                i = after;
                continue;
            }
        }
        Byte(console, data[i++]);
    }
}
