// The list and the file under it: an entry is run or edited only as the list
// shows it, after MENU.ZEL has been read again when anything changed it since
// (here a command run from the list, as another menu or an --import would);
// and a MENU.ZEL that may only be read says so instead of opening the editor.
#include "support/mouse_bytes.h"
#include "support/program_fixture.h"
#include "support/small_disk.h"
#include "support/terminal_view.h"

namespace {

using mouse::RightClick;

const std::string NOTICE = "This menu can only be read";

// Row 24 as the terminal showed it when the notice went out: the notice in
// the place of what Ctrl+Enter does, in yellow; the keys and the chart stay.
void ExpectReadOnlyNoticeWasShown(const CapturingTerminal& terminal) {
    TerminalView shown;
    ASSERT_TRUE(shown.AtOutputHolding(terminal, "only")) << "no notice went out";
    EXPECT_EQ(shown.Text(24, 1, 74), "<Ctrl>+<Enter> = " + NOTICE + Blanks(32 - static_cast<int>(NOTICE.size())) +
                                         "  `1 `2 `3 `4 `5 `6 `7 `8");
    for (int column = 18; column < 18 + static_cast<int>(NOTICE.size()); ++column)
        EXPECT_EQ(shown.Foreground(24, column), 14) << "column " << column;
    EXPECT_EQ(shown.Foreground(24, 2), 11);
    EXPECT_EQ(shown.Foreground(24, 52), 1);
}

bool EditorShown() { return RowText(10).find("1) Program Name") != std::string::npos; }

class MenuFileChangesTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        EmptyPicture();
        NewHostWithCommands();
    }
    // "import" writes `imported` over the menu in place, "replace" renames a
    // new file over it, "remove" takes it away.
    void NewHostWithCommands() {
        NewHost(TEN_O_CLOCK);
        Host().commands.action = [this](const std::string& line) {
            const fs::path menu = Dir() / "MENU.ZEL";
            if (line == "import") WriteFile(menu, MenuFile(imported));
            if (line == "replace") {
                WriteFile(Dir() / "NEW.ZEL", MenuFile(imported));
                fs::rename(Dir() / "NEW.ZEL", menu);
            }
            if (line == "remove") fs::remove(menu);
            return 0;
        };
    }
    void TearDown() override {
        if (mounted_) small_disk::Unmount(Dir().string());
        ProgramTest::TearDown();
    }
    // C:\MENU on a tmpfs of its own that is then made read-only, with `files` in it.
    void ReadOnlyMount(const std::function<void()>& files) {
        ASSERT_EQ(small_disk::Mount(Dir().string(), 64), "") << "a tmpfs of its own is needed for this test";
        mounted_ = true;
        files();
        ASSERT_EQ(small_disk::MakeReadOnly(Dir().string()), "");
    }
    std::vector<MenuEntry> imported;

private:
    bool mounted_ = false;
};

const MenuEntry IMPORT{"Import", "import", "C:\\MENU"};
const MenuEntry TWO{"Two", "old two", "C:\\MENU"};
const MenuEntry NEW_TWO{"New two", "new two", "C:\\MENU"};

TEST_F(MenuFileChangesTest, AnEntryThatChangedSinceTheListWasDrawnIsShownBeforeItRuns) {
    // The first Enter on entry 2 reads the file again and shows what entry 2
    // is now, the bar on the same entry; only the next Enter runs it.
    const struct {
        const char* what;
        std::string command;
        std::vector<std::string> keys;
        std::vector<std::string> ran;
    } cases[] = {
        {"written in place", "import", {keys::Enter, keys::Down, keys::Enter}, {"import"}},
        {"a new file renamed over it", "replace", {keys::Enter, keys::Down, keys::Enter}, {"replace"}},
        {"then Enter again", "import", {keys::Enter, keys::Down, keys::Enter, keys::Enter}, {"import", "new two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMenu({{"Import", c.command, "C:\\MENU"}, TWO});
        imported = {{"Import", c.command, "C:\\MENU"}, NEW_TWO};
        NewHostWithCommands();
        Type(c.keys);
        EXPECT_FALSE(Run());
        EXPECT_EQ(Host().commands.lines, c.ran);
        ExpectBar(4, "2. New two");
        ExpectRow(3, {{51, "1. ", 4}, {54, "Import" + Blanks(17), 12}});
        ExpectLegend(12);
    }
}

TEST_F(MenuFileChangesTest, AnEntryThatStayedAsItWasRunsAtOnceOnTheListReadAgain) {
    WriteMenu({IMPORT, TWO, {"Three", "three", "C:\\MENU"}});
    imported = {IMPORT, TWO, {"New three", "new three", "C:\\MENU"}};
    Type({keys::Enter, keys::Down, keys::Enter});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Host().commands.lines, (std::vector<std::string>{"import", "old two"}));
    ExpectBar(4, "2. Two");
    ExpectRow(5, {{51, "3. ", 4}, {54, "New three" + Blanks(14), 12}});
}

TEST_F(MenuFileChangesTest, AnEntryThatChangedIsShownBeforeTheEditorOpensOnIt) {
    WriteMenu({IMPORT, TWO});
    imported = {IMPORT, NEW_TWO};
    Type({keys::Enter, keys::Down, keys::CtrlEnter});
    EXPECT_FALSE(Run());
    EXPECT_FALSE(EditorShown());
    ExpectBar(4, "2. New two");

    // Ctrl+Enter again: the editor shows what the file holds.
    WriteMenu({IMPORT, TWO});
    NewHostWithCommands();
    Type({keys::Enter, keys::Down, keys::CtrlEnter, keys::CtrlEnter});
    EXPECT_FALSE(Run());
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(RowText(11, 1, 13), "    > New two");
    EXPECT_EQ(RowText(14, 1, 13), "    > new two");
}

TEST_F(MenuFileChangesTest, ARightClickOnAnEntryThatChangedOnlyShowsIt) {
    WriteMenu({IMPORT, TWO});
    imported = {IMPORT, NEW_TWO};
    Type({keys::Enter});
    Keys().After(500, RightClick(60, 4));
    EXPECT_FALSE(Run());
    EXPECT_FALSE(EditorShown());
    ExpectBar(3, "1. Import");
    ExpectRow(4, {{51, "2. ", 4}, {54, "New two" + Blanks(16), 12}});
}

TEST_F(MenuFileChangesTest, AMenuFileRemovedMeanwhileIsReadAgainAndNothingIsRun) {
    WriteMenu({{"Remove", "remove", "C:\\MENU"}, TWO});
    Type({keys::Enter, keys::Down, keys::Enter});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Host().commands.lines, std::vector<std::string>{"remove"});
    // Made again, empty, as every load makes a missing one.
    EXPECT_EQ(fs::file_size(Dir() / "MENU.ZEL"), 0u);
}

