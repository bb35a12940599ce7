/*
 * Feeds bytes to the DOS console driver and checks the ScreenModel it draws on: cells, colours,
 * cursor, and the counts of beeps and scrolls. Most tests start from a blank screen, hand the
 * bytes to Feed, which starts a console on a copy of that screen, and examine the copy it returns.
 * Many also send the same bytes through ExpectSameInAnyChunks, because a sequence may be cut
 * anywhere between two writes and the console has to carry its state across. The last test covers
 * PlacesCursorBeforeUse and holds its answer against what the driver really draws.
 */
#include "platform/dos/dos_console_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "picture.h"
#include "support/screen_text.h"

namespace {


// A blank 7-on-0 screen with the cursor at row, column and the program's colours.
ScreenModel Blank(int row = 1, int column = 1, int foreground = 7, int background = 0) {
    // Only the cursor and the program's colours are set here; the cells stay as a new ScreenModel
    // has them.
    ScreenModel screen;
    screen.row = row;
    screen.column = column;
    screen.foreground = foreground;
    screen.background = background;
    return screen;
}

// Feeds `bytes` in pieces of the given sizes (the rest in one piece at the end).
ScreenModel Feed(ScreenModel screen, const std::string& bytes, const std::vector<size_t>& pieces = {}) {
    // The screen came in by value and the console draws on this copy, so a caller can feed the
    // same start screen many times.
    DosConsole console = StartDosConsole(screen);
    size_t at = 0;
    for (size_t piece : pieces) {
        // The last piece may reach past the end of the bytes. Without this stop the next substr
        // would start beyond the end and throw.
        if (at >= bytes.size()) break;
        DosConsoleWrite(console, std::string_view(bytes).substr(at, piece));
        at += piece;
    }
    // With no pieces given this writes everything at once. If the pieces have used up the bytes,
    // min holds the start at the end and the write is an empty one.
    DosConsoleWrite(console, std::string_view(bytes).substr(std::min(at, bytes.size())));
    return screen;
}

Attribute Colours(int foreground, int background, bool blink = false) {
    return Attribute{static_cast<uint8_t>(foreground), static_cast<uint8_t>(background), blink};
}

// The same screen, whether the bytes come at once, one by one or in random pieces.
void ExpectSameInAnyChunks(const ScreenModel& start, const std::string& bytes) {
    const ScreenModel whole = Feed(start, bytes);
    std::vector<size_t> ones(bytes.size(), 1);
    std::vector<std::vector<size_t>> splits = {ones};
    // The seed is fixed, so a failing split comes back on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<size_t> pieces;
        for (size_t total = 0; total < bytes.size();) {
            // Sizes run from 0 to 9. A piece of 0 is an empty write in the middle of the bytes,
            // which must change nothing, not even inside a sequence.
            const size_t piece = std::uniform_int_distribution<size_t>(0, 9)(random);
            pieces.push_back(piece);
            total += piece;
        }
        splits.push_back(pieces);
    }
    for (const std::vector<size_t>& pieces : splits) {
        const ScreenModel chunked = Feed(start, bytes, pieces);
        // The cells are compared one by one first, so that a failure names the row and column; the
        // comparison of whole models further down could only say that something differs.
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                ASSERT_EQ(chunked.cells[row - 1][column - 1], whole.cells[row - 1][column - 1])
                    << "row " << row << " column " << column << " of " << testing::PrintToString(bytes);
            }
        }
        ASSERT_EQ(chunked.row, whole.row);
        ASSERT_EQ(chunked.column, whole.column);
        ASSERT_EQ(chunked.beepsSinceFlush, whole.beepsSinceFlush);
        ASSERT_EQ(chunked.scrollsSinceFlush, whole.scrollsSinceFlush);
        // This catches what the checks above leave out, such as the change marks and the program's
        // colours.
        ASSERT_TRUE(chunked == whole) << "change marks or colours differ for " << testing::PrintToString(bytes);
    }
}

