// The selection loop run whole: the movement rules with their window and thumb
// tables, the bar over coloured names, the keys that leave or run.
#include "support/program_fixture.h"

namespace {

// Each test scripts keys over a menu written to disk, lets Run play them until the program waits
// for a key the script no longer has, then reads the screen left behind. Run returning false marks
// that ending, so the checks see the menu or the editor still open.
class SelectionTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::vector<MenuEntry> entries;
        // Fifty entries fill the 17-row window almost three times, so paging meets both a full
        // step (1 to 18) and a shortened one (18 to 34). Directory and command stay empty because
        // no test here runs an entry.
        for (int n = 1; n <= 50; ++n) entries.push_back({EntryName(n), "", ""});
        WriteMenu(entries);
        EmptyPicture();
    }
};

// The window from `top` in normal colours, except the bar's row.
void ExpectWindow(int top, int barRow) {
    // Row 3 shows entry top and row 19 shows top + 16, so with fifty entries top may be at most
    // 34. The bar's row has other colours and is left to ExpectBar.
    for (int row = 3; row <= 19; ++row) {
        const int entry = top + row - 3;
        if (row == barRow) continue;
        const std::string name = EntryName(entry);
        ExpectRow(row, {{51, ListedNumber(entry), 4}, {54, name + Blanks(23 - static_cast<int>(name.size())), 12}});
    }
}

// Column 78 beside the window: the thumb on one row, elsewhere the light shade
// where a thumb stood before, or the cleared blank.
void ExpectThumb(int thumbRow) {
    EXPECT_EQ(ThumbRowOnScreen(), thumbRow);
    ExpectRun(thumbRow, {78, "\xB2", 15, 0});
    for (int row = 3; row <= 19; ++row) {
        if (row == thumbRow) continue;
        const Cell& cell = CellAt(row, 78);
        // Both outcomes are accepted because the shade depends on the path taken: it stays only on
        // rows the thumb has left.
        if (cell.character == 0xB0) {
            EXPECT_EQ(cell.attribute, (Attribute{7, 0, false})) << "erased thumb on row " << row;
        } else {
            EXPECT_EQ(cell.character, ' ') << "column 78, row " << row;
        }
    }
}