// A MENU.ZEL that may only be read.

TEST_F(MenuFileChangesTest, CtrlEnterOnAMenuThatMayOnlyBeReadShowsANoticeAndTheListStays) {
    const std::string menu = MenuFile({{"One", "one", "C:\\MENU"}, {"Two", "two", "C:\\MENU"}});
    const struct {
        const char* what;
        std::function<void()> make;
    } ways[] = {
        {"immutable", [&] {
             WriteFile(Dir() / "MENU.ZEL", menu);
             MakeImmutable(Dir() / "MENU.ZEL");
         }},
        // No CD.DAT either, and none can be written.
        {"on a read-only mount", [&] {
             ReadOnlyMount([&] {
                 WriteFile(Dir() / "MENU.ZEL", menu);
                 EmptyPicture();
             });
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        NewHost(TEN_O_CLOCK);
        way.make();
        Type({keys::Down, keys::CtrlEnter});
        EXPECT_FALSE(Run());
        EXPECT_FALSE(EditorShown());
        ExpectReadOnlyNoticeWasShown(Host().terminal);
        // Then the legend is whole again: drawn after the notice's yellow,
        // which only its first and last blanks keep.
        ExpectLegend(14);
        ExpectBar(4, "2. Two");
        ExpectRow(3, {{51, "1. ", 4}, {54, "One" + Blanks(20), 12}});
        EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), menu);
    }
}

TEST_F(MenuFileChangesTest, TheReadOnlyNoticeStandsTwoSecondsAndKeysTypedMeanwhileActAfterIt) {
    WriteMenu({{"One", "one", "C:\\MENU"}, {"Two", "two", "C:\\MENU"}});
    MakeImmutable(Dir() / "MENU.ZEL");
    Type({keys::CtrlEnter, keys::Down});
    EXPECT_FALSE(Run());
    ExpectReadOnlyNoticeWasShown(Host().terminal);
    ExpectBar(4, "2. Two");
    ExpectLegend(14);
    // The Down came 100 ms after Ctrl+Enter, but the bar still stood on
    // entry 1 while the notice was shown.
    TerminalView shown;
    ASSERT_TRUE(shown.AtOutputHolding(Host().terminal, "only"));
    EXPECT_EQ(shown.Background(4, 60), 0) << "the bar moved while the notice stood";
}

TEST_F(MenuFileChangesTest, ARightClickOnAMenuThatMayOnlyBeReadShowsTheNoticeAndEscStillLeaves) {
    const std::string menu = MenuFile({{"One", "one", "C:\\MENU"}, {"Two", "two", "C:\\MENU"}});
    WriteFile(Dir() / "MENU.ZEL", menu);
    MakeImmutable(Dir() / "MENU.ZEL");
    Keys().At(1000, RightClick(60, 4));
    EXPECT_FALSE(Run());
    ExpectReadOnlyNoticeWasShown(Host().terminal);
    ExpectBar(3, "1. One");
    EXPECT_FALSE(EditorShown());

    NewHost(TEN_O_CLOCK);
    Keys().At(1000, RightClick(60, 4));
    Keys().After(500, keys::CtrlEnter);
    Keys().After(500, keys::Esc);
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), menu);
}

}  // namespace
