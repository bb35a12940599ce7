// Running entries headless: host commands are recorded in the directory the
// program stands in; failing runs show their message for two seconds.
#include <cerrno>

#include "platform/failure.h"
#include "support/program_fixture.h"
#include "support/terminal_view.h"

namespace {

// Drives whole runs of the menu program through the fixture: a test writes a menu file, scripts
// keys, calls Run, then looks at the screen, the bytes sent to the terminal, the recorded commands
// and the current directory. Time comes from the host's clock, so the two-second failure message
// is measured rather than waited for by eye. The fixture's recorder notes the directory and row 2
// while a command is running, since both have changed again by the time Run returns. Tests that
// loop over cases start a fresh host per case, while the recorded lists belong to the fixture and
// carry over unless cleared.
const std::string RUN_FAILURE_TEXT = "Couldn't Find or couldn't Execute that menu option.";

class RunEntryTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fs::create_directories(Dir("WORK"));
        EmptyPicture();
        // Each host command notes where it ran and what row 2 showed.
        Host().commands.action = [this](const std::string& line) {
            ranIn.push_back(fs::current_path());
            rowTwo.push_back(RowText(2));
            (void)line;
            return 0;
        };
    }
    // The recorder hangs on the host, which NewHost replaces, so the action is copied out first
    // and put back on the new host. The recorder captures the fixture and not the host, so it
    // stays valid across the change.
    void NewHostKeepingAction(double start) {
        auto action = Host().commands.action;
        NewHost(start);
        Host().commands.action = action;
    }
    // Searches everything written to the terminal during the host's life, so text that was later
    // painted over still counts. That is how a message already gone from the screen can be
    // checked. It finds only text sent as one unbroken run of bytes.
    size_t Count(const std::string& text) {
        size_t count = 0;
        const std::string& sent = Host().terminal.written;
        for (size_t at = sent.find(text); at != std::string::npos; at = sent.find(text, at + 1)) ++count;
        return count;
    }
    std::vector<fs::path> ranIn;
    std::vector<std::string> rowTwo;
};

TEST_F(RunEntryTest, EntryRunsInItsDirectoryAndTheMenuComesBackWithTheBarWhereItWas) {
    // The third directory names no drive and must resolve on the current one, to the same place as
    // C:\WORK.
    WriteMenu({{"One", "true", "C:\\WORK"}, {"Two", "echo two", "C:\\WORK"}, {"Three", "ls -l", "\\WORK"}});
    Type({keys::Down, keys::Down, keys::Enter});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Host().commands.lines, std::vector<std::string>{"ls -l"});
    ASSERT_EQ(ranIn.size(), 1u);
    EXPECT_EQ(ranIn[0], Dir("WORK"));
    EXPECT_EQ(fs::current_path(), Dir("MENU"));
    // The list starts on row 3, so entry 3 stands on row 3 + 2 = 5, where the two Downs had put
    // the bar before the run.
    ExpectBar(5, "3. Three");
    ExpectRow(3, {{51, "1. ", 4}, {54, "One" + Blanks(20), 12}});
    ExpectLegend(12);
}

TEST_F(RunEntryTest, EntryOnAnotherDriveRunsThereAndLeavesThatDrivesDirectory) {
    // Set before the run so that D: is there to be changed to; DRIVE_D is the host directory
    // behind it.
    withDriveD = true;
    fs::create_directories(Dir("DRIVE_D/STUFF"));
    WriteMenu({{"On D", "make", "D:\\STUFF"}});
    Type({keys::Enter});
    EXPECT_FALSE(Run());
    ASSERT_EQ(ranIn.size(), 1u);
    EXPECT_EQ(ranIn[0], Dir("DRIVE_D/STUFF"));
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_EQ(fs::current_path(), Dir("MENU"));
    // Each drive keeps its own current directory: the program goes back to C:\MENU, but D: stays
    // where the entry took it.
    EXPECT_EQ(DosText(DriveDirectory('D')), "D:\\STUFF");
}

