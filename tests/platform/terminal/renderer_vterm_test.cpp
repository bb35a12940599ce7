// The renderer's bytes, fed into a terminal emulator, reproduce the screen
// model cell by cell: over random screens and random edits between renders,
// in UTF-8 and the ASCII stand-in, with indexed and 24-bit colour, on a
// terminal that erases in the colour in force and on one that does not, and
// through the Linux console's colour rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_model.h"
#include "expected_cells.h"
#include "linux_console.h"
#include "support/terminal_view.h"

namespace {

// Characters are compared up to the first zero, which ends a cell's list, so whatever lies behind
// it does not count. Of the attributes only blink, bold and reverse take part.
bool SameTerminalCell(const VTermScreenCell& a, const VTermScreenCell& b) {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL; ++i) {
        if (a.chars[i] != b.chars[i]) return false;
        if (a.chars[i] == 0) break;
    }
    // The library's comparison covers the kind of colour as well as its value: an indexed colour
    // does not equal a 24-bit one that looks the same.
    VTermColor afg = a.fg, bfg = b.fg, abg = a.bg, bbg = b.bg;
    return vterm_color_is_equal(&afg, &bfg) && vterm_color_is_equal(&abg, &bbg) && a.attrs.blink == b.attrs.blink &&
           a.attrs.bold == b.attrs.bold && a.attrs.reverse == b.attrs.reverse;
}

// What may reach the terminal: cursor moves, SGR with real colours only,
// the scroll region, a clear, an erase of characters where the erase paints,
// the cursor, autowrap and synchronized-output modes, CR, LF, BEL and the
// characters. Empty when the bytes keep to that.
std::string CheckBytes(const std::string& bytes, const RenderOptions& options) {
    const bool utf8 = options.utf8;
    // Returns at the first fault, so the position in the message is that of the earliest bad byte.
    // An escape sequence is taken whole: i jumps to its final byte and the loop's own step moves
    // past it.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (!utf8 && byte >= 0x80) return "byte above 127 in the ASCII stand-in at " + std::to_string(i);
        // These three have to pass before the next check, which refuses the other control bytes
        // except ESC.
        if (byte == '\r' || byte == '\n' || byte == '\a') continue;
        if (byte < 0x20 && byte != 0x1b) return "control byte " + std::to_string(byte) + " at " + std::to_string(i);
        if (byte == 0x7f) return "DEL at " + std::to_string(i);
        if (byte != 0x1b) continue;
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "ESC not followed by [ at " + std::to_string(i);
        // Runs over the parameter bytes to the final one. For ESC [ 2 ; 3 H at i = 0, end goes
        // from 2 to 5, the parameters are "2;3" and the final byte is H.
        size_t end = i + 2;
        while (end < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' || bytes[end] == '?')) ++end;
        if (end >= bytes.size()) return "unfinished sequence at " + std::to_string(i);
        const std::string parameters = bytes.substr(i + 2, end - i - 2);
        const char final = bytes[end];
        const std::string sequence = "CSI " + parameters + final;
        if (final == 'h' || final == 'l') {
            // The parameters are compared as a whole, so two modes set in one sequence, such as
            // ?7;25, are refused too.
            if (parameters != "?25" && parameters != "?7" && parameters != "?2026") return "mode " + sequence;
        } else if (final == 'J') {
            if (parameters != "2") return sequence;
        } else if (final == 'r') {
            // Either the whole terminal again or the 24 rows that scroll in the model; a region
            // that took in row 25 would move a row the model keeps in place.
            if (parameters != "" && parameters != "1;24") return sequence;
        } else if (final == 'm') {
            std::vector<int> values;
            size_t start = 0;
            // Splits at the semicolons. An empty piece is a fault, so the short reset ESC [ m is
            // refused as well, and stoi is not handed an empty string.
            while (true) {
                const size_t semicolon = parameters.find(';', start);
                const std::string value = parameters.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
                if (value.empty()) return "empty SGR parameter in " + sequence;
                values.push_back(std::stoi(value));
                if (semicolon == std::string::npos) break;
                start = semicolon + 1;
            }
            // Collected over the whole sequence, because a reset is judged by what else comes with
            // it.
            bool resets = false, foreground = false, background = false;
            for (size_t k = 0; k < values.size(); ++k) {
                const int v = values[k];
                if (v == 0) {
                    resets = true;
                } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
                    foreground = true;
                } else if (v >= 40 && v <= 47) {
                    background = true;
                } else if ((v == 38 || v == 48) && k + 4 < values.size() && values[k + 1] == 2) {
                    (v == 38 ? foreground : background) = true;
                    // A 24-bit colour takes five values, as in 38;2;255;255;85. Skipping four
                    // leaves k on the blue value, so the components are not read as codes of their
                    // own: a red of 31 would otherwise pass for a palette colour.
                    k += 4;
                } else if (v != 5 && v != 25 && !(v == 22 && options.drawing.brightSetsBold)) {
                    // Bold, reverse, the default colours 39 and 49 and the 256-colour form 38;5;n
                    // all end here. Only blink on and off get through, and 22 where a bright
                    // colour sets bold and bold must be taken off again.
                    return "SGR parameter " + std::to_string(v) + " in " + sequence;
                }
            }
            // "0;37;40" passes, "0;33" does not: after the reset its background would be the
            // terminal's own default, which the model has no colour for.
            if (resets && !(foreground && background)) return "reset to default colours in " + sequence;
        } else if (final == 'X') {
            // Both traits are needed: the terminal must have the sequence, and the erased cells
            // must take the colour in force.
            if (!options.drawing.erasePaints || !options.drawing.eraseCharacters) return "an erase of characters not asked for: " + sequence;
        } else if (std::string("HGCDAB").find(final) == std::string::npos) {
            return "sequence " + sequence;
        }
        i = end;
    }
    return "";
}