// Each case ends by drawing one X, whose place and colours tell where the bytes left the cursor
// and which colours were in force. Cases that leave the colours out expect 7 on 0.
struct Sequence {
    const char* what;
    std::string bytes;
    int row, column;  // where "X" lands
    Attribute colours = Colours(7, 0);
};

// Numbers in a sequence are kept in a byte: 261;259 becomes 5;3, and 256 becomes 0, which counts
// as 1. A column past the edge is held at 80, so 200 and one step left give 79, but a row past 25
// makes the whole placement void and the cursor stays at 4;4.
TEST(DosConsoleDriver, Sequences) {
    // Colours come in ANSI order and are stored in DOS order, where red and blue change places: 31
    // gives 4, and with the bright bit 12. Reverse swaps the three colour bits and leaves the
    // bright bit in front: 1;33;44 is 14 on 1 and turns into 9 on 6. Concealed copies the
    // background whole, so 10 on 5 becomes 5 on 5. In the case with many parameters the final 34
    // is dropped; had it counted, the colour would be 9 and not 15.
    const Sequence cases[] = {
        {"place", E + "5;10HX", 5, 10},
        {"place with f", E + "5;10fX", 5, 10},
        {"home", E + "9;9H" + E + "HX", 1, 1},
        {"zeros mean 1", E + "0;0fX", 1, 1},
        {"missing row", E + ";7HX", 1, 7},
        {"row alone", E + "6HX", 6, 1},
        {"row past the screen ignored", E + "4;4H" + E + "26;5HX", 4, 4},
        {"column held at the edge", E + "3;200H" + E + "DX", 3, 79},
        {"parameters wrap at 256", E + "261;259HX", 5, 3},
        {"row 256 is 0, so 1", E + "256;2HX", 1, 2},
        {"up", E + "10;10H" + E + "3AX", 7, 10},
        {"up by 0 is 1", E + "10;10H" + E + "0AX", 9, 10},
        {"up by default 1", E + "10;10H" + E + "AX", 9, 10},
        {"up stops at row 1", E + "10;10H" + E + "99AX", 1, 10},
        {"down stops at row 25", E + "10;10H" + E + "99BX", 25, 10},
        {"right stops at column 80", E + "10;10H" + E + "99C" + E + "DX", 10, 79},
        {"left stops at column 1", E + "10;10H" + E + "99DX", 10, 1},
        {"saved and restored", E + "5;5H" + E + "s" + E + "20;20H" + E + "uX", 5, 5},
        {"restore without save", E + "5;5H" + E + "uX", 1, 1},
        {"bright red", E + "1;31mX", 1, 1, Colours(12, 0)},
        {"green on cyan", E + "32;46mX", 1, 1, Colours(2, 3)},
        {"blue and brown swap", E + "34;43mX", 1, 1, Colours(1, 6)},
        {"reset", E + "1;35;41m" + E + "0mX", 1, 1, Colours(7, 0)},
        {"no parameter resets", E + "1;35;41m" + E + "mX", 1, 1, Colours(7, 0)},
        {"left-out parameter is 0", E + "1;35;m" + "X", 1, 1, Colours(7, 0)},
        {"underline is blue", E + "1;33m" + E + "4mX", 1, 1, Colours(9, 0)},
        {"blink", E + "5mX", 1, 1, Colours(7, 0, true)},
        {"reverse", E + "1;33;44;7mX", 1, 1, Colours(9, 6)},
        {"concealed", E + "1;32;45;8mX", 1, 1, Colours(5, 5)},
        {"no 22 25 27 39 49", E + "1;5;31;42;7m" + E + "22;25;27;39;49mX", 1, 1, Colours(10, 4, true)},
        {"many parameters, the rest dropped", E + "1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;34mX", 1, 1, Colours(15, 0)},
        {"video modes ignored", E + "?25h" + E + "=3hX", 1, 1},
        {"unknown final byte printed", E + "5zX", 1, 2},
        {"ESC without [ drawn", "\x1b" "AX", 1, 3},
        {"ESC before a sequence", "\x1b\x1b[2;2HX", 2, 2},
        {"ESC inside a sequence starts anew", E + "5\x1b[3;3HX", 3, 3},
        {"line feed as a final byte", E + "4;4H" + E + "5\nX", 5, 4},
        {"carriage return", "AB\rX", 1, 1},
        {"line feed keeps the column", "AB\nX", 2, 3},
        {"backspace", "ABC\bX", 1, 3},
        {"backspace stops at column 1", "\b\bX", 1, 1},
        {"tab", "A\tX", 1, 9},
        {"tab from a tab stop", "ABCDEFGH\tX", 1, 17},
        {"80 characters wrap at once", std::string(80, '.') + "X", 2, 1},
        {"clear homes", E + "9;9H" + E + "2JX", 1, 1},
        {"clear with any parameter", E + "9;9H" + E + "0JX", 1, 1},
    };
    for (const Sequence& test : cases) {
        SCOPED_TRACE(test.what);
        const ScreenModel screen = Feed(Blank(), test.bytes);
        const Cell& cell = screen.cells[test.row - 1][test.column - 1];
        EXPECT_EQ(cell.character, 'X');
        EXPECT_EQ(cell.attribute, test.colours);
        EXPECT_EQ(screen.row, test.row);
        // X moves the cursor one column on. That holds only while X is not drawn in column 80,
        // where it would wrap, so the cases that reach the right edge step back one column first.
        EXPECT_EQ(screen.column, test.column + 1);
        EXPECT_EQ(screen.foreground, 7);  // the program's colours are untouched
        EXPECT_EQ(screen.background, 0);
        ExpectSameInAnyChunks(Blank(), test.bytes);
    }
}