TEST_F(RunEntryTest, ExitHintBeforeAnInteractiveInterpreterOnly) {
    // The rows separate the name COMMAND.COM, which brings the hint in either case even as a mere
    // argument, from COMMAND as an argument, a longer name, and COMMAND with /C, which do not.
    const struct {
        const char* command;
        bool hint;
    } cases[] = {
        {"echo COMMAND.COM", true},
        {"/bin/true command.com", true},
        {"COMMAND2", false},
        {"echo COMMAND", false},
        {"command /c true", false},  // the interpreter runs it itself, yet no hint
        {"true", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The list outlives the host; without clearing it the second case would find two rows and
        // fail the size check below.
        rowTwo.clear();
        NewHostKeepingAction(TEN_O_CLOCK);
        WriteMenu({{"Entry", c.command, "C:\\WORK"}});
        Type({keys::Enter});
        EXPECT_FALSE(Run());
        ASSERT_EQ(rowTwo.size(), 1u);
        // The hint takes 42 columns, so 38 blanks fill the row to 80.
        EXPECT_EQ(rowTwo[0], c.hint ? "  Type EXIT to return to ZEL-MENU program." + Blanks(38) : Blanks(80));
    }
}

TEST_F(RunEntryTest, MissingOrEmptyDirectoryShowsTheMessageForTwoSecondsAndTheMenuComesBack) {
    const struct {
        const char* what;
        std::string directory;
    } cases[] = {{"missing", "C:\\GONE"}, {"empty", ""}, {"unmapped drive", "Q:\\"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHostKeepingAction(TEN_O_CLOCK);
        // Entries 1 to 19 stay blank; index 19 is entry 20.
        std::vector<MenuEntry> entries(20);
        entries[19] = {"Twenty", "true", c.directory};
        WriteMenu(entries);
        // Entry 20 is on the third row of the window from 18.
        Type({keys::PgDn, keys::Down, keys::Down, keys::Enter});
        // Enter is the fourth key and is counted at 400 ms, so the clock must end from 2400 up to
        // but not including 2500 ms.
        const int64_t enterMs = 400;
        EXPECT_FALSE(Run());
        // The run fails at the directory, before a command reaches the host.
        EXPECT_TRUE(Host().commands.lines.empty());
        EXPECT_EQ(Count(RUN_FAILURE_TEXT), 1u);
        EXPECT_GE(Host().clock.NowMs(), enterMs + 2000);
        EXPECT_LT(Host().clock.NowMs(), enterMs + 2100);
        // The same window, the bar on its first row.
        ExpectBar(3, "18.");
        ExpectRow(5, {{51, "20.", 4}, {54, "Twenty" + Blanks(17), 12}});
        EXPECT_EQ(fs::current_path(), Dir("MENU"));
    }
}

TEST_F(RunEntryTest, RunFailureMessageRowAndColours) {
    WriteMenu({{"Gone", "true", "C:\\GONE"}});
    Type({keys::Enter});
    // The pause does not read the keyboard: a run ends at the menu's next wait,
    // so the message is looked at on the terminal as the pause found it.
    EXPECT_FALSE(Run());
    TerminalView terminal;
    ASSERT_TRUE(terminal.AtOutputHolding(Host().terminal, "Couldn't Find"));
    for (int row : {1, 2, 4, 5, 19, 22, 25}) EXPECT_EQ(terminal.Text(row), Blanks(80)) << row;
    const std::string message = RUN_FAILURE_TEXT + "  Check its settings.";
    // The message is 51 + 21 = 72 characters long and starts in column 4, so it ends in column 75
    // and five blanks follow.
    const int last = 3 + static_cast<int>(message.size());
    EXPECT_EQ(terminal.Text(3), "   " + message + Blanks(80 - last));
    for (int column = 4; column <= last; ++column) {
        EXPECT_EQ(terminal.Foreground(3, column), 14) << column;
        EXPECT_EQ(terminal.Background(3, column), 0) << column;
    }
}

TEST_F(RunEntryTest, TenFailingRunsInARowEachComeBackToTheMenu) {
    WriteMenu({{"Gone", "true", "C:\\GONE"}});
    // The gap of 2500 ms outlasts the 2000 ms message, so every Enter finds the menu back and
    // starts a run of its own. The closing Down shows that the list still takes keys after the
    // tenth.
    for (int run = 0; run < 10; ++run) Keys().After(2500, keys::Enter);
    Keys().After(2500, keys::Down);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Count(RUN_FAILURE_TEXT), 10u);
    ExpectBar(4, "2.");
}

TEST_F(RunEntryTest, KeyPressedDuringThePauseIsActedOnWhenTheMenuIsBack) {
    WriteMenu({{"Gone", "true", "C:\\GONE"}});
    Keys().At(100, keys::Enter);
    // The message stands from 100 to 2100 ms, so this key arrives halfway through. It must wait
    // unread, neither cutting the pause short nor getting lost.
    Keys().At(1100, keys::Down);
    EXPECT_FALSE(Run());
    EXPECT_GE(Host().clock.NowMs(), 2100);
    ExpectBar(4, "2.");
}

TEST_F(RunEntryTest, PauseThatBeginsBeforeMidnightEndsTwoSecondsLater) {
    // One second before midnight, a day having 86400 seconds. The pause begins at 86399.1 and ends
    // 1.1 seconds into the next day, so an end time compared with a time of day that starts again
    // at 0 would not be reached when due.
    NewHostKeepingAction(86399.0);
    WriteMenu({{"Gone", "true", "C:\\GONE"}});
    Keys().At(100, keys::Enter);
    EXPECT_FALSE(Run());
    EXPECT_GE(Host().clock.NowMs(), 2100);
    EXPECT_LT(Host().clock.NowMs(), 2200);
    ExpectBar(3, "1. Gone");
}

TEST_F(RunEntryTest, FailureAfterTheDirectoryChangeLeavesThatDirectoryCurrent) {
    // The host command cannot be started: the menu comes back in C:\WORK,
    // where the next load creates an empty menu file.
    WriteMenu({{"Cannot start", "true", "C:\\WORK"}});
    // Replaces the recorder, so this failure comes from the command itself, once the directory has
    // already been changed.
    Host().commands.action = [](const std::string&) -> int { throw Failure(FailureKind::OutOfMemory); };
    Type({keys::Enter});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Count(RUN_FAILURE_TEXT), 1u);
    EXPECT_EQ(fs::current_path(), Dir("WORK"));
    ASSERT_TRUE(fs::exists(Dir("WORK") / "MENU.ZEL"));
    EXPECT_EQ(fs::file_size(Dir("WORK") / "MENU.ZEL"), 0u);
    EXPECT_EQ(RowText(1, 1, 29), "File not found - ZELMENU1.ANS");
    // An empty menu file gives entry 1 a name of 23 NUL characters, shown here in the bar's
    // colours.
    ExpectRow(3, {{51, "1. " + std::string(23, '\0'), 14, 1}});
}

