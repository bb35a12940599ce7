// A terminal too small for the screen shows the notice instead, and nothing
// typed or clicked meanwhile acts, wherever the program reads keys; Esc in the
// list still leaves. Large enough again, the terminal shows exactly what it
// showed before.
//
// Each place is run twice on the same timeline: once with the terminal made
// too small and keys typed at the notice, once with neither (the moments kept,
// with no bytes). The two runs must end alike, on the screen, on the terminal,
// in MENU.ZEL and in the commands run; the checks written for each place say
// what that end is.
#include <functional>

#include "platform/terminal/console_output.h"
#include "support/mouse_bytes.h"
#include "support/program_fixture.h"
#include "support/terminal_view.h"

namespace {

constexpr TerminalSize TOO_SMALL{24, 80};
constexpr TerminalSize LARGE_ENOUGH{25, 80};
constexpr int64_t STEP_MS = 100;

struct Place {
    const char* name;
    std::vector<MenuEntry> menu;
    std::vector<std::string> setup;  // typed at 80 x 25, STEP_MS apart from STEP_MS on
    int64_t shrinkAtMs;              // after the setup
    std::vector<std::string> unseen;  // typed at the notice, STEP_MS apart
    int64_t largeAfterMs;             // the terminal large enough again, after the last of them
    std::vector<std::string> after;   // typed once the terminal is large again
    std::function<void(const std::string& menuFile, const std::vector<std::string>& commands)> check;
};

struct Outcome {
    ScreenModel screen;
    std::string written;
    std::vector<std::string> commands;
    std::string menuFile;
};

std::vector<MenuEntry> Entries(const std::string& firstCommand, const std::string& firstDirectory = "C:\\MENU") {
    std::vector<MenuEntry> entries;
    for (int n = 1; n <= 50; ++n) entries.push_back({EntryName(n), "cmd-" + std::to_string(n), "C:\\MENU"});
    entries[0].Command = firstCommand;
    entries[0].Directory = firstDirectory;
    return entries;
}

class TooSmallTerminalTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        EmptyPicture();
    }

    // The place run on its timeline; with `notice` the terminal is too small
    // from shrinkAtMs until after the keys typed at it.
    Outcome RunAt(const Place& place, bool notice) {
        WriteMenu(place.menu);
        NewHost(TEN_O_CLOCK);
        int64_t at = 0;
        for (const std::string& key : place.setup) Keys().At(at += STEP_MS, key);
        at = place.shrinkAtMs;
        Arrive(at, notice, TOO_SMALL);
        for (const std::string& key : place.unseen) Keys().At(at += STEP_MS, notice ? key : "");
        Arrive(at += place.largeAfterMs, notice, LARGE_ENOUGH);
        for (const std::string& key : place.after) Keys().At(at += STEP_MS, key);
        EXPECT_FALSE(Run()) << "the program ended";
        return Outcome{TheScreen(), Host().terminal.written, Host().commands.lines, ReadFile(Dir() / "MENU.ZEL")};
    }

    // A resize, or an arrival of nothing at the same moment.
    void Arrive(int64_t atMs, bool resize, TerminalSize size) {
        if (resize) {
            Host().ResizeAt(atMs, size);
        } else {
            Keys().At(atMs, "");
        }
    }
};

void ExpectSameScreen(const ScreenModel& seen, const ScreenModel& notSeen) {
    int faults = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        EXPECT_EQ(RowText(seen, row), RowText(notSeen, row)) << "row " << row;
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            if (CellAt(seen, row, column).attribute != CellAt(notSeen, row, column).attribute && faults++ < 5)
                ADD_FAILURE() << "colours differ at row " << row << " column " << column;
    }
    EXPECT_EQ(seen.row, notSeen.row);
    EXPECT_EQ(seen.column, notSeen.column);
    EXPECT_EQ(seen.pastEnd, notSeen.pastEnd);
    EXPECT_EQ(seen.foreground, notSeen.foreground);
    EXPECT_EQ(seen.background, notSeen.background);
}