// None of these nine bytes acts on the cursor: each is stored as it is and takes one column, which
// leaves the cursor in column 10. That goes for \x1a too; the driver does not take it as the end
// of a text.
TEST(DosConsoleDriver, ControlCharactersAreDrawnAsSymbols) {
    const std::string bytes = "\x01\x02\x0b\x0c\x1a\x1c\x1f\x7f\xff";
    const ScreenModel screen = Feed(Blank(), bytes);
    EXPECT_EQ(RowText(screen, 1, 1, 9), bytes);
    EXPECT_EQ(screen.column, 10);
}

TEST(DosConsoleDriver, BellBeepsAndWritesNothing) {
    const ScreenModel screen = Feed(Blank(), "A\a\aB");
    EXPECT_EQ(RowText(screen, 1, 1, 3), "AB ");
    EXPECT_EQ(screen.beepsSinceFlush, 2);
}

TEST(DosConsoleDriver, ClearAndLineClearUseTheDriversColours) {
    ScreenModel start = Blank();
    // A mark in row 5, column 1, that the clear has to remove.
    start.cells[4][0].character = 'Z';
    ScreenModel screen = Feed(start, E + "44m" + E + "2J");
    EXPECT_TRUE(screen.clearedSinceFlush);
    // 44 sets a blue background, which is 1 in DOS order. The clear fills with these colours of
    // the driver and not with the program's 7 on 0.
    EXPECT_EQ(screen.clearAttribute, Colours(7, 1));
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        EXPECT_EQ(RowText(screen, row), std::string(80, ' '));
        EXPECT_EQ(screen.cells[row - 1][79].attribute, Colours(7, 1)) << row;
    }
    // The erase starts at the cursor itself: from column 3 on the row is blank on 4, while A and B
    // keep the colours they were drawn in. The cursor stays in column 3.
    screen = Feed(Blank(), "ABCDEF" + E + "41m" + E + "1;3H" + E + "K");
    EXPECT_EQ(RowText(screen, 1, 1, 8), "AB      ");
    EXPECT_EQ(screen.cells[0][1].attribute, Colours(7, 0));
    EXPECT_EQ(screen.cells[0][2].attribute, Colours(7, 4));
    EXPECT_EQ(screen.cells[0][79].attribute, Colours(7, 4));
    EXPECT_EQ(screen.column, 3);
}

