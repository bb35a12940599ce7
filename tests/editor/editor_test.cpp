// The item editor run whole: its screen row by row, the answer rules, and the
// record that MENU.ZEL holds afterwards.
#include "platform/terminal/console_output.h"
#include "support/program_fixture.h"
#include "support/visible_bytes.h"

namespace {

// In a name a backquote and the character after it set the colour of what follows and take no
// column. ScreenRowsAndColours expects the letters after `% in colour 15 and those after `7 in
// colour 7, so this name shows as the 13 characters "MS-DOS Editor".
const MenuEntry OLD = {"`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"};

class EditorTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        EmptyPicture();
    }
    // A record is 240 bytes long and the first starts at byte 0, so this cuts out the whole of
    // entry 1. The tests compare it with Record(...), which checks every field and its padding at
    // once.
    std::string RecordOne() { return ReadFile(Dir() / "MENU.ZEL").substr(0, 240); }
};

// Each character of a text as a key of its own.
std::vector<std::string> Each(const std::string& text) {
    std::vector<std::string> keys;
    for (char c : text) keys.emplace_back(1, c);
    return keys;
}

// The alphabet is repeated, so Letters(30) is a to z and then a to d. A shorter run is always the
// start of a longer one: a name cut to 23 characters equals Letters(23), and a lost or doubled
// letter in the middle would show.
std::string Letters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

TEST_F(EditorTest, ScreenRowsAndColours) {
    WriteMenu({OLD});
    // The keys end without Esc or Enter, so what is checked is the screen on which the editor
    // waits for a setting's number.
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
    // These 13 rows and the 12 checked with text make up all 25, so a stray character anywhere on
    // the screen fails the test.
    for (int row : {6, 7, 9, 12, 15, 18, 19, 20, 21, 22, 23, 24, 25}) EXPECT_EQ(RowText(row), Blanks(80)) << row;
    ExpectRow(8, {{1, "Press the number (", 12}, {19, "1", 15}, {20, ",", 7}, {21, "2", 15}, {22, ",", 7},
                  {23, "3", 15}, {24, ") of the setting to alter (use ", 12}, {55, "<", 7}, {56, "esc", 15},
                  {59, ">", 7}, {60, " or ", 12}, {64, "<", 7}, {65, "enter", 15}, {70, ">", 7},
                  {71, " to quit)", 12}});
    ExpectRow(10, {{1, "  1) Program Name ", 10}, {19, "(", 6}, {20, "Can include COLOR codes", 8}, {43, ")", 6}});
    // The columns count shown characters only. The name begins in column 7 behind "> ", M takes 7,
    // "S-" takes 8 and 9, and D stands in 10, although codes lie between them in the stored name.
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
    // No Enter follows "abc", so the run ends with the prompt still open and its heading and typed
    // line on the screen.
    Type({keys::CtrlEnter, "3", "abc"});
    EXPECT_FALSE(Run());
    ExpectRow(20, {{1, "3) Working Directory: ", 5}, {23, "(Use <enter> alone to cancel)", 8}});
    ExpectRun(21, {1, " > abc", 6});
}

TEST_F(EditorTest, AnswerRules) {
    const std::string codes = "`1`2`3";
    using keys::Enter;
    using keys::Esc;
    // Widths and lengths are counted apart. Six characters of codes before 30 letters leave 23
    // letters, so 29 characters are stored; a command or directory is cut at 70 characters. The
    // row with three blanks expects the same bytes as an empty directory, while blanks in front of
    // other text must stay. In the row with idle keys, 4, 9 and 0 are digits that name no setting
    // and must be passed over like the letters.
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
        // The menu is written anew for each case, since the one before may have saved a changed
        // entry into the same file.
        WriteMenu({OLD});
        NewHost(TEN_O_CLOCK);
        Type({keys::CtrlEnter});
        Type(c.keys);
        EXPECT_FALSE(Run());
        // The file holds the entry as saved, and the next cycle lists it.
        EXPECT_EQ(RecordOne(), Record(c.stored));
        // The list shows the name without its codes and at most 23 characters wide. For the name
        // that ends in `4 the bar therefore reads "1. " and the 23 letters.
        ExpectBar(3, "1. " + StripCodes(c.stored.Name).substr(0, 23));
    }
}