TEST_F(TooSmallTerminalTest, NothingTypedAtTheNoticeActsAndTheScreenComesBackAsItWas) {
    using namespace keys;
    const std::string doubleClick = mouse::Click(60, 3) + mouse::Click(60, 3);
    const Place places[] = {
        {"the list",
         Entries("cmd-1"),
         {},
         500,
         {Enter, CtrlEnter, Down, PgDn, End, "P", mouse::Click(60, 5), mouse::RightClick(60, 6), doubleClick},
         500,
         {Down},
         [](const std::string&, const std::vector<std::string>& commands) {
             ExpectBar(4, "2. E2");
             EXPECT_TRUE(commands.empty());
         }},
        {"the editor's key wait",
         Entries("cmd-1"),
         {CtrlEnter},
         500,
         {"2", Esc, Enter, "1", CtrlEnter},
         500,
         {"2", "new" + Enter, Esc},
         [](const std::string& menuFile, const std::vector<std::string>&) {
             EXPECT_EQ(menuFile.substr(0, 240), Record({"E1", "new", "C:\\MENU"}));
         }},
        {"the editor's line input",
         Entries("cmd-1"),
         {CtrlEnter, "2", "ab"},
         800,
         {"xyz", Backspace, Esc, Enter},
         500,
         {"c"},
         [](const std::string&, const std::vector<std::string>&) {
             ExpectRun(21, {1, " > abc", 6});
             EXPECT_EQ(RowText(22), Blanks(80));
             EXPECT_EQ(CursorRow(), 21);
             EXPECT_EQ(CursorColumn(), 7);
         }},
        // The pause of two seconds (from 100 ms) reads no keys: they wait
        // unread, for the repaint when the terminal is large again within it,
        // or for the list after it while the notice still stands.
        {"the run-failure pause, large again within it",
         Entries("cmd-1", "C:\\GONE"),
         {Enter},
         600,
         {Down, Enter},
         500,
         {Down},
         [](const std::string&, const std::vector<std::string>& commands) {
             ExpectBar(4, "2. E2");
             EXPECT_TRUE(commands.empty());
         }},
        {"the run-failure pause, large again after it",
         Entries("cmd-1", "C:\\GONE"),
         {Enter},
         600,
         {Down, Enter},
         3000,
         {Down},
         [](const std::string&, const std::vector<std::string>& commands) {
             ExpectBar(4, "2. E2");
             EXPECT_TRUE(commands.empty());
         }},
        {"the screen blanker",
         Entries("cmd-1"),
         {},
         32000,
         {"a", Enter, mouse::Click(60, 3)},
         500,
         {"b", Down},
         [](const std::string&, const std::vector<std::string>& commands) {
             ExpectBar(4, "2. E2");
             EXPECT_TRUE(commands.empty());
         }},
        {"the prompt of a session",
         Entries("COMMAND"),
         {Enter},
         500,
         {"EXIT" + Enter},
         500,
         {"EXIT" + Enter, Down},
         [](const std::string&, const std::vector<std::string>& commands) {
             ExpectBar(4, "2. E2");
             EXPECT_TRUE(commands.empty());
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const Outcome notSeen = RunAt(place, false);
        const Outcome seen = RunAt(place, true);
        EXPECT_NE(seen.written.find("80 x 25"), std::string::npos) << "the notice was never shown";
        place.check(seen.menuFile, seen.commands);
        ExpectSameScreen(seen.screen, notSeen.screen);
        ExpectSameTerminal(seen.written, notSeen.written);
        EXPECT_EQ(seen.menuFile, notSeen.menuFile);
        EXPECT_EQ(seen.commands, notSeen.commands);
    }
}

TEST_F(TooSmallTerminalTest, EscInTheListStillLeaves) {
    WriteMenu(Entries("cmd-1"));
    Host().ResizeAt(500, TOO_SMALL);
    Keys().At(600, keys::Esc);
    EXPECT_TRUE(Run());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Host().commands.lines.empty());
}

}  // namespace