TEST(DosConsoleDriver, WrapOffOverwritesTheLastColumn) {
    // The driver takes the number 7 with '?', with '=' and with neither as the same setting.
    for (const std::string& off : {E + "?7l", E + "=7l", E + "7l"}) {
        // A goes to column 79, then B, C and D are drawn over one another in column 80. Once
        // wrapping is on again, the letter E replaces D there and wraps, so F starts row 2.
        const ScreenModel screen = Feed(Blank(), off + E + "1;79HABCD" + E + "?7h" + "EF");
        EXPECT_EQ(RowText(screen, 1, 79, 80), "AE");
        EXPECT_EQ(RowText(screen, 2, 1, 1), "F");
    }
}

TEST(DosConsoleDriver, ScrollingAtTheBottomOfTheScrollingArea) {
    // X fills the last column of row 24 and wraps at once. Rows 1 to 24 move up by one, taking 'a'
    // and X to row 23, and the cursor goes to the start of the emptied row 24.
    ScreenModel start = Blank(24, 80);
    start.cells[23][0].character = 'a';  // row 24
    start.cells[24][0].character = 'z';  // row 25
    ScreenModel screen = Feed(start, "X");
    EXPECT_EQ(RowText(screen, 23, 1, 1), "a");
    EXPECT_EQ(RowText(screen, 23, 80, 80), "X");
    EXPECT_EQ(RowText(screen, 24), std::string(80, ' '));
    EXPECT_EQ(RowText(screen, 25, 1, 1), "z");
    EXPECT_EQ(screen.row, 24);
    EXPECT_EQ(screen.column, 1);

    // Row 25 lies outside the scrolling area: a wrap or line feed there
    // scrolls rows 1 to 24 and goes on at row 24; row 25 keeps what it has.
    screen = Feed(Blank(25, 79), "XY\nW");
    EXPECT_EQ(RowText(screen, 25, 79, 80), "XY");
    EXPECT_EQ(RowText(screen, 23, 1, 1), " ");
    EXPECT_EQ(RowText(screen, 24, 1, 1), "W");
    // Y wraps out of row 25 for the first scroll and puts the cursor on row 24; the line feed from
    // there is the second.
    EXPECT_EQ(screen.scrollsSinceFlush, 2);
    // A line feed keeps the column even when it leaves row 25, so W stands in column 5 of row 24.
    screen = Feed(Blank(25, 5), "\nW");
    EXPECT_EQ(RowText(screen, 24, 5, 5), "W");
}

TEST(DosConsoleDriver, StartsAtTheConsolesCursorAndColours) {
    // The program's foreground carries blink as 16: 30 is 16 + 14. Of the background 9 only the
    // low three bits count, which gives 1.
    ScreenModel start = Blank(10, 80, 30, 9);  // 14 blinking on 1
    // The cursor stands in column 80 with that column already written, so the next character
    // belongs at the start of row 11. Drawing it has to take the mark away again.
    start.pastEnd = true;
    ScreenModel screen = Feed(start, "X" + E + "32mY");
    EXPECT_EQ(screen.cells[10][0], (Cell{'X', Colours(14, 1, true)}));
    EXPECT_EQ(screen.cells[10][1], (Cell{'Y', Colours(10, 1, true)}));  // 30..37 keep the bright bit
    EXPECT_EQ(screen.foreground, 30);
    EXPECT_EQ(screen.background, 9);
    EXPECT_FALSE(screen.pastEnd);

    // A second command starts afresh: the colours, the saved cursor and the wrap setting were the first one's.
    DosConsole first = StartDosConsole(screen);
    // The first console leaves the cursor at 3;3, and that place is kept in the screen, so the
    // second one draws R there.
    DosConsoleWrite(first, E + "31m" + E + "3;3H" + E + "s" + E + "?7l");
    DosConsole second = StartDosConsole(screen);
    // R has the program's colours again and not the first console's red. B goes on to row 2, which
    // shows that wrapping is on for the second console although the first had turned it off.
    DosConsoleWrite(second, "R" + E + "u" + E + "1;80HAB");
    EXPECT_EQ(screen.cells[2][2], (Cell{'R', Colours(14, 1, true)}));
    EXPECT_EQ(RowText(screen, 1, 80, 80), "A");
    EXPECT_EQ(RowText(screen, 2, 1, 1), "B");
}

