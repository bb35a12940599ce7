// --cursor in the list: the terminal's cursor, as an independent emulator
// shows it while the list waits, stands visible on the first character of
// the highlighted name, wherever the bar has gone and whatever came between.
#include "support/mouse_bytes.h"
#include "support/program_fixture.h"
#include "support/terminal_view.h"

namespace {

class ListCursorTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::vector<MenuEntry> entries;
        for (int n = 1; n <= 50; ++n) entries.push_back({EntryName(n), "true", "C:\\MENU"});
        entries[6] = {};  // entry 7 blank: the cursor stands where its name would begin
        WriteMenu(entries);
        EmptyPicture();
        cursor = true;
    }
};

TEST_F(ListCursorTest, StandsOnTheHighlightedNameWhileTheListWaits) {
    using namespace keys;
    const struct {
        const char* what;
        std::vector<std::string> keys;
        int row;
    } cases[] = {
        {"at the start", {}, 3},
        {"down", {Down}, 4},
        {"an ignored key after a move", {Down, "x"}, 4},
        {"end", {End}, 19},
        {"a scroll by one", std::vector<std::string>(17, Down), 19},
        {"pgdn", {Down, PgDn}, 4},
        {"home", {End, Home}, 3},
        {"a blank entry", {Down, Down, Down, Down, Down, Down}, 9},
        {"a click", {mouse::Click(60, 11)}, 11},
        {"the wheel", {"\x1b[<65;60;11M"}, 4},
        {"after an entry ran", {Down, Down, Enter}, 5},
        {"after the editor", {Down, CtrlEnter, Esc}, 3},
        {"a jump", {"1", "2"}, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHost(TEN_O_CLOCK);
        jump = true;
        Type(c.keys);
        ASSERT_FALSE(Run());
        EXPECT_EQ(CursorAfterTheRun(Host().terminal), (TerminalCursor{c.row, 54, true}));
    }
}

TEST_F(ListCursorTest, AfterTheBlankerTooAndHiddenWhileTheNoticeStands) {
    Type({keys::Down});
    Keys().After(40000, keys::Down);  // ends the blanker, does nothing else
    ASSERT_FALSE(Run());
    EXPECT_EQ(CursorAfterTheRun(Host().terminal), (TerminalCursor{4, 54, true}));

    NewHost(TEN_O_CLOCK);
    Host().terminal.size = {24, 80};
    ASSERT_FALSE(Run());
    EXPECT_FALSE(CursorAfterTheRun(Host().terminal).visible);
}

TEST_F(ListCursorTest, WithoutTheOptionTheCursorIsHidden) {
    cursor = false;
    Type({keys::Down});
    ASSERT_FALSE(Run());
    EXPECT_FALSE(CursorAfterTheRun(Host().terminal).visible);
}

}  // namespace