// The suite below fills this by position, so a new field belongs at the end and needs a default
// that leaves the existing modes as they are.
struct Mode {
    bool utf8;
    bool trueColor;
    int rows;
    int columns;
    bool erasePaints = true;
    bool linuxConsole = false;
    bool eraseCharacters = true;
};

// Keeps the model, the renderer's record of what is shown and an emulated terminal side by side.
// Edits go to the model alone; RenderAndCompare then feeds the renderer's bytes to the terminal
// and checks every cell, either against the model or, where the program has written nothing,
// against what stood there before.
struct Harness {
    ScreenModel screen;
    ShownScreen renderer;
    RenderOptions options;
    TerminalView terminal;
    bool linuxConsole;
    // Feed sends the bytes through this only when linuxConsole is set; otherwise the terminal gets
    // them unchanged.
    LinuxConsoleSgr console;
    std::mt19937 random;
    // Cells that still show what a command left there, and what that was.
    bool leftover[SCREEN_ROWS][SCREEN_COLUMNS];
    // Holds a meaningful cell only where leftover is true; elsewhere the entry is stale.
    VTermScreenCell left[SCREEN_ROWS][SCREEN_COLUMNS];

    Harness(const Mode& mode, unsigned seed)
        : terminal(mode.rows, mode.columns, mode.utf8), linuxConsole(mode.linuxConsole), random(seed) {
        // One Mode sets up both sides. If the renderer were told that an erase paints while the
        // emulator erases in default colours, the cells would differ without a fault in the
        // renderer.
        options.utf8 = mode.utf8;
        options.drawing = DrawingTraits{.trueColor = mode.trueColor,
                                        .erasePaints = mode.erasePaints,
                                        .brightSetsBold = mode.linuxConsole,
                                        .eraseCharacters = mode.eraseCharacters};
        if (!mode.erasePaints) terminal.EraseInDefaultColours();
        // At the start the whole screen counts as leftover: until the model writes a cell, a
        // render must not change it.
        Snapshot();
    }

    void Feed(const std::string& bytes) { terminal.Feed(linuxConsole ? console.Rewrite(bytes) : bytes); }