TEST(DosConsoleDriver, APictureAsWrittenByHand) {
    const std::string bytes = Picture() + SauceTail();
    const std::string shown = bytes.substr(0, bytes.find('\x1a'));  // what TYPE hands over
    // The start is deliberately no blank default: a picture that relied on the cursor or colours
    // it finds would come out differently from the expected rows.
    ScreenModel start = Blank(7, 7, 14, 1);
    const ScreenModel screen = Feed(start, shown);

    const std::vector<std::string> expected = PictureRows();
    for (int row = 1; row <= SCREEN_ROWS; ++row) EXPECT_EQ(RowText(screen, row), expected[row - 1]) << "row " << row;

    EXPECT_EQ(screen.cells[0][0].attribute, Colours(15, 1));
    EXPECT_EQ(screen.cells[0][79].attribute, Colours(15, 1));
    EXPECT_EQ(screen.cells[1][0].attribute, Colours(7, 0));
    EXPECT_EQ(screen.cells[1][1].attribute, Colours(7, 0));  // cleared by the 2J in grey on black
    EXPECT_EQ(screen.cells[1][79].attribute, Colours(12, 0));
    EXPECT_EQ(screen.cells[2][0].attribute, Colours(14, 0, true));
    EXPECT_EQ(screen.cells[2][5].attribute, Colours(0, 7));
    EXPECT_EQ(screen.cells[2][8].attribute, Colours(10, 0));  // restoring the cursor keeps the colours
    EXPECT_EQ(screen.cells[9][29].attribute, Colours(10, 0));
    EXPECT_EQ(screen.cells[13][69].attribute, Colours(11, 0));
    EXPECT_EQ(screen.cells[14][1].attribute, Colours(11, 0));
    EXPECT_EQ(screen.cells[24][0].attribute, Colours(1, 7));
    EXPECT_EQ(screen.cells[20][0].attribute, Colours(1, 7));
    EXPECT_EQ(screen.row, 21);
    EXPECT_EQ(screen.column, 2);
    // Whatever colours the picture used, the program's own 14 on 1 must be there afterwards.
    EXPECT_EQ(screen.foreground, 14);
    EXPECT_EQ(screen.background, 1);
    ExpectSameInAnyChunks(start, shown);
}

