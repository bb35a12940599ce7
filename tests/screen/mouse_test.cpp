// The mouse in the list, run whole with scripted reports on the virtual clock:
// clicks, double clicks, the right click into the editor, the wheel, the
// blanker, the idle count, and when the terminal is asked for reports.
#include "platform/terminal/console_output.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/terminal_profile.h"
#include "screen/list_view.h"
#include "support/mouse_bytes.h"
#include "support/program_fixture.h"
#include "support/visible_bytes.h"

namespace {

using mouse::Click, mouse::LeftPress, mouse::LeftRelease, mouse::RightClick, mouse::Sgr;
const std::string WheelUp = Sgr(64, 60, 10), WheelDown = Sgr(65, 60, 10);

std::string Without(std::string bytes, const std::string& piece) {
    for (size_t at = bytes.find(piece); at != std::string::npos; at = bytes.find(piece)) bytes.erase(at, piece.size());
    return bytes;
}

class MouseTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::vector<MenuEntry> entries;
        for (int n = 1; n <= 50; ++n) entries.push_back({EntryName(n), "run " + std::to_string(n), "C:\\MENU"});
        WriteMenu(entries);
        EmptyPicture();
    }

    struct Outcome {
        ScreenModel screen;
        int top;
        std::string lastOutput;
        std::vector<std::string> commands;
    };
    // A fresh run of a script of (moment, bytes); the screen it leaves.
    Outcome RunScript(const std::vector<std::pair<int64_t, std::string>>& script) {
        NewHost(TEN_O_CLOCK);
        for (const auto& [atMs, bytes] : script) Keys().At(atMs, bytes);
        EXPECT_FALSE(Run());
        const CapturingTerminal& terminal = Host().terminal;
        const size_t last = terminal.writeSizes.back();
        return {TheScreen(), TheListWindow.TopEntry, terminal.written.substr(terminal.written.size() - last),
                Host().commands.lines};
    }
    Outcome RunKeys(const std::vector<std::string>& sequence) {
        std::vector<std::pair<int64_t, std::string>> script;
        int64_t at = 0;
        for (const std::string& bytes : sequence) script.push_back({at += 100, bytes});
        return RunScript(script);
    }
    const std::string& Sent() { return Host().terminal.written; }
};

void ExpectSameScreen(const ScreenModel& a, const ScreenModel& b) {
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            EXPECT_EQ(a.cells[row - 1][column - 1], b.cells[row - 1][column - 1]) << "row " << row << " column " << column;
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.column, b.column);
}