TEST_F(RunEntryTest, StartDirectoryIsWhereTheMenuStartedWhenCdDatCannotBeRewritten) {
    // CD.DAT holds an older start directory and cannot be rewritten: a run
    // returns to C:\MENU all the same, and an edit is saved there.
    fs::create_directories(Dir("BACK"));
    // C:\BACK exists, so a program that trusted this file would get there without an error; only
    // the checks on the directory and on BACK's MENU.ZEL would tell.
    WriteFile(Dir() / "CD.DAT", "C:\\BACK,C:\\ELSEWHERE\r\n");
    MakeImmutable(Dir() / "CD.DAT");
    WriteMenu({{"Work", "true", "C:\\WORK"}});
    Type({keys::Enter, keys::CtrlEnter, "1", "Saved" + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    EXPECT_EQ(ranIn.size(), 1u);
    EXPECT_EQ(fs::current_path(), Dir("MENU"));
    // Entry 1's name is the first field of the file, padded to 80 bytes.
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL").substr(0, 80), PaddedField("Saved"));
    EXPECT_FALSE(fs::exists(Dir("BACK") / "MENU.ZEL"));
    ExpectBar(3, "1. Saved");
}

TEST_F(RunEntryTest, StartDirectoriesThatNeedQuotesComeBackWhole) {
    // q"uo,te: between the quotes CD puts around it, the quote inside ends the
    // field early; the start directory is the one the menu started in all the same.
    for (const char* start : {"my menu", "a,b", "deep/er/still", "q\"uo,te"}) {
        SCOPED_TRACE(start);
        fs::create_directories(Dir(start));
        EmptyPicture(start);
        WriteFile(Dir(start) / "MENU.ZEL", MenuFile({{"Work", "true", "C:\\WORK"}}));
        NewHostKeepingAction(TEN_O_CLOCK);
        ranIn.clear();
        Type({keys::Enter});
        // The menu is started with a DOS path, so deep/er/still is passed as deep\er\still while
        // the host path keeps its slashes.
        std::string dosStart = start;
        for (char& c : dosStart)
            if (c == '/') c = '\\';
        EXPECT_FALSE(Run(dosStart));
        EXPECT_EQ(ranIn.size(), 1u);
        EXPECT_EQ(fs::current_path(), Dir(start));
    }
}

TEST_F(RunEntryTest, CommandSessionShowsTheExitHintAndEndsWithExit) {
    WriteMenu({{"Shell", "command", "C:\\"}});
    Keys().At(100, keys::Enter);
    EXPECT_FALSE(Run());
    // The script ends while the session waits for its first line.
    EXPECT_EQ(RowText(1), Blanks(80));
    ExpectRow(2, {{1, "  Type ", 2}, {8, "EXIT ", 10}, {13, "to return to ", 2}, {26, "ZEL-MENU ", 12},
                  {35, "program.", 2}});
    bool prompt = false;
    for (int row = 3; row <= 5; ++row) prompt = prompt || RowText(row, 1, 4) == "C:\\>";
    EXPECT_TRUE(prompt) << "the session's prompt below the hint";
    // The first run ends inside the session, so the directory is still the entry's, C:\, and not
    // the menu's.
    EXPECT_EQ(fs::current_path(), root_);

    NewHostKeepingAction(TEN_O_CLOCK);
    Keys().At(100, keys::Enter);
    Keys().At(300, "EXIT\r");
    EXPECT_FALSE(Run());
    ExpectBar(3, "1. Shell");
    EXPECT_EQ(fs::current_path(), Dir("MENU"));
}

TEST_F(RunEntryTest, EmptyCommandOpensASessionWithoutTheHint) {
    WriteMenu({{"Empty", "", "C:\\WORK"}});
    Keys().At(100, keys::Enter);
    EXPECT_FALSE(Run());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row).find("EXIT"), std::string::npos) << row;
    bool prompt = false;
    for (int row = 1; row <= 3; ++row) prompt = prompt || RowText(row, 1, 8) == "C:\\WORK>";
    EXPECT_TRUE(prompt) << RowText(1) << "|" << RowText(2) << "|" << RowText(3);
}