    // Both ends are included. All the randomness comes from this one seeded generator, so the seed
    // and step in a failure message lead the same build back to the same state. Adding or removing
    // a call changes everything that follows it.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    void Snapshot() {
        // The terminal counts rows and columns from 1, the arrays from 0.
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                leftover[row - 1][column - 1] = true;
                left[row - 1][column - 1] = terminal.CellAt(row, column);
            }
    }

    // The terminal's leftovers move as the model's rows 1..24 scroll; what the
    // program wrote replaces them.
    void FollowModel() {
        // Clear, scroll, touched cells, in that order. A clear puts the program's blanks
        // everywhere, so the scroll after it has only false flags to move.
        if (screen.clearedSinceFlush) {
            for (auto& row : leftover) std::fill(std::begin(row), std::end(row), false);
        }
        // Scrolling by more rows than the region has leaves nothing of it, so a larger count works
        // like the full height and row + scrolls stays easy to bound.
        const int scrolls = std::min(screen.scrollsSinceFlush, SCROLL_ROWS);
        for (int row = 0; row < SCROLL_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                // Going from the top down, each source row lies below its target and is read
                // before it is overwritten. After 3 scrolls, row index 0 takes index 3, and the
                // last three rows of the region become the program's blanks.
                if (row + scrolls < SCROLL_ROWS) {
                    leftover[row][column] = leftover[row + scrolls][column];
                    left[row][column] = left[row + scrolls][column];
                } else {
                    leftover[row][column] = false;
                }
            }
        // Comes after the move: flags cleared before it would be carried up with the scroll and
        // end on the wrong rows. Unlike the scroll, this takes in row 25.
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column)
                if (screen.touched[row][column]) leftover[row][column] = false;
    }

    std::string RandomText(int length) {
        std::string text;
        for (int i = 0; i < length; ++i) {
            // About six characters in ten are printable ASCII, one is a control code and three lie
            // from 127 up. What a control code does is the model's affair; the terminal only has
            // to show the same result.
            const int kind = Pick(0, 9);
            if (kind < 6) text += static_cast<char>(Pick(32, 126));
            else if (kind < 7) text += static_cast<char>(Pick(0, 31));
            else text += static_cast<char>(Pick(127, 255));
        }
        return text;
    }

    void RandomColours() {
        SetColor(screen, Pick(0, 31), Pick(0, 15));
    }

    void RandomEdit() {
        // Changes the model and sends nothing. Several edits pile up before a render, so the
        // renderer has to get their joint result right. Shared case labels give an edit more
        // weight: writing text at a random place comes up three times in sixteen.
        switch (Pick(0, 15)) {
        case 0:
            RandomColours();
            ClearScreen(screen);
            break;
        case 1:
        case 2:
            RandomColours();
            break;
        case 3:
        case 4:
        case 5:
            MoveCursor(screen, Pick(1, 25), Pick(1, 80));
            // Up to 90 characters on a row of 80, so text also runs over the right edge, and from
            // row 25 over the bottom.
            WriteText(screen, RandomText(Pick(0, 90)));
            break;
        case 6:
            WriteLine(screen, RandomText(Pick(0, 100)));
            break;
        case 7: {
            // One attribute for all the cells of this edit, scattered over the screen, so the
            // renderer must jump between lone cells; the same cell may be hit twice.
            const Attribute attribute{static_cast<uint8_t>(Pick(0, 15)), static_cast<uint8_t>(Pick(0, 7)), Pick(0, 1) == 1};
            for (int i = Pick(1, 30); i > 0; --i)
                PutCell(screen, Pick(1, 25), Pick(1, 80), static_cast<uint8_t>(Pick(0, 255)), attribute);
            break;
        }
        case 8:
            // The bottom-right cell, and the past-the-end state it leaves.
            MoveCursor(screen, 25, 80);
            WriteText(screen, RandomText(1));
            break;
        case 9:
            MoveCursor(screen, Pick(24, 25), Pick(1, 80));
            // As many as 30 lines from the bottom rows, more than the 24 that scroll, so a single
            // render may have to deal with a region that has gone by entirely.
            for (int i = Pick(1, 30); i > 0; --i) WriteLine(screen, RandomText(Pick(0, 10)));
            break;
        case 10:
            ScrollUp(screen, Attribute{static_cast<uint8_t>(Pick(0, 15)), static_cast<uint8_t>(Pick(0, 7)), false});
            break;
        case 11:
            ClearCells(screen, Pick(1, 25), Pick(1, 80), Pick(1, 80),
                       Attribute{static_cast<uint8_t>(Pick(0, 15)), static_cast<uint8_t>(Pick(0, 7)), Pick(0, 1) == 1});
            break;
        case 12:
            WriteText(screen, "\f");
            break;
        case 13:
            // A highlight bar moving: same characters, new colours.
            SetColor(screen, Pick(0, 15), Pick(0, 1));
            MoveCursor(screen, Pick(3, 19), 51);
            WriteText(screen, "  1 " + RandomText(22));
            break;
        case 14:
            // The last column of any row, where one printable character leaves the cursor past the
            // end without the next row being touched yet.
            MoveCursor(screen, Pick(1, 25), 80);
            WriteText(screen, RandomText(1));
            break;
        case 15:
            WriteText(screen, "\a");
            break;
        }
    }

    // A host command's output straight onto the terminal, in colours and
    // modes the program never uses; the renderer is told it knows nothing.
    void HostCommand(bool forceRepaint) {
        // The command starts from default colours, whatever the renderer left in force.
        std::string bytes = "\x1b[0m";
        for (int i = Pick(0, 20); i > 0; --i) {
            // A column of 70 at most and up to 10 letters reach column 79, so the command neither
            // wraps nor scrolls, and on a larger terminal it stays inside the 80 x 25 that are
            // compared.
            bytes += "\x1b[" + std::to_string(Pick(1, 25)) + ";" + std::to_string(Pick(1, 70)) + "H";
            const char* modes[] = {"\x1b[1m", "\x1b[7m", "\x1b[39;49m", "\x1b[0m", "\x1b[35;42m", "\x1b[38;5;200m"};
            bytes += modes[Pick(0, 5)];
            for (int k = Pick(1, 10); k > 0; --k) bytes += static_cast<char>(Pick('a', 'z'));
        }
        // The cursor ends in a random place and the last colours stay in force, so a renderer that
        // still relied on its old position or colours would be caught.
        bytes += "\x1b[" + std::to_string(Pick(1, 25)) + ";" + std::to_string(Pick(1, 80)) + "H";
        Feed(bytes);
        if (forceRepaint) {
            // After a forced repaint every cell must match the model, so no leftovers remain. In
            // the other branch the command's output stays on the terminal and is recorded as what
            // later renders must leave alone.
            ForceRepaint(renderer);
            for (auto& row : leftover) std::fill(std::begin(row), std::end(row), false);
        } else {
            // The console sends everything before a command runs, so the model
            // holds no unsent change here.
            ForgetScreen(renderer);
            Snapshot();
        }
    }

    // Renders and compares; returns the first faults found.
    std::string RenderAndCompare(bool showCursor) {
        FollowModel();
        // FollowModel and this line read the model's record of changes since the last flush, so
        // both come before the render that uses it up.
        const int beeps = screen.beepsSinceFlush;
        const int bellsBefore = terminal.Bells();
        const std::string bytes = RenderChanges(renderer, screen, options, showCursor);
        std::string faults = CheckBytes(bytes, options);
        Feed(bytes);
        const int bells = terminal.Bells() - bellsBefore;
        // Any number of beeps between two renders gives exactly one bell, and none gives none.
        if (bells != (beeps > 0 ? 1 : 0))
            faults += std::to_string(bells) + " bells for " + std::to_string(beeps) + " beeps\n";
        // Shared by the two loops below: at most five cells are described, which keeps the message
        // readable when the whole screen is off.
        int reported = 0;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                const VTermScreenCell shown = terminal.CellAt(row, column);
                std::string fault;
                // The model's content for such a cell is left out of account; the cell must be
                // exactly as recorded, moved by any scrolling since.
                if (leftover[row - 1][column - 1]) {
                    if (!SameTerminalCell(shown, left[row - 1][column - 1])) fault = "a command's leftover changed";
                } else {
                    fault = CompareCell(shown, screen.cells[row - 1][column - 1], options.utf8, options.drawing.trueColor);
                }
                if (!fault.empty() && reported++ < 5)
                    faults += "cell " + std::to_string(row) + "," + std::to_string(column) + " (code " +
                              std::to_string(screen.cells[row - 1][column - 1].character) + "): " + fault + "\n";
            }
        // On a terminal of 30 rows by 100 columns, 1,000 cells lie outside the model's 2,000. They
        // must hold no characters; their colours are not looked at. At 25 by 80 the loop skips
        // every cell.
        for (int row = 1; row <= terminal.rows(); ++row)
            for (int column = 1; column <= terminal.columns(); ++column) {
                if (row <= SCREEN_ROWS && column <= SCREEN_COLUMNS) continue;
                const uint32_t c = terminal.CellAt(row, column).chars[0];
                if (c != 0 && c != ' ' && reported++ < 5)
                    faults += "outside cell " + std::to_string(row) + "," + std::to_string(column) + " not blank\n";
            }
        if (terminal.CursorVisible() != showCursor) faults += "cursor visibility wrong\n";
        // A hidden cursor may stand anywhere, so its place counts only when it is shown.
        if (showCursor && (terminal.CursorRow() != screen.row || terminal.CursorColumn() != screen.column))
            faults += "cursor at " + std::to_string(terminal.CursorRow()) + "," + std::to_string(terminal.CursorColumn()) +
                      " instead of " + std::to_string(screen.row) + "," + std::to_string(screen.column) + "\n";
        if (!faults.empty()) {
            std::string shown;
            // ESC is written as \e to make the sequences legible, and the text is cut at 600
            // characters after that replacement.
            for (char c : bytes) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
            faults += "bytes: " + shown.substr(0, 600);
        }
        return faults;
    }
};