// Whole sequences and runs of characters are taken apart from the byte-by-byte
// state machine: random pictures of every kind of piece, odd ones included
// (more than 16 parameters, numbers past 255, '=' and '?', finals the driver
// does not know, a sequence cut by ESC), give the same screen either way.
TEST(DosConsoleDriver, RandomPicturesInAnyChunks) {
    std::mt19937 random(19);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Letters the driver knows are mixed with some it does not, which it prints instead of
    // obeying.
    const std::string finals = "HfABCDJKsumhlqZ@`~";
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        for (int piece = pick(1, 120); piece > 0; --piece) {
            switch (pick(0, 5)) {
            case 0:
                // The run takes in every byte from 32 to 255, and at up to 90 characters it can
                // pass the end of a row and wrap.
                for (int n = pick(1, 90); n > 0; --n) bytes += static_cast<char>(pick(32, 255));
                break;
            case 1: {
                bytes += "\x1b[";
                if (pick(0, 5) == 0) bytes += pick(0, 1) ? '=' : '?';
                // Up to 20 parameters go past the limit of 16. About one in four is left empty,
                // and values to 999 make the byte wrap more than once.
                for (int n = pick(0, 20); n > 0; --n) {
                    if (pick(0, 3) > 0) bytes += std::to_string(pick(0, 999));
                    bytes += ';';
                }
                if (pick(0, 1)) bytes += std::to_string(pick(0, 300));
                bytes += finals[static_cast<size_t>(pick(0, static_cast<int>(finals.size()) - 1))];
                break;
            }
            case 2: bytes += "\x1b[" + std::to_string(pick(30, 47)) + ";" + std::to_string(pick(0, 8)) + "m"; break;
            // The lone ESC in this set can stand before text, a control character or another ESC,
            // so the driver has to decide about it in a later write when the bytes are split
            // there.
            case 3: bytes += static_cast<char>("\a\b\t\n\r\x1b"[pick(0, 5)]); break;
            // Rows to 30 and columns to 90 reach past the screen on purpose: the row makes the
            // placement void, the column is held at the edge.
            case 4: bytes += "\x1b[" + std::to_string(pick(1, 30)) + ";" + std::to_string(pick(1, 90)) + "H"; break;
            case 5: bytes += std::string("\x1b[?7") + (pick(0, 1) ? 'h' : 'l'); break;
            }
        }
        // The start varies as well: any place on the screen, with foregrounds up to 31 so that
        // blinking ones occur.
        ExpectSameInAnyChunks(Blank(pick(1, 25), pick(1, 80), pick(0, 31), pick(0, 15)), bytes);
    }
}

// After a host command the cursor is read back only for output that starts
// where it stands: whether the first bytes put it somewhere first, as the
// driver itself would.
TEST(DosConsoleDriver, WhetherTheFirstBytesPlaceTheCursorBeforeUsingIt) {
    // The answer is true only if a clear or a valid placement comes before anything that uses the
    // cursor; colour and wrap settings may go first. 281 is 25 once it is kept in a byte and so a
    // valid row, while 26 is ignored and leaves the text where the cursor was. A sequence that is
    // cut off counts as no placement.
    const struct {
        const char* what;
        std::string bytes;
        bool places;
    } cases[] = {
        {"a clear first", "\x1b[2Jtext", true},
        {"J with any parameter clears", "\x1b[0Jtext", true},
        {"colours, then a clear", "\x1b[0m\x1b[1;37;44m\x1b[2J", true},
        {"a placement", "\x1b[1;1Hx", true},
        {"f places too", "\x1b[3;4fx", true},
        {"a placement with no numbers: home", "\x1b[Hx", true},
        {"wrap set, then a placement", "\x1b[=7l\x1b[?7h\x1b[5;5H", true},
        {"row 25 is on the screen", "\x1b[25;1Hx", true},
        {"a row past the screen is ignored", "\x1b[26;1Hx", false},
        {"a row kept in a byte: 281 is 25", "\x1b[281;1Hx", true},
        {"text first", "text\x1b[2J", false},
        {"a line feed first", "\n\x1b[2J", false},
        {"a move from where it stands", "\x1b[5Bx", false},
        {"an erase to the end of the line", "\x1b[K", false},
        {"a final the driver prints", "\x1b[1;1Z", false},
        {"a lone Esc", "\x1bx", false},
        {"nothing", "", false},
        {"cut in the middle of a sequence", "\x1b[1;1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlacesCursorBeforeUse(c.bytes), c.places) << c.what;
        // Where it says so, the driver draws the same from any cursor.
        if (c.places) {
            // The two starts differ in both row and column, so a byte drawn relative to the old
            // cursor would land in different cells.
            const ScreenModel one = Feed(Blank(3, 7), c.bytes), other = Feed(Blank(20, 70), c.bytes);
            // All the cells are walked as one run from the first, row after row. Only the cells
            // are compared, not the rest of the two models.
            EXPECT_TRUE(std::equal(&one.cells[0][0], &one.cells[0][0] + SCREEN_ROWS * SCREEN_COLUMNS, &other.cells[0][0]))
                << c.what;
        }
    }
}

}  // namespace
