// Reading the screen model in tests: runs of text in one colour, checked cell
// by cell, with messages that name the row and column at fault.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/screen_model.h"
#include "support/screen_text.h"

// A piece of a row as the screen must show it: text from a column, one colour.
struct Run {
    int column;
    std::string text;
    int foreground;
    int background = 0;
};

inline void ExpectRun(int row, const Run& run) {
    const int last = run.column + static_cast<int>(run.text.size()) - 1;
    EXPECT_EQ(RowText(row, run.column, last), run.text) << "row " << row << " columns " << run.column << "-" << last;
    for (int column = run.column; column <= last; ++column) {
        const Attribute& a = CellAt(row, column).attribute;
        EXPECT_EQ(a.foreground, run.foreground) << "foreground at row " << row << " column " << column << " ('"
                                                << RowText(row, column, column) << "')";
        EXPECT_EQ(a.background, run.background) << "background at row " << row << " column " << column;
    }
}

inline void ExpectRow(int row, const std::vector<Run>& runs) {
    for (const Run& run : runs) ExpectRun(row, run);
}

// Untouched cells of a fresh screen: blanks in 7 on 0.
inline void ExpectUntouched(int row, int from, int to) { ExpectRun(row, Run{from, Blanks(to - from + 1), 7, 0}); }