class RendererReproducesModel : public ::testing::TestWithParam<Mode> {};

TEST_P(RendererReproducesModel, OverRandomEdits) {
    const Mode mode = GetParam();
    // A new harness for each seed lets a failing seed be run alone. Twelve seeds of 120 steps make
    // 1,440 renders for each mode.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Harness harness(mode, seed);
        for (int step = 0; step < 120; ++step) {
            // Each kind of host command comes about once in thirty steps, and ahead of the step's
            // edits: the model then holds nothing unsent, as ForgetScreen needs.
            const int event = harness.Pick(0, 29);
            if (event == 0) harness.HostCommand(false);
            else if (event == 1) harness.HostCommand(true);
            for (int edits = harness.Pick(1, 6); edits > 0; --edits) harness.RandomEdit();
            const std::string faults = harness.RenderAndCompare(harness.Pick(0, 3) == 0);
            ASSERT_EQ(faults, "") << "seed " << seed << ", step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RendererReproducesModel,
                         ::testing::Values(Mode{true, false, 25, 80}, Mode{true, true, 25, 80}, Mode{false, false, 25, 80},
                                           Mode{false, true, 25, 80}, Mode{true, false, 30, 100},
                                           Mode{true, false, 25, 80, false}, Mode{true, true, 25, 80, false},
                                           Mode{true, false, 30, 100, false}, Mode{true, false, 25, 80, true, true},
                                           Mode{false, false, 30, 100, true, true},
                                           Mode{true, false, 25, 80, true, false, false}),
                         [](const auto& info) {
                             // Test names within a suite must be unique, so every field in which
                             // two modes differ has to show up here; the last mode becomes
                             // Utf8Indexed80x25NoCharacterErase.
                             return std::string(info.param.utf8 ? "Utf8" : "Ascii") + (info.param.trueColor ? "TrueColor" : "Indexed") +
                                    std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
                                    (info.param.erasePaints ? "" : "NoColourErase") + (info.param.linuxConsole ? "LinuxConsole" : "") +
                                    (info.param.eraseCharacters ? "" : "NoCharacterErase");
                         });

// Every code in every colour, written once, in each mode.
TEST(RendererReproducesModel, AllCodesAndColours) {
    for (const bool utf8 : {true, false})
        for (const int terminal : {0, 1, 2, 3}) {
            // Colour erase, palette and 24-bit; no colour erase; the Linux console.
            const bool trueColor = terminal == 1;
            Harness harness(Mode{utf8, trueColor, 25, 80, terminal != 2, terminal == 3}, 0);
            // Makes every cell the program's, so all 2,000 are compared with the model and none as
            // a leftover.
            ClearScreen(harness.screen);
            for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
                const int row = 1 + i / 80, column = 1 + i % 80;
                // Cell i = 300 is row 4, column 61: code 44, foreground 301 % 16 = 13, background
                // 18 % 8 = 2, and no blink since 42 is even. Adding i / 256 gives a code a
                // different foreground each time it comes round.
                PutCell(harness.screen, row, column, static_cast<uint8_t>(i % 256),
                        Attribute{static_cast<uint8_t>((i / 256 + i) % 16), static_cast<uint8_t>((i / 16) % 8), (i / 7) % 2 == 1});
            }
            EXPECT_EQ(harness.RenderAndCompare(false), "") << (utf8 ? "UTF-8" : "ASCII") << ", terminal " << terminal;
        }
}