// A click next to the bar is the key that moves it there: the same screen,
// and the same bytes on the terminal for the move.
TEST_F(MouseTest, AClickOnTheNextRowIsTheKeyToIt) {
    const struct {
        const char* what;
        std::vector<std::string> before;
        int clickRow;
        std::string key;
    } cases[] = {
        {"entry 1 to 2", {}, 4, keys::Down},
        {"entry 2 to 3, the thumb moves", {keys::Down}, 5, keys::Down},
        {"entry 9 to 8, the thumb moves up", std::vector<std::string>(8, keys::Down), 10, keys::Up},
        {"in the window from 18", {keys::PgDn, keys::Down}, 3, keys::Up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> byKey = c.before, byClick = c.before;
        byKey.push_back(c.key);
        byClick.push_back(Click(60, c.clickRow));
        const Outcome key = RunKeys(byKey);
        const Outcome click = RunKeys(byClick);
        ExpectSameScreen(click.screen, key.screen);
        EXPECT_EQ(click.top, key.top);
        EXPECT_EQ(click.lastOutput, key.lastOutput);
    }
}

// Further away: the bar on the clicked row, the old row in its colours, the
// thumb of the new entry, the old thumb erased; nothing else changes.
TEST_F(MouseTest, AClickMovesTheBarToItsRow) {
    const struct {
        const char* what;
        std::vector<std::string> before;
        int column, row;
        int top, oldRow, oldThumb, thumb;
    } cases[] = {
        {"first column of the number", {}, 51, 19, 1, 3, 3, 8},
        {"last column of the name", {}, 76, 11, 1, 3, 3, 6},
        {"back up from the last row", {keys::End}, 55, 3, 34, 19, 19, 14},
        {"within one group of three", {keys::Down, keys::Down}, 70, 7, 1, 5, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome before = RunKeys(c.before);
        std::vector<std::string> withClick = c.before;
        withClick.push_back(Click(c.column, c.row));
        const Outcome after = RunKeys(withClick);
        EXPECT_EQ(after.top, c.top);
        const int entry = c.top + c.row - 3, oldEntry = c.top + c.oldRow - 3;
        ExpectBar(c.row, EntryText(entry));
        const std::string oldName = EntryName(oldEntry);
        ExpectRow(c.oldRow, {{51, ListedNumber(oldEntry), 4}, {54, oldName + Blanks(23 - static_cast<int>(oldName.size())), 12}});
        EXPECT_EQ(ThumbRowOnScreen(), c.thumb);
        if (c.oldThumb != c.thumb) ExpectRun(c.oldThumb, {78, "\xB0", 7, 0});
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                if (after.screen.cells[row - 1][column - 1] == before.screen.cells[row - 1][column - 1]) continue;
                const bool listCell = (row == c.row || row == c.oldRow) && column >= 51 && column <= 76;
                const bool thumbCell = column == 78 && (row == c.thumb || row == c.oldThumb);
                EXPECT_TRUE(listCell || thumbCell) << "changed cell at " << row << "," << column;
            }
        EXPECT_TRUE(after.commands.empty());
    }
}

TEST_F(MouseTest, ClicksOffTheListRowsDoNothing) {
    const struct {
        const char* what;
        std::string report;
    } cases[] = {
        {"left of the number", Click(50, 5)},
        {"right of the name", Click(77, 5)},
        {"on the thumb's column", Click(78, 5)},
        {"above the window", Click(60, 2)},
        {"below the window", Click(60, 20)},
        {"on the legend", Click(10, 24)},
        {"past the screen", Click(120, 40)},
        {"middle button on a row", Sgr(1, 60, 6) + Sgr(1, 60, 6, false)},
        {"a release alone on a row", LeftRelease(60, 6)},
        {"a button past the wheel on a row", Sgr(128, 60, 6)},
        {"Ctrl with the wheel's sideways tilt", Sgr(66 + 16, 60, 6)},
    };
    const Outcome before = RunKeys({keys::Down});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome after = RunKeys({keys::Down, c.report});
        ExpectSameScreen(after.screen, before.screen);
        EXPECT_EQ(after.top, 1);
        EXPECT_TRUE(after.commands.empty());
        // Nothing of the report was taken for a key: the next Down moves once.
        RunKeys({keys::Down, c.report, keys::Down});
        ExpectBar(5, EntryText(3));
    }
}

