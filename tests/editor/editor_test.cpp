// The item editor run whole: its screen row by row, the answer rules, and the
// record that MENU.ZEL holds afterwards.
#include "platform/terminal/console_output.h"
#include "support/program_fixture.h"

namespace {

const MenuEntry OLD = {"`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"};

class EditorTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        EmptyPicture();
    }
    std::string RecordOne() { return ReadFile(Dir() / "MENU.ZEL").substr(0, 240); }
};

std::string Letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST_F(EditorTest, ScreenRowsAndColours) {
    WriteMenu({OLD});
    Type({keys::CtrlEnter});
    EXPECT_FALSE(Run());
    const char* help[] = {
        "To set up the menu for a program, you must know three things:  The name of",
        "the program you wish to access, the command line to run the program, and the",
        "working directory from which to run the program.  An example might be a",
        "program named 'Word Pro' and the command line is WORDPRO.EXE and the",
        "directory could be C:\\APS\\WORDPRO.",
    };
    for (int row = 1; row <= 5; ++row) ExpectRun(row, {1, help[row - 1], 2});
    for (int row : {6, 7, 9, 12, 15, 18, 19, 20, 21, 22, 23, 24, 25}) EXPECT_EQ(RowText(row), Blanks(80)) << row;
    ExpectRow(8, {{1, "Press the number (", 12}, {19, "1", 15}, {20, ",", 7}, {21, "2", 15}, {22, ",", 7},
                  {23, "3", 15}, {24, ") of the setting to alter (use ", 12}, {55, "<", 7}, {56, "esc", 15},
                  {59, ">", 7}, {60, " or ", 12}, {64, "<", 7}, {65, "enter", 15}, {70, ">", 7},
                  {71, " to quit)", 12}});
    ExpectRow(10, {{1, "  1) Program Name ", 10}, {19, "(", 6}, {20, "Can include COLOR codes", 8}, {43, ")", 6}});
    ExpectRow(11, {{1, "    ", 2}, {5, "> ", 4}, {7, "M", 15}, {8, "S-", 7}, {10, "D", 15}, {11, "OS ", 7},
                   {14, "E", 15}, {15, "ditor", 7}});
    ExpectRun(13, {1, "  2) Command Line", 10});
    ExpectRow(14, {{1, "    ", 2}, {5, "> ", 4}, {7, "EDIT", 2}});
    ExpectRun(16, {1, "  3) Working Directory", 10});
    ExpectRow(17, {{1, "    ", 2}, {5, "> ", 4}, {7, "C:\\DOS", 2}});
    EXPECT_EQ(CursorRow(), 18);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(EditorTest, AnswerHeadingAndPrompt) {
    WriteMenu({OLD});
    Type({keys::CtrlEnter, "3", "abc"});
    EXPECT_FALSE(Run());
    ExpectRow(20, {{1, "3) Working Directory: ", 5}, {23, "(Use <enter> alone to cancel)", 8}});
    ExpectRun(21, {1, " > abc", 6});
}

TEST_F(EditorTest, AnswerRules) {
    const std::string codes = "`1`2`3";
    using keys::Enter;
    using keys::Esc;
    const struct {
        const char* what;
        std::vector<std::string> keys;  // after Ctrl+Enter, up to the key that leaves and saves
        MenuEntry stored;
    } cases[] = {
        {"esc at once saves the entry unchanged", {Esc}, OLD},
        {"enter at once", {Enter}, OLD},
        {"enter alone at the prompt keeps the command", {"2", Enter, Esc}, OLD},
        {"esc in the prompt erases what was typed", {"3", "xyz", Esc, Enter, Esc}, OLD},
        {"a new command", {"2", "ls -l" + keys::Enter, Esc}, {OLD.Name, "ls -l", OLD.Directory}},
        {"a name of 30 letters keeps 23", {"1", Letters(30) + keys::Enter, Esc}, {Letters(23), OLD.Command, OLD.Directory}},
        {"codes before the letters count in the width",
         {"1", codes + Letters(30) + keys::Enter, Esc},
         {codes + Letters(23), OLD.Command, OLD.Directory}},
        {"a code after 23 letters is still taken, the letters past them not",
         {"1", Letters(30) + "`4" + keys::Enter, Esc},
         {Letters(23) + "`4", OLD.Command, OLD.Directory}},
        {"a command of 100 characters keeps 70",
         {"2", Letters(100) + keys::Enter, Enter},
         {OLD.Name, Letters(70), OLD.Directory}},
        {"a directory of 100 characters keeps 70",
         {"3", Letters(100) + keys::Enter, Esc},
         {OLD.Name, OLD.Command, Letters(70)}},
        {"blanks are an answer: the field holds blanks only", {"3", "   " + keys::Enter, Esc}, {OLD.Name, OLD.Command, ""}},
        {"blanks before a command are stored with it",
         {"2", "  edit me" + keys::Enter, Esc},
         {OLD.Name, "  edit me", OLD.Directory}},
        {"other keys at the key wait do nothing",
         {keys::Down, keys::Up, keys::CtrlEnter, "a", "4", "9", "0", keys::PgDn, Esc},
         OLD},
        {"several settings in one visit",
         {"1", "New" + keys::Enter, "2", "run" + keys::Enter, "3", "C:\\" + keys::Enter, Esc},
         {"New", "run", "C:\\"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMenu({OLD});
        NewHost(TEN_O_CLOCK);
        Type({keys::CtrlEnter});
        Type(c.keys);
        EXPECT_FALSE(Run());
        // The file holds the entry as saved, and the next cycle lists it.
        EXPECT_EQ(RecordOne(), Record(c.stored));
        ExpectBar(3, "1. " + StripCodes(c.stored.Name).substr(0, 23));
    }
}

TEST_F(EditorTest, NameTakesNoMoreThanTheFieldKeeps) {
    // 40 codes and 30 letters: the codes would leave room for the letters, but
    // the file keeps 80 characters, so the line takes no letter.
    std::string codes;
    for (int i = 0; i < 40; ++i) codes += "`5";
    WriteMenu({OLD});
    Type({keys::CtrlEnter, "1", codes + Letters(30) + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    EXPECT_EQ(RecordOne(), Record({(codes + Letters(30)).substr(0, 80), OLD.Command, OLD.Directory}));
}

TEST_F(EditorTest, SavingRewritesOnlyItsOwnRecord) {
    std::vector<MenuEntry> entries;
    for (int n = 1; n <= 50; ++n) entries.push_back({"N" + std::to_string(n), "C" + std::to_string(n), "D"});
    WriteMenu(entries);
    WriteFile(Dir() / "MENU.ZEL", ReadFile(Dir() / "MENU.ZEL") + "after the records");
    const std::string before = ReadFile(Dir() / "MENU.ZEL");
    Type({keys::PgDn, keys::Down, keys::Down, keys::Down, keys::CtrlEnter, "2", "new" + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    const std::string after = ReadFile(Dir() / "MENU.ZEL");
    ASSERT_EQ(after.size(), before.size());
    // Entry 21 is record 21: bytes 4,800 to 5,039.
    EXPECT_EQ(after.substr(0, 4800), before.substr(0, 4800));
    EXPECT_EQ(after.substr(4800, 240), Record({"N21", "new", "D"}));
    EXPECT_EQ(after.substr(5040), before.substr(5040));
}

TEST_F(EditorTest, NextCycleShowsTheNameAsTheFileGivesItBack) {
    WriteMenu({OLD});
    Type({keys::CtrlEnter, "1", "   `%Spaced`7 out   " + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    EXPECT_EQ(RecordOne(), Record({"   `%Spaced`7 out   ", OLD.Command, OLD.Directory}));
    // Loaded again, the blanks around it are gone: the name starts in column 54.
    ExpectBar(3, "1. Spaced out");
    ExpectRow(4, {{51, "2. ", 4}});
}

}  // namespace
