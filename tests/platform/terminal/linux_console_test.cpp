// The renderer's bytes through the Linux console's colour rules: every cell
// in its own colour, whatever came before it in the frame or in the frames
// before. The expected colours are the PC colours each cell was written in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linux_console.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_model.h"
#include "support/terminal_view.h"

namespace {

struct Put {
    int row, column;
    char character;
    Attribute attribute;
};

struct Frame {
    std::string command;  // bytes a host command leaves before this frame; the renderer then knows nothing
    std::vector<Put> cells;
};

struct Shown {
    int row, column;
    int foreground, background;  // PC colours
    bool blink = false;
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
    std::vector<Shown> expected;  // after the last frame
};

TEST(LinuxConsole, EveryCellInItsOwnColour) {
    const Case cases[] = {
        {"a bright capital, then the rest of the name in the normal colour",
         {{"", {{1, 1, 'S', {14, 0}}, {1, 2, 'y', {6, 0}}, {1, 3, 's', {6, 0}}}}},
         {{1, 1, 14, 0}, {1, 2, 6, 0}, {1, 3, 6, 0}}},
        {"an entry number after the bright name of the row above",
         {{"", {{3, 51, '1', {4, 0}}, {3, 54, 'E', {12, 0}}, {4, 51, '2', {4, 0}}, {4, 54, 'S', {12, 0}}}}},
         {{3, 51, 4, 0}, {3, 54, 12, 0}, {4, 51, 4, 0}, {4, 54, 12, 0}}},
        {"a normal colour in the frame after a bright one",
         {{"", {{10, 10, 'A', {15, 1}}}}, {"", {{10, 11, 'b', {7, 1}}}}},
         {{10, 10, 15, 1}, {10, 11, 7, 1}}},
        {"across a blank, which leaves the foreground alone",
         {{"", {{5, 1, 'A', {9, 0}}, {5, 2, ' ', {9, 1}}, {5, 3, 'b', {1, 1}}}}},
         {{5, 1, 9, 0}, {5, 2, 0, 1}, {5, 3, 1, 1}}},
        {"bright between normals",
         {{"", {{6, 1, 'a', {2, 0}}, {6, 2, 'B', {10, 0}}, {6, 3, 'c', {2, 0}}, {6, 4, 'D', {8, 0}}, {6, 5, 'e', {0, 7}}}}},
         {{6, 1, 2, 0}, {6, 2, 10, 0}, {6, 3, 2, 0}, {6, 4, 8, 0}, {6, 5, 0, 7}}},
        {"blinking bright, then steady normal; backgrounds stay normal",
         {{"", {{7, 1, 'A', {11, 0, true}}, {7, 2, 'b', {3, 0}}, {7, 3, 'C', {14, 7, true}}, {7, 4, 'd', {0, 7}}, {7, 5, ' ', {0, 4}}}}},
         {{7, 1, 11, 0, true}, {7, 2, 3, 0}, {7, 3, 14, 7, true}, {7, 4, 0, 7}, {7, 5, 0, 4}}},
        {"the highlight bar moving down one row",
         {{"", {{3, 51, '1', {14, 1}}, {3, 54, 'E', {14, 1}}, {4, 51, '2', {4, 0}}, {4, 54, 'S', {12, 0}}}},
          {"", {{3, 51, '1', {4, 0}}, {3, 54, 'E', {12, 0}}, {4, 51, '2', {14, 1}}, {4, 54, 'S', {14, 1}}}}},
         {{3, 51, 4, 0}, {3, 54, 12, 0}, {4, 51, 14, 1}, {4, 54, 14, 1}}},
        {"after a command that left bold and a colour on",
         {{"", {{12, 1, 'x', {12, 0}}}}, {"\x1b[1;33;45mcommand output", {{12, 2, 'n', {3, 0}}, {12, 3, 'o', {8, 2}}}}},
         {{12, 2, 3, 0}, {12, 3, 8, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenModel screen;
        ShownScreen renderer;
        const RenderOptions options{.drawing = {.erasePaints = true, .brightSetsBold = true, .eraseCharacters = true}};
        TerminalView terminal(SCREEN_ROWS, SCREEN_COLUMNS, true);
        LinuxConsoleSgr console;
        ClearScreen(screen);
        terminal.Feed(console.Rewrite(RenderChanges(renderer, screen, options, false)));
        for (const Frame& frame : c.frames) {
            if (!frame.command.empty()) {
                terminal.Feed(console.Rewrite(frame.command));
                ForgetScreen(renderer);
            }
            for (const Put& put : frame.cells) PutCell(screen, put.row, put.column, static_cast<uint8_t>(put.character), put.attribute);
            terminal.Feed(console.Rewrite(RenderChanges(renderer, screen, options, false)));
        }
        for (const Shown& e : c.expected) {
            const VTermScreenCell cell = terminal.CellAt(e.row, e.column);
            const std::string where = "cell " + std::to_string(e.row) + "," + std::to_string(e.column);
            EXPECT_EQ(PcColourOf(cell.bg), e.background) << where << " background";
            if (cell.chars[0] != ' ' && cell.chars[0] != 0) {
                EXPECT_EQ(PcColourOf(cell.fg), e.foreground) << where << " foreground";
                EXPECT_EQ(cell.attrs.blink != 0, e.blink) << where << " blink";
            }
        }
    }
}

// The model itself, on the rules as the console has them.
TEST(LinuxConsole, ModelFollowsTheConsolesRules) {
    struct Rule {
        const char* bytes;
        int foreground, background;  // PC colours of the x written after the bytes
    } rules[] = {
        {"\x1b[0;37;40m", 7, 0},
        {"\x1b[0;93;44m", 14, 1},           // 93 is bold yellow, shown as PC yellow
        {"\x1b[0;93;44m\x1b[33m", 14, 1},   // bold stays through 33
        {"\x1b[0;93;44m\x1b[22;33m", 6, 1},  // until 22
        {"\x1b[0;93;44m\x1b[0;33;44m", 6, 1},
        {"\x1b[0;1;31;40m", 12, 0},
        {"\x1b[0;31;104m", 4, 1},  // 104 is the normal blue background
        {"\x1b[0;31;40m\x1b[m", -1, -1},  // the console's own colours
    };
    for (const Rule& rule : rules) {
        LinuxConsoleSgr console;
        TerminalView terminal(2, 10, true);
        terminal.Feed(console.Rewrite(std::string(rule.bytes) + "x"));
        const VTermScreenCell cell = terminal.CellAt(1, 1);
        EXPECT_EQ(PcColourOf(cell.fg), rule.foreground) << rule.bytes + 1;
        EXPECT_EQ(PcColourOf(cell.bg), rule.background) << rule.bytes + 1;
    }
}

}  // namespace