TEST_F(MouseTest, TheSecondPressOnTheSameRowWithin400MsRunsTheEntry) {
    const struct {
        const char* what;
        int firstRow;
        int gapMs;
        int secondRow;
        bool runs;
    } cases[] = {
        {"399 ms on the bar's row", 3, 399, 3, true},
        {"400 ms", 3, 400, 3, true},
        {"401 ms: two single clicks", 3, 401, 3, false},
        {"the first press moves the bar, the second runs", 8, 250, 8, true},
        {"the second press on another row moves again", 8, 250, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = RunScript({{1000, LeftPress(60, c.firstRow)},
                                       {1050, LeftRelease(60, c.firstRow)},
                                       {1000 + c.gapMs, LeftPress(60, c.secondRow)},
                                       {1000 + c.gapMs + 50, LeftRelease(60, c.secondRow)}});
        const int entry = c.secondRow - 2;
        EXPECT_EQ(out.commands, c.runs ? std::vector<std::string>{"run " + std::to_string(entry)} : std::vector<std::string>{});
        // Run or not, the bar stands on the row of the second press.
        ExpectBar(c.secondRow, EntryText(entry));
    }
}

TEST_F(MouseTest, AKeyOrAThirdPressStartsTheCountAfresh) {
    const struct {
        const char* what;
        std::vector<std::pair<int64_t, std::string>> script;
        std::vector<std::string> commands;
    } cases[] = {
        {"a key between the presses", {{1000, Click(60, 3)}, {1100, "x"}, {1200, Click(60, 3)}}, {}},
        {"the wheel between the presses, moving nothing", {{1000, Click(60, 3)}, {1100, WheelUp}, {1200, Click(60, 3)}}, {}},
        {"a third press after a double click is a first one",
         {{1000, Click(60, 3)}, {1100, Click(60, 3)}, {1200, Click(60, 3)}}, {"run 1"}},
        {"a double click after a double click", {{1000, Click(60, 3)}, {1100, Click(60, 3)}, {1200, Click(60, 3)},
                                                 {1300, Click(60, 3)}}, {"run 1", "run 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunScript(c.script).commands, c.commands);
    }
}

TEST_F(MouseTest, ARightClickMovesTheBarAndOpensTheEditorOnThatEntry) {
    // Entry 5 on row 7: the editor changes its command; the record shows it.
    Keys().At(1000, RightClick(60, 7));
    Type({"2", "edited" + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    const std::string menu = ReadFile(Dir() / "MENU.ZEL");
    EXPECT_EQ(menu.substr(4 * 240, 240), Record({"E5", "edited", "C:\\MENU"}));
    EXPECT_EQ(menu.substr(0, 240), Record({"E1", "run 1", "C:\\MENU"}));
    // Back in the list: the same window, the bar on its first row.
    ExpectBar(3, EntryText(1));
    EXPECT_TRUE(Host().commands.lines.empty());
}

TEST_F(MouseTest, ARightClickOnTheBarsRowOrInAnotherWindowEditsThatEntry) {
    const struct {
        const char* what;
        std::vector<std::string> before;
        int row;
        int entry;
    } cases[] = {
        {"on the bar's row", {}, 3, 1},
        {"in the window from 18", {keys::PgDn}, 19, 34},
        {"after the wheel scrolled", std::vector<std::string>(17, WheelDown), 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> script = c.before;
        script.push_back(RightClick(60, c.row));
        script.push_back("3");
        script.push_back("C:\\EDITED\r");
        RunKeys(script);
        // Still in the editor: its entry's new directory is on screen, not yet saved.
        EXPECT_EQ(RowText(17, 1, 16), "    > C:\\EDITED ");
        EXPECT_EQ(RowText(11, 7, 6 + static_cast<int>(std::to_string(c.entry).size()) + 1),
                  EntryName(c.entry));
    }
}

// The wheel is Up and Down: the same screens as the keys, one row a notch,
// the window scrolling at its edges.
TEST_F(MouseTest, TheWheelMovesTheBarAsUpAndDownDo) {
    auto times = [](int n, const std::string& what) { return std::vector<std::string>(static_cast<size_t>(n), what); };
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        std::vector<std::string> wheel;
        std::vector<std::string> keys;
        int top;
    } cases[] = {
        {"one notch down", {WheelDown}, {keys::Down}, 1},
        {"up at the very top changes nothing", {WheelUp}, {keys::Up}, 1},
        {"down past the last row scrolls by one", times(17, WheelDown), times(17, keys::Down), 2},
        {"down to the end of the list", times(50, WheelDown), times(50, keys::Down), 34},
        {"up from the window's first row scrolls back", join({keys::PgDn}, {WheelUp}), {keys::PgDn, keys::Up}, 17},
        {"anywhere on the screen", {Sgr(65, 1, 1), Sgr(65, 80, 25)}, {keys::Down, keys::Down}, 1},
        {"with Shift", {Sgr(65 + 4, 60, 5)}, {keys::Down}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome key = RunKeys(c.keys);
        const Outcome wheel = RunKeys(c.wheel);
        ExpectSameScreen(wheel.screen, key.screen);
        EXPECT_EQ(wheel.top, c.top);
        EXPECT_EQ(key.top, c.top);
    }
}

TEST_F(MouseTest, EveryEncodingAndAReportSplitAcrossReads) {
    auto x10 = [](int code, int column, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) +
               static_cast<char>(32 + row);
    };
    const struct {
        const char* what;
        std::vector<std::pair<int64_t, std::string>> script;
    } cases[] = {
        {"SGR", {{100, Click(60, 9)}}},
        {"X10", {{100, x10(0, 60, 9) + x10(3, 60, 9)}}},
        {"urxvt", {{100, "\x1b[32;60;9M\x1b[35;60;9M"}}},
        {"SGR in two reads", {{100, "\x1b[<0;6"}, {105, "0;9M"}}},
        {"X10 in two reads", {{100, "\x1b[M "}, {110, x10(0, 60, 9).substr(4)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunScript(c.script);
        ExpectBar(9, EntryText(7));
    }
}

TEST_F(MouseTest, ReportsKeepTheirPlaceAmongTheKeys) {
    // Down, then a click on row 10, then Down, all in one read.
    RunScript({{100, keys::Down + Click(60, 10) + keys::Down}});
    ExpectBar(11, EntryText(9));
    RunScript({{100, Click(60, 10) + keys::Down + keys::Down}});
    ExpectBar(12, EntryText(10));
}

TEST_F(MouseTest, AMouseReportCountsAsAKeyForTheIdleTime) {
    const struct {
        const char* what;
        std::string report;
    } cases[] = {
        {"a click off the list", Click(10, 10)},
        {"a release alone", LeftRelease(60, 3)},
        {"the wheel at the top", WheelUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunScript({{20000, c.report}, {45000, keys::Down}});
        EXPECT_EQ(Sent().find("Screen Blanker"), std::string::npos);
        ExpectBar(4, EntryText(2));
    }
}

TEST_F(MouseTest, APressDuringTheBlankerOnlyWakesTheMenu) {
    const struct {
        const char* what;
        std::string report;
    } cases[] = {
        {"a click on a row", Click(60, 9)},
        {"a right click on a row", RightClick(60, 9)},
        {"the wheel", WheelDown},
        {"a click anywhere", Click(5, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = RunScript({{40000, c.report}});
        EXPECT_NE(Sent().find("Screen Blanker"), std::string::npos);
        ExpectBar(3, EntryText(1));
        ExpectLegend(12);
        EXPECT_TRUE(out.commands.empty());
    }
    // Reporting stays on through the blanker: asked for once, never ended.
    EXPECT_EQ(Count(Sent(), mouse::ON), 1u);
    EXPECT_EQ(Count(Sent(), mouse::OFF), 0u);
}

TEST_F(MouseTest, AReleaseDuringTheBlankerDoesNotWakeIt) {
    RunScript({{40000, LeftRelease(60, 9)}});
    EXPECT_EQ(RowText(22, 1, 80), Blanks(80)) << "still blanked";
    EXPECT_EQ(ThumbRowOnScreen(), 0);
}

// The terminal is asked for reports while the list waits, and told to stop
// before the editor, the exit screen and the pause after a failed run; a
// hand-over for a command turns them off by the terminal's reset, and the
// list asks again afterwards.
TEST_F(MouseTest, ReportingIsOnWhileTheListWaitsAndOffElsewhere) {
    WriteMenu({{"Runs", "true", "C:\\MENU"}, {"Fails", "true", "C:\\GONE"}});
    // A command: reporting turned off before the terminal is released (the
    // release resets none of the program's modes) after one request; the list
    // asks again once it has the terminal back.
    size_t requestsWhileTheCommandRan = 0;
    size_t endsWhileTheCommandRan = 0;
    bool releasedWhileTheCommandRan = false;
    Host().commands.action = [&](const std::string&) {
        // As the terminal's command host does around a command.
        HandTerminalToCommand(CommandScreen::WholeTerminal);
        requestsWhileTheCommandRan = Count(Sent(), mouse::ON);
        endsWhileTheCommandRan = Count(Sent().substr(Sent().find(mouse::ON)), mouse::OFF);
        releasedWhileTheCommandRan = Host().terminal.released;
        TakeTerminalBack();
        return 0;
    };
    Type({keys::Enter});
    EXPECT_FALSE(Run());
    EXPECT_TRUE(releasedWhileTheCommandRan);
    EXPECT_EQ(requestsWhileTheCommandRan, 1u);
    EXPECT_EQ(endsWhileTheCommandRan, 1u) << "the command gets the mouse to itself";
    EXPECT_EQ(Count(Sent(), mouse::ON), 2u) << "asked at the first wait, and again after the command";

    // The editor and its line input: off before their first wait; on again back in the list.
    NewHost(TEN_O_CLOCK);
    Type({keys::CtrlEnter});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Count(Sent(), mouse::ON), 1u);
    EXPECT_EQ(Count(Sent(), mouse::OFF), 1u);
    EXPECT_GT(Sent().rfind(mouse::OFF), Sent().rfind(mouse::ON));
    EXPECT_NE(Sent().find("To set up the menu"), std::string::npos);
    EXPECT_LT(Sent().rfind(mouse::OFF), Sent().size());
    NewHost(TEN_O_CLOCK);
    Type({keys::CtrlEnter, "1", "abc"});
    Keys().After(100, Click(60, 5) + RightClick(60, 5));
    EXPECT_FALSE(Run());
    EXPECT_EQ(RowText(21, 1, 7), " > abc ") << "no report typed into the line";
    EXPECT_EQ(Count(Sent(), mouse::ON), 1u);
    NewHost(TEN_O_CLOCK);
    Type({keys::CtrlEnter, keys::Esc});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Count(Sent(), mouse::ON), 2u);
    EXPECT_GT(Sent().rfind(mouse::ON), Sent().rfind(mouse::OFF));

    // A failed run: off with the message, on again with the list.
    NewHost(TEN_O_CLOCK);
    Type({keys::Down, keys::Enter});
    EXPECT_FALSE(Run());
    const size_t message = Sent().find("Couldn't Find or couldn't Execute");
    ASSERT_NE(message, std::string::npos);
    const size_t off = Sent().find(mouse::OFF);
    EXPECT_GT(off, message);
    EXPECT_LT(off, Sent().find(mouse::ON, message));

    // The way out: off with the exit screen, before the terminal goes back.
    NewHost(TEN_O_CLOCK);
    Type({keys::Esc});
    EXPECT_TRUE(Run());
    HandTerminalOverAtTheEnd();  // as the program on the terminal does after its end
    EXPECT_EQ(Count(Sent(), mouse::ON), 1u);
    EXPECT_EQ(Count(Sent(), mouse::OFF), 1u);
    EXPECT_GT(Sent().rfind(mouse::OFF), Sent().rfind(mouse::ON));
    EXPECT_TRUE(Host().terminal.released);
}

// The entry's own screen is not the list's, though no hand-over ends the
// reports: the built-in session's prompt leaves the mouse to the terminal.
TEST_F(MouseTest, ReportingIsOffWhileAnEntryRunsInTheProgramItself) {
    WriteMenu({{"Session", "COMMAND", "C:\\MENU"}});
    Type({keys::Enter, "EXIT\r"});
    EXPECT_FALSE(Run());
    const size_t prompt = Sent().find("C:\\MENU>");
    ASSERT_NE(prompt, std::string::npos);
    const size_t typed = Sent().find("EXIT", prompt);
    ASSERT_NE(typed, std::string::npos);
    const size_t off = Sent().find(mouse::OFF, Sent().find(mouse::ON));
    EXPECT_LT(off, typed) << "off with the session's first screen, before it reads a key";
    const size_t onAgain = Sent().find(mouse::ON, off);
    ASSERT_NE(onAgain, std::string::npos);
    EXPECT_GT(onAgain, typed) << "on again only after the session";
    EXPECT_EQ(Count(Sent(), mouse::ON), 2u);
}

TEST_F(MouseTest, WithoutTheMouseNothingIsAskedForAndReportsDoNothing) {
    noMouse = true;
    const Outcome out = RunScript({{100, Click(60, 9)}, {200, Click(60, 9)}, {300, RightClick(60, 5)},
                                   {400, WheelDown}});
    EXPECT_EQ(Sent().find("\x1b[?1000"), std::string::npos);
    EXPECT_EQ(Sent().find("\x1b[?1006"), std::string::npos);
    ExpectBar(3, EntryText(1));
    EXPECT_TRUE(out.commands.empty());
}

// GNU screen holds a lone Esc back while a window asks for mouse reports: there
// the list asks for none, and Esc leaves at once.
TEST_F(MouseTest, UnderGnuScreenNothingIsAskedFor) {
    TerminalEnvironment environment;
    environment.term = "screen";
    environment.sty = "1234.pts-0.host";
    Host().terminal.profile = ProfileOf(environment);
    Keys().At(100, keys::Down);
    Keys().At(200, keys::Esc);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Sent().find("\x1b[?1000"), std::string::npos);
    EXPECT_EQ(status, 0);
}

// Used with the keyboard alone, the program sends what it sent before the
// mouse: the same bytes as without the mouse, but for the requests.
TEST_F(MouseTest, WithTheKeyboardAloneOnlyTheRequestsAreNew) {
    WriteMenu({{"Runs", "true", "C:\\MENU"}, {"Fails", "true", "C:\\GONE"}});
    const std::vector<std::string> script = {keys::Down, keys::PgDn, keys::Home, keys::Enter, keys::Down,
                                             keys::Enter, keys::CtrlEnter, "2", "new" + keys::Enter, keys::Esc};
    auto sent = [&](bool mouse) {
        noMouse = !mouse;
        NewHost(TEN_O_CLOCK);
        Type(script);
        Keys().At(40000, "x");  // the blanker and its key
        Type({keys::Esc});
        EXPECT_TRUE(Run());
        return Sent();
    };
    const std::string without = sent(false);
    WriteMenu({{"Runs", "true", "C:\\MENU"}, {"Fails", "true", "C:\\GONE"}});
    const std::string with = sent(true);
    EXPECT_GT(Count(with, mouse::ON), 0u);
    EXPECT_EQ(Without(Without(with, mouse::ON), mouse::OFF), without);
}

}  // namespace