// What runs from the list has the whole terminal; what runs from an
// interactive session's prompt, the console's rows, however the session began.
TEST_F(RunEntryTest, TheListsCommandsHaveTheWholeTerminalAndTheSessionsTheConsolesRows) {
    using enum CommandScreen;
    // In the last row /C starts an interactive session, so top is typed at a prompt and gets the
    // console's rows. In the row before it, /C at the prompt does not win back the whole terminal
    // for date.
    const struct {
        const char* command;
        std::vector<std::string> typed;
        std::vector<std::string> lines;
        std::vector<CommandScreen> screens;
    } cases[] = {
        {"ls -l", {}, {"ls -l"}, {WholeTerminal}},
        {"COMMAND /C ls -l", {}, {"ls -l"}, {WholeTerminal}},
        {"COMMAND", {"ls -l\r", "EXIT\r"}, {"ls -l"}, {ConsoleRows}},
        {"", {"ls -l\r", "COMMAND /C date\r", "EXIT\r"}, {"ls -l", "date"}, {ConsoleRows, ConsoleRows}},
        {"COMMAND /C COMMAND", {"top\r", "EXIT\r"}, {"top"}, {ConsoleRows}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        NewHostKeepingAction(TEN_O_CLOCK);
        WriteMenu({{"Runs", c.command, "C:\\WORK"}});
        Keys().At(100, keys::Enter);
        for (const std::string& line : c.typed) Keys().After(200, line);
        EXPECT_FALSE(Run());
        EXPECT_EQ(Host().commands.lines, c.lines);
        EXPECT_EQ(Host().commands.screens, c.screens);
        ExpectBar(3, "1. Runs");
    }
}

// The pause takes the first key after the command (Down), which the list
// does not see; the second Down moves the bar. Without a pause both do.
TEST_F(RunEntryTest, PauseAfterTheEntrysCommandAsItsRuleSays) {
    using enum PauseRule;
    // A status of 128 + 15 = 143 is the shell's way of reporting an end by signal 15. A startError
    // other than 0 means the command never started, whatever the status says.
    const struct {
        const char* what;
        PauseRule rule;
        const char* command;
        int status;
        int startError;
        bool pauses;
    } cases[] = {
        {"no pause by default", Never, "ls", 1, 0, false},
        {"a pause after a command", Always, "ls", 0, 0, true},
        {"a pause after a failed command", Always, "ls", 2, 0, true},
        {"none after a command that did its work", WhenFailed, "ls", 0, 0, false},
        {"one after a status other than 0", WhenFailed, "ls", 1, 0, true},
        {"one after a command ended by a signal", WhenFailed, "ls", 128 + 15, 0, true},
        {"one after a command that could not start", WhenFailed, "ls", 0, EAGAIN, true},
        {"none after a built-in that did its work", WhenFailed, "CD > CD.TXT", 0, 0, false},
        {"one after a built-in's complaint", WhenFailed, "TYPE NOWHERE.TXT", 0, 0, true},
        {"one after a built-in", Always, "TYPE ZELMENU1.ANS", 0, 0, true},
        {"one after a host command through COMMAND /C", WhenFailed, "COMMAND /C ls", 1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHostKeepingAction(TEN_O_CLOCK);
        pause = c.rule;
        Host().commands.status = c.status;
        // The recorder would answer 0 for every command; without it the outcome comes from status
        // and startError. Later cases carry the null action along.
        Host().commands.action = nullptr;
        Host().commands.startError = c.startError;
        // In the start directory, where a failed run leaves the program.
        WriteMenu({{"Runs", c.command, "C:\\MENU"}, {"Two", "true", "C:\\MENU"}, {"Three", "true", "C:\\MENU"}});
        Keys().At(100, keys::Enter);
        // With a start error, the Down at 3100 ms ends the pause, the failure message stands until
        // about 5100 ms, and the Down at 6100 ms moves the bar to row 4.
        Keys().After(3000, keys::Down);
        Keys().After(3000, keys::Down);
        EXPECT_FALSE(Run());
        EXPECT_EQ(Count("Press any key to return to the menu"), c.pauses ? 1u : 0u);
        // Only a command that could not start brings this message; a bad status or a built-in's
        // complaint does not.
        EXPECT_EQ(Count(RUN_FAILURE_TEXT), c.startError != 0 ? 1u : 0u);
        if (c.pauses && c.startError != 0) {
            const std::string& sent = Host().terminal.written;
            EXPECT_LT(sent.find("Press any key"), sent.find(RUN_FAILURE_TEXT)) << "the pause before the message";
        }
        ExpectBar(c.pauses ? 4 : 5, c.pauses ? "2. Two" : "3. Three");
    }
}

TEST_F(RunEntryTest, NoPauseAfterTheInteractiveSession) {
    for (const char* command : {"COMMAND", "", "C:\\DOS\\COMMAND.COM"}) {
        SCOPED_TRACE(command);
        NewHostKeepingAction(TEN_O_CLOCK);
        pause = PauseRule::Always;
        WriteMenu({{"Runs", command, "C:\\WORK"}, {"Two", "true", "C:\\WORK"}});
        Keys().At(100, keys::Enter);
        // The session's last command before EXIT complains, yet even under Always the menu comes
        // back without a pause.
        Keys().After(200, "TYPE NOWHERE.TXT\r");
        Keys().After(200, "EXIT\r");
        Keys().After(500, keys::Down);
        EXPECT_FALSE(Run());
        EXPECT_EQ(Count("Press any key"), 0u);
        // A pause would have swallowed the single Down and left the bar on row 3.
        ExpectBar(4, "2. Two");
    }
}

}  // namespace
