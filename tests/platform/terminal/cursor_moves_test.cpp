// The cheapest cursor move, as a table: from where the cursor stands to where
// the next cell goes, the bytes counted by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/cursor_moves.h"
#include "support/visible_bytes.h"

namespace {

struct MoveCase {
    const char* what;
    int fromRow, fromColumn, row, column;
    int rewriteCost;  // -1: the cells on the way cannot be written again
    std::string bytes;
    bool rewrite;
    bool costAsked;  // rewriting is only a way forward along the row from a known column
};

const MoveCase MOVES[] = {
    {"already there", 5, 10, 5, 10, -1, "", false, false},
    {"nothing known: home", 0, 0, 1, 1, -1, "\x1b[H", false, false},
    {"nothing known: column 1 left out", 0, 0, 5, 1, -1, "\x1b[5H", false, false},
    {"nothing known: row 1 written", 0, 0, 1, 7, -1, "\x1b[1;7H", false, false},
    {"back to column 1: a carriage return", 5, 10, 5, 1, -1, "\r", false, false},
    {"one right", 5, 10, 5, 11, -1, "\x1b[C", false, true},
    {"one right, rewriting one cell is cheaper", 5, 10, 5, 11, 1, "", true, true},
    {"one right, rewriting as dear as the move", 5, 10, 5, 11, 3, "\x1b[C", false, true},
    {"far right: the column", 5, 10, 5, 75, -1, "\x1b[75G", false, true},
    {"one left", 5, 10, 5, 9, -1, "\x1b[D", false, false},
    {"the next row's start", 5, 10, 6, 1, -1, "\r\n", false, false},
    {"the next row, column 3: the position, as short as a line feed and a move", 5, 10, 6, 3, -1, "\x1b[6;3H", false, false},
    {"row 10 to 11: a line feed and a move right", 10, 10, 11, 12, -1, "\r\n\x1b[11C", false, false},
    {"straight down", 5, 10, 9, 10, -1, "\x1b[4B", false, false},
    {"straight up one", 9, 10, 8, 10, -1, "\x1b[A", false, false},
    {"column unknown after column 80: a carriage return", 5, 0, 5, 1, -1, "\r", false, false},
    {"column unknown: the column", 5, 0, 5, 5, -1, "\x1b[5G", false, false},
    {"another row and column: the position", 5, 10, 12, 40, -1, "\x1b[12;40H", false, false},
};

TEST(CursorMoves, TheCheapestMoveForEachCase) {
    for (const MoveCase& move : MOVES) {
        bool asked = false;
        const CursorMove got = CheapestMove(move.fromRow, move.fromColumn, move.row, move.column, [&] {
            asked = true;
            return move.rewriteCost;
        });
        EXPECT_EQ(Visible(got.bytes), Visible(move.bytes)) << move.what;
        EXPECT_EQ(got.rewrite, move.rewrite) << move.what;
        EXPECT_EQ(asked, move.costAsked) << move.what;
    }
}

}  // namespace