TEST(RendererReproducesModel, CursorPastTheEndShowsOnColumn80) {
    Harness harness(Mode{true, false, 25, 80}, 0);
    ClearScreen(harness.screen);
    MoveCursor(harness.screen, 10, 80);
    // The character fills column 80 and the model's cursor is now past the end, yet the terminal
    // must show it on that column and not on row 11.
    WriteText(harness.screen, "x");
    EXPECT_EQ(harness.RenderAndCompare(true), "");
    EXPECT_EQ(harness.terminal.CursorRow(), 10);
    EXPECT_EQ(harness.terminal.CursorColumn(), 80);
}

TEST(RendererReproducesModel, TooSmallNoticeFitsEverySize) {
    const std::string notice = "Please make the terminal at least 80 x 25";
    // Rows come first. The notice has 41 characters, so {2, 41} holds it in exactly one row.
    const TerminalSize sizes[] = {{1, 1}, {1, 5}, {3, 8}, {2, 41}, {24, 80}, {25, 79}, {10, 20}, {5, 200}};
    for (const TerminalSize size : sizes) {
        TerminalView terminal(size.rows, size.columns, true);
        // Something to clear, in the top row and, where the terminal is tall enough, further down.
        terminal.Feed("\x1b[5;1Hsome earlier text\x1b[1;1Hmore");
        terminal.Feed(RenderTooSmallNotice(size));
        std::string words;
        int firstRow = 0, lastRow = 0;
        for (int row = 1; row <= size.rows; ++row) {
            std::string line;
            for (int column = 1; column <= size.columns; ++column) {
                const uint32_t c = terminal.CellAt(row, column).chars[0];
                // A cell never written holds zero and counts as a blank.
                line += c == 0 ? ' ' : static_cast<char>(c);
            }
            const size_t begin = line.find_first_not_of(' ');
            if (begin == std::string::npos) continue;
            if (!firstRow) firstRow = row;
            lastRow = row;
            // The rows' texts are joined by single spaces, so a notice broken between words reads
            // as one sentence again. On 80 columns the 41 characters leave 39 blanks: 19 on the
            // left and 20 on the right give a difference of -1.
            const size_t end = line.find_last_not_of(' ');
            words += (words.empty() ? "" : " ") + line.substr(begin, end - begin + 1);
            // Centred: the blanks on the left and right differ by at most one.
            EXPECT_LE(static_cast<int>(begin) - static_cast<int>(size.columns - 1 - end), 1) << size.columns << "x" << size.rows;
            EXPECT_GE(static_cast<int>(begin) - static_cast<int>(size.columns - 1 - end), -1) << size.columns << "x" << size.rows;
        }
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows) + ": " + words);
        EXPECT_EQ(words.find("some"), std::string::npos) << "the old picture is cleared";
        EXPECT_FALSE(terminal.CursorVisible());
        // Only from this size on must the notice be there in full and centred from top to bottom.
        // On smaller terminals it may be cut, but its first letter has to show.
        if (size.columns >= 10 && size.rows >= 6) {
            EXPECT_EQ(words, notice);
            EXPECT_LE(std::abs((firstRow - 1) - (size.rows - lastRow)), 1) << "centred vertically";
        } else {
            EXPECT_EQ(words.substr(0, 1), "P") << "the notice begins on the screen";
        }
    }
}

}  // namespace