TEST_F(SelectionTest, MovementRulesWindowAndThumb) {
    using namespace keys;
    // The thumb row follows from the highlighted entry, top + barRow - 3, as 3 + entry / 3 in
    // whole numbers: entry 2 gives 3, entry 3 gives 4, entry 50 gives 19. Paging moves top by 17,
    // held between 1 and 34, and keeps the bar's row: End then PgUp leaves top 17 with the bar on
    // row 19, entry 33, thumb 14.
    const struct {
        const char* what;
        std::vector<std::string> keys;
        int top;
        int barRow;  // screen row
        int thumbRow;
    } cases[] = {
        {"start", {}, 1, 3, 3},
        {"down", {Down}, 1, 4, 3},
        {"down twice: entry 3 starts the second group", {Down, Down}, 1, 5, 4},
        {"right moves like down", {Right, Right}, 1, 5, 4},
        {"down to the last row", std::vector<std::string>(16, Down), 1, 19, 8},
        {"down past the last row scrolls by one", std::vector<std::string>(17, Down), 2, 19, 9},
        {"up at the very top changes nothing", {Up}, 1, 3, 3},
        {"left moves like up", {Down, Down, Left}, 1, 4, 3},
        {"pgdn", {PgDn}, 18, 3, 9},
        {"pgdn twice stops at 34", {PgDn, PgDn}, 34, 3, 14},
        {"pgdn three times", {PgDn, PgDn, PgDn}, 34, 3, 14},
        {"pgup from 34 gives 17, then 1", {End, PgUp}, 17, 19, 14},
        {"pgup twice from 34", {End, PgUp, PgUp}, 1, 19, 8},
        {"end: entries 34 to 50, bar on 50", {End}, 34, 19, 19},
        {"end then down changes nothing", {End, Down}, 34, 19, 19},
        {"end then up", {End, Up}, 34, 18, 19},
        {"end then home", {End, Home}, 1, 3, 3},
        {"home from the middle of the window", {Down, Down, Down, Home}, 1, 3, 3},
        {"up on the first row scrolls back", {PgDn, Up}, 17, 3, 8},
        {"capital letters: P is down, H is up", {"P", "P", "H"}, 1, 4, 3},
        {"capital letters: Q is pgdn, I is pgup", {"Q", "Q", "I"}, 17, 3, 8},
        {"capital letters: O is end, G is home", {"O"}, 34, 19, 19},
        {"capital G", {"O", "G"}, 1, 3, 3},
        {"lower-case letters are ignored", {"p", "q", "o", "g"}, 1, 3, 3},
        {"capital K and M", {"M", "M", "K"}, 1, 4, 3},
        {"down then up", {Down, Down, Up}, 1, 4, 3},
        {"seventeen down and seventeen up", [] {
             // Seventeen downs scroll top to 2; sixteen ups bring the bar back to row 3, and the
             // last one scrolls top to 1.
             std::vector<std::string> keys(17, Down);
             keys.insert(keys.end(), 17, Up);
             return keys;
         }(), 1, 3, 3},
        {"pgdn at the end changes nothing, then up", {PgDn, PgDn, PgDn, Up}, 33, 3, 14},
        {"end, down at the very end changes nothing, then up", {End, Down, Up}, 34, 18, 19},
        {"pgdn from the third row", {Down, Down, PgDn}, 18, 5, 9},
        {"end from the second row", {Down, End}, 34, 19, 19},
        {"pgdn then pgup", {PgDn, PgUp}, 1, 3, 3},
        {"capital P alone", {"P"}, 1, 4, 3},
        {"capital M alone", {"M"}, 1, 4, 3},
        {"capital Q alone", {"Q"}, 18, 3, 9},
        {"capital P twice and K", {"P", "P", "K"}, 1, 4, 3},
        {"capital Q and I", {"Q", "I"}, 1, 3, 3},
        {"other lower-case letters are ignored", {"x", Down}, 1, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host per case keeps keys and screen from carrying over, so it must come before
        // Type. The menu file from SetUp stays on disk and serves all cases.
        NewHost(TEN_O_CLOCK);
        Type(c.keys);
        ASSERT_FALSE(Run());
        const int entry = c.top + c.barRow - 3;
        ExpectBar(c.barRow, EntryText(entry));
        ExpectWindow(c.top, c.barRow);
        ExpectThumb(c.thumbRow);
    }
}

TEST_F(SelectionTest, HomeRepaintsTheOldRowWithWhatTheNewWindowShowsThere) {
    // From entry 40 on row 9 (window 34), Home: row 9 must show entry 7.
    Type({keys::End, keys::Up, keys::Up, keys::Up, keys::Up, keys::Up, keys::Up, keys::Up, keys::Up, keys::Up,
          keys::Up, keys::Home});
    ASSERT_FALSE(Run());
    ExpectBar(3, EntryText(1));
    ExpectRow(9, {{51, ListedNumber(7), 4}, {54, "E7" + Blanks(21), 12}});
    ExpectWindow(1, 3);
}

// A name whose codes are cut off shows more than 23 characters, past the bar:
// column 77 of entry 1's row shows X, of entry 17's x, of entry 18's q. When
// the window moves under the bar, its row is repainted with the entry the bar
// was on and covered at once by the new bar, all but that spill; Home places
// the window anew, and the row is repainted with what the new window shows.
TEST_F(SelectionTest, TheBarsRowKeepsTheSpillOfTheEntryItWasOnAfterAScrollOfTheNewWindowsAfterHome) {
    std::vector<MenuEntry> entries;
    for (int n = 1; n <= 50; ++n) entries.push_back({EntryName(n), "", ""});
    entries[0].Name = "ABCDEFGHIJKLMNOPQRSTUVWXY`9";
    entries[16].Name = "abcdefghijklmnopqrstuvwxy`9";
    entries[17].Name = std::string(25, 'q') + "`9";
    WriteMenu(entries);
    const struct {
        const char* name;
        std::vector<std::string> keys;
        std::string column77;
    } cases[] = {
        {"PgDn from entry 1 to 18: entry 1's", {keys::PgDn}, "X"},
        {"then Up, scrolling by one to 17: entry 18's", {keys::PgDn, keys::Up}, "q"},
        {"then Home, from 18 to 1 on the same row: entry 1's", {keys::PgDn, keys::Home}, "X"},
    };
    for (const auto& c : cases) {
        NewHost(TEN_O_CLOCK);
        Type(c.keys);
        ASSERT_FALSE(Run()) << c.name;
        EXPECT_EQ(RowText(3, 77, 77), c.column77) << c.name;
    }
}

TEST_F(SelectionTest, BarShowsANameWithoutItsCodesAndTheRowGetsThemBack) {
    WriteMenu({{"`%M`7S-`%D`7OS `%E`7ditor", "", ""}, {"``1`$X", "", ""}});
    Type({keys::Down});
    ASSERT_FALSE(Run());
    ExpectBar(4, "2. X");  // StripCodes drops the second backtick's partner "1" too
    // Row 3 held the bar until Down, so its colours must be painted again from the coded name. The
    // pieces fill the 23 columns from 54 to 76.
    ExpectRow(3, {{51, "1. ", 4}, {54, "M", 15}, {55, "S-", 7}, {57, "D", 15}, {58, "OS ", 7}, {61, "E", 15},
                  {62, "ditor" + Blanks(10), 7}});
}

TEST_F(SelectionTest, BlankEntryCanBeHighlightedAndEdited) {
    WriteMenu({});
    Type({keys::Down, keys::CtrlEnter});
    EXPECT_FALSE(Run());
    // The editor is open on entry 2: its help text stands on row 1.
    EXPECT_EQ(RowText(1, 1, 20), "To set up the menu f");
}

TEST_F(SelectionTest, CtrlJIsCtrlEnterAndOpensTheEditorOnTheHighlightedEntry) {
    // Down puts the bar on row 4 first, so finding it on row 3 afterwards shows that the row was
    // reset.
    Type({keys::PgDn, keys::Down, keys::CtrlEnter, keys::Esc});
    EXPECT_FALSE(Run());
    // Back from the editor: the same window, the bar on its first row.
    ExpectBar(3, EntryText(18));
    ExpectWindow(18, 3);
}

TEST_F(SelectionTest, WindowIsKeptAcrossCyclesAfterAnEdit) {
    Type({keys::End, keys::CtrlEnter, keys::Enter});
    EXPECT_FALSE(Run());
    ExpectBar(3, EntryText(34));
    ExpectWindow(34, 3);
    // The thumb follows the bar from entry 50 to entry 34: 3 + 34 / 3 is 14, no longer 19.
    EXPECT_EQ(ThumbRowOnScreen(), 14);
}

}  // namespace
