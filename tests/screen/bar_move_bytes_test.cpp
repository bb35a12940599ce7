// What the terminal receives for a move of the bar inside the window: only
// the cells of the two rows and the thumb that changed, nothing of the rest.
#include "platform/terminal/console_output.h"
#include "platform/terminal/renderer.h"
#include "support/program_fixture.h"

namespace {

class BarMoveBytesTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::vector<MenuEntry> entries;
        for (int n = 1; n <= 50; ++n) entries.push_back({"`%E`7ntry " + std::to_string(n), "", ""});
        WriteMenu(entries);
        EmptyPicture();
    }

    // The screen after the keys, and the bytes of the last output.
    struct Outcome {
        ScreenModel screen;
        std::string lastOutput;
    };
    Outcome RunKeys(const std::vector<std::string>& sequence) {
        NewHost(TEN_O_CLOCK);
        Type(sequence);
        EXPECT_FALSE(Run());
        const CapturingTerminal& terminal = Host().terminal;
        const size_t last = terminal.writeSizes.back();
        return {TheScreen(), terminal.written.substr(terminal.written.size() - last)};
    }
};

TEST_F(BarMoveBytesTest, MoveInsideTheWindowSendsOnlyTheChangedCells) {
    const struct {
        const char* what;
        std::vector<std::string> before;
        int oldRow, newRow;
        bool thumbMoves;
    } cases[] = {
        {"entry 1 to 2, the thumb stays", {}, 3, 4, false},
        {"entry 2 to 3, the thumb moves", {keys::Down}, 4, 5, true},
        {"entry 9 to 8, the thumb moves up", std::vector<std::string>(8, keys::Down), 11, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome before = RunKeys(c.before);
        std::vector<std::string> withMove = c.before;
        withMove.push_back(c.newRow > c.oldRow ? keys::Down : keys::Up);
        const Outcome after = RunKeys(withMove);

        // Which cells changed: the two rows of the list, the thumb's cells.
        ScreenModel model = before.screen;
        int changed = 0;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                const Cell& now = after.screen.cells[row - 1][column - 1];
                if (now == before.screen.cells[row - 1][column - 1]) continue;
                ++changed;
                const bool listCell = (row == c.oldRow || row == c.newRow) && column >= 51 && column <= 76;
                EXPECT_TRUE(listCell || column == 78) << "changed cell at " << row << "," << column;
                PutCell(model, row, column, now.character, now.attribute);
            }
        EXPECT_GE(changed, 2 * 26);
        EXPECT_LE(changed, 2 * 26 + (c.thumbMoves ? 2 : 0));

        // The renderer on its own, told of exactly those cells, needs at least as
        // many bytes as the program sent (the cursor's place may save a few).
        // On the terminal the program drew on.
        const RenderOptions options{Host().terminal.utf8, Host().terminal.profile.drawing};
        ShownScreen renderer;
        ScreenModel shown = before.screen;
        RenderChanges(renderer, shown, options, false);
        model.row = after.screen.row;
        model.column = after.screen.column;
        model.pastEnd = after.screen.pastEnd;
        for (auto& row : model.touched)
            for (bool& t : row) t = false;
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                model.touched[row - 1][column - 1] =
                    !(model.cells[row - 1][column - 1] == before.screen.cells[row - 1][column - 1]);
        model.clearedSinceFlush = false;
        model.scrollsSinceFlush = 0;
        const std::string minimal = RenderChanges(renderer, model, options, false);
        EXPECT_LE(after.lastOutput.size(), minimal.size());
        // A redraw of the whole window would cost hundreds of bytes more.
        EXPECT_LT(after.lastOutput.size(), 200u) << "bytes sent for one move";
        RecordProperty(std::string("bytes_") + std::to_string(c.oldRow) + "_" + std::to_string(c.newRow),
                       static_cast<int>(after.lastOutput.size()));
    }
}

}  // namespace
