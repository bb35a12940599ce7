// A fresh console for each test: blank screen in 7 on 0, cursor at 1,1, and
// the colour memory of the escape interpreter as at program start.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_model.h"
#include "render/ansi_write.h"
#include "support/screen_check.h"
#include "support/screen_text.h"

class ScreenTest : public ::testing::Test {
protected:
    // SetColor runs before ClearScreen so that 7 on 0 is in force for the clear. A derived fixture
    // with its own SetUp has to call this one, or it starts on the previous test's screen.
    void SetUp() override {
        ResetSgrMemory();
        SetColor(7, 0);
        ClearScreen();
    }

    static Attribute Colors(int foreground, int background) {
        Attribute attribute;
        attribute.foreground = static_cast<uint8_t>(foreground);
        attribute.background = static_cast<uint8_t>(background);
        return attribute;
    }

    static void ExpectCursor(int row, int column) {
        EXPECT_EQ(CursorRow(), row);
        EXPECT_EQ(CursorColumn(), column);
    }

    // Reads the colour in force for the next write, not that of any cell.
    static void ExpectColor(int foreground, int background) {
        EXPECT_EQ(TheScreen().foreground, foreground);
        EXPECT_EQ(TheScreen().background, background);
    }

    // Looks at characters alone: a blank on a coloured background still counts as blank.
    static bool ScreenBlank() {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                if (CellAt(row, column).character != ' ') return false;
        return true;
    }
};

// The word "absent" keeps an unset colour apart from colour 0.
inline void PrintTo(const SgrState& state, std::ostream* out) {
    auto number = [](std::optional<int> n) { return n ? std::to_string(*n) : std::string("absent"); };
    *out << "{" << state.Intensity << ", " << number(state.Foreground) << ", " << number(state.Background) << "}";
}

// Keeps the escape out of the caller's literal, where a following hex digit would join it: "\x1bc"
// is one escape, not two characters.
inline std::string Esc(const std::string& rest) { return "\x1b" + rest; }