TEST_F(EditorTest, NameTakesNoMoreThanTheFieldKeeps) {
    // 40 codes and 30 letters: the codes would leave room for the letters, but
    // the file keeps 80 characters, so the line takes no letter.
    std::string codes;
    // Each code is two characters and no width: 40 of them fill the 80 characters of the field
    // while the shown name is still empty. It is then the length that stops the letters, not the
    // width.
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
    // The text behind the records belongs to no entry. It shows whether a save cuts the file off
    // or writes past its own record.
    WriteFile(Dir() / "MENU.ZEL", ReadFile(Dir() / "MENU.ZEL") + "after the records");
    const std::string before = ReadFile(Dir() / "MENU.ZEL");
    // The checks below need the bar on entry 21 after PgDn and three times Down. A change to how
    // far PgDn moves shifts the record that is edited, and the offsets must move with it.
    Type({keys::PgDn, keys::Down, keys::Down, keys::Down, keys::CtrlEnter, "2", "new" + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    const std::string after = ReadFile(Dir() / "MENU.ZEL");
    // The sizes must agree before the offsets below mean anything, hence an ASSERT that ends the
    // test here.
    ASSERT_EQ(after.size(), before.size());
    // Entry 21 is record 21: bytes 4,800 to 5,039.
    EXPECT_EQ(after.substr(0, 4800), before.substr(0, 4800));
    EXPECT_EQ(after.substr(4800, 240), Record({"N21", "new", "D"}));
    // Byte 5,040 is 21 times 240, the first after the edited record. The comparison runs to the
    // end of the file and so covers the added text too.
    EXPECT_EQ(after.substr(5040), before.substr(5040));
}

TEST_F(EditorTest, NextCycleShowsTheNameAsTheFileGivesItBack) {
    WriteMenu({OLD});
    Type({keys::CtrlEnter, "1", "   `%Spaced`7 out   " + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    EXPECT_EQ(RecordOne(), Record({"   `%Spaced`7 out   ", OLD.Command, OLD.Directory}));
    // Loaded again, the blanks around it are gone: the name starts in column 54.
    ExpectBar(3, "1. Spaced out");
    // Entry 2 is empty, so row 4 holds its number alone. The number starts in column 51 and takes
    // three columns, which is why a name starts in 54.
    ExpectRow(4, {{51, "2. ", 4}});
}

// A command line and a directory are shown as the bytes they hold, one symbol
// each in colour 2: no control byte, escape sequence or colour code in them
// acts on the screen, so the editor shows the command that runs.
TEST_F(EditorTest, CommandAndDirectoryShowTheirBytesAsSymbols) {
    // The text before the backspaces, the backspaces and the text after them are 13 characters
    // each. If the backspaces acted, the second text would cover the first exactly; shown as
    // symbols, all 39 take a column of their own.
    const std::string hidden = "touch PWNED #" + std::string(13, '\b') + "echo hello!!!";
    // The literals with \x0b\x0c are split before D because D is a hex digit and would otherwise
    // be read as part of the escape.
    const struct {
        const char* what;
        MenuEntry entry;
        std::string command;  // as rows 14 and 17 show them from column 7
        std::string directory;
    } cases[] = {
        {"backspaces", {"N", hidden, "C:\\DOS"}, hidden, "C:\\DOS"},
        {"an escape sequence that would clear the screen and a colour",
         {"N", "ls\x1b[2J\x1b[1;31;40mX", "C:\\DOS\x1b[5;1H"},
         "ls\x1b[2J\x1b[1;31;40mX", "C:\\DOS\x1b[5;1H"},
        {"carriage return, tab, bell, the cursor-moving codes",
         {"N", "a\rb\tc\ad\x1c\x1d\x1e\x1f", "\x0b\x0c" "D"},
         "a\rb\tc\ad\x1c\x1d\x1e\x1f", "\x0b\x0c" "D"},
        {"colour codes", {"N", "echo `4red`", "`%C:\\"}, "echo `4red`", "`%C:\\"},
        {"seventy characters of control bytes end on their row",
         {"N", std::string(70, '\r'), std::string(70, '\x1d')},
         std::string(70, '\r'), std::string(70, '\x1d')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMenu({c.entry});
        NewHost(TEN_O_CLOCK);
        Type({keys::CtrlEnter});
        EXPECT_FALSE(Run());
        ExpectRow(14, {{1, "    ", 2}, {5, "> ", 4}, {7, c.command, 2}});
        ExpectRow(17, {{1, "    ", 2}, {5, "> ", 4}, {7, c.directory, 2}});
        // The field starts in column 7, which leaves 74 columns. A command of 70 characters ends
        // in column 76 and leaves four blanks.
        EXPECT_EQ(RowText(14, 7 + static_cast<int>(c.command.size())), Blanks(74 - static_cast<int>(c.command.size())));
        // A byte that moved the cursor or broke the line would leave something on the rows between
        // the fields or below them.
        for (int row : {12, 15, 18, 19, 20, 21}) EXPECT_EQ(RowText(row), Blanks(80)) << row;
        ExpectRun(13, {1, "  2) Command Line", 10});
        ExpectRun(16, {1, "  3) Working Directory", 10});
        // The first help line is still there only if no byte of the entry cleared the screen or
        // wrote over its top.
        EXPECT_EQ(RowText(1, 1, 20), "To set up the menu f");
        EXPECT_EQ(CursorRow(), 18);
        EXPECT_EQ(CursorColumn(), 1);
        EXPECT_EQ(Count(Host().terminal.written, "\a"), 0u) << "a bell is shown, not rung";
    }
}

// The line typed takes no more than the field keeps, and no character that
// code page 437 lacks; each refusal beeps. Each key is typed at a moment of
// its own, so each beep goes out with an output of its own.
TEST_F(EditorTest, TheLineTakesWhatTheFieldKeepsAndBeepsAtTheRest) {
    std::string eightyCodes;
    for (int i = 0; i < 40; ++i) eightyCodes += "`5";
    // The euro sign is three bytes in UTF-8 but goes in as one key, so its refusal must beep once,
    // not three times.
    const std::string euro = "\xe2\x82\xac";
    const struct {
        const char* what;
        std::string setting;
        std::vector<std::string> typed;  // one key each
        std::string shown;               // the line on rows 21 and 22 after " > "
        size_t beeps;
    } cases[] = {
        {"a command keeps 70", "2", Each(Letters(75)), Letters(70), 5},
        {"a directory keeps 70", "3", Each(Letters(72)), Letters(70), 2},
        {"a name keeps 23 letters", "1", Each(Letters(25)), Letters(23), 2},
        {"and a code after them", "1", Each(Letters(24) + "`4"), Letters(23) + "`4", 1},
        {"codes widen the name", "1", Each("`1`2" + Letters(30)), "`1`2" + Letters(23), 7},
        {"no more than the file's 80", "1", Each(eightyCodes + "ab"), eightyCodes, 2},
        {"a character code page 437 lacks", "2", {"l", euro, "s"}, "ls", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMenu({OLD});
        NewHost(TEN_O_CLOCK);
        Type({keys::CtrlEnter, c.setting});
        Type(c.typed);
        EXPECT_FALSE(Run());
        const std::string line = " > " + c.shown;
        // The two rows are joined because the longest line does not fit on one: " > " and 80
        // characters make 83, of which three go on to row 22.
        EXPECT_EQ(RowText(21) + RowText(22), line + Blanks(160 - static_cast<int>(line.size())));
        // One beep is due for each key refused: 75 letters into 70 places give five, 30 letters
        // into 23 give seven. After 24 letters and a code only the last letter counts, since the
        // code is taken.
        EXPECT_EQ(Count(Host().terminal.written, "\a"), c.beeps);
    }
}

}  // namespace
