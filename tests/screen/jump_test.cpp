// --jump: entries by number and by letter. What a key names (JumpOf, on a
// small table of names), and the whole program on the virtual clock: where the
// bar and the window end up after digits, two digits in and after a second,
// numbers past 50, blank entries and letters that wrap round.
#include <map>
#include <utility>

#include "platform/terminal/console_clock.h"
#include "screen/jump.h"
#include "support/program_fixture.h"

namespace {

// Entry n of the menu of these tests: the name MENU.ZEL holds, and what the
// list shows of it. Entries 1, 5, 15 and 30 are blank; the others not named
// here are En.
const std::map<int, std::pair<std::string, std::string>> SPECIAL_NAMES = {
    {1, {"", ""}},
    {2, {"Apple", "Apple"}},
    {3, {"`4banana", "banana"}},
    {4, {"Cherry", "Cherry"}},
    {5, {"", ""}},
    {15, {"", ""}},
    {19, {"Spinach", "Spinach"}},
    {20, {"apricot", "apricot"}},
    {30, {"", ""}},
    {33, {"`%A`7vocado", "Avocado"}},
    {41, {"`2 blueberry", " blueberry"}},
    {50, {"Zed", "Zed"}},
};

// Falls back to EntryName for every entry the table does not list, so a blank result marks an
// entry the table lists as blank. TestEntries depends on that to know which entries to leave out.
std::string StoredName(int entry) {
    const auto found = SPECIAL_NAMES.find(entry);
    return found == SPECIAL_NAMES.end() ? EntryName(entry) : found->second.first;
}

// The same lookup with the other half of the pair. Only the codes are gone, not the blanks around
// them: entry 41 is stored as "`2 blueberry" and shows as " blueberry", with the blank still in
// front, though the letter b must find it.
std::string ShownName(int entry) {
    const auto found = SPECIAL_NAMES.find(entry);
    return found == SPECIAL_NAMES.end() ? EntryName(entry) : found->second.second;
}

MenuEntries TestEntries() {
    MenuEntries entries;
    // Entries count from 1. A blank one is skipped rather than assigned, so it stays as a new
    // MenuEntries has it.
    for (int n = 1; n <= MENU_CAPACITY; ++n)
        if (!StoredName(n).empty()) entries[n] = {StoredName(n), "run", ""};
    return entries;
}

// Hundredths of a second since midnight: 10 * 3600 * 100.
constexpr long TEN_O_CLOCK_CS = 3600000;

TEST(JumpOf, WhatADigitOrALetterNames) {
    const MenuEntries entries = TestEntries();
    // Digits already typed, all at exactly ten, so what a case adds to TEN_O_CLOCK_CS is the gap
    // between its two digits: 100 is one second and still makes a pair, 101 does not.
    const FirstDigit one{1, TEN_O_CLOCK_CS};
    const FirstDigit six{6, TEN_O_CLOCK_CS};
    const FirstDigit zero{0, TEN_O_CLOCK_CS};
    const struct {
        const char* what;
        std::string key;
        // The digit still waiting for a partner when the key comes; empty when there is none.
        std::optional<FirstDigit> first;
        // Where a letter's search begins, this entry itself coming last: "a" from 2 finds 20, from
        // 33 it wraps round to 2, and "c" from 4 comes back to 4.
        int barEntry;
        // May be smaller than the first digit's time when midnight lies between them: from
        // DAY_CENTISECONDS - 5 to 3 is 8 hundredths, so 1 and 2 still make 12.
        long now;
        // Empty when the key leaves the bar alone, as for a blank entry, a number past 50 or a
        // letter no name begins with.
        std::optional<int> entry;
        // The digit left waiting after the key. A completed pair leaves none, even when its number
        // names no entry; otherwise a third digit would be paired with the second.
        std::optional<FirstDigit> firstAfter;
    } cases[] = {
        {"a digit names its entry and may start a number", "2", {}, 1, TEN_O_CLOCK_CS, 2,
         FirstDigit{2, TEN_O_CLOCK_CS}},
        {"a blank entry's digit names none but starts a number", "1", {}, 7, TEN_O_CLOCK_CS, {},
         FirstDigit{1, TEN_O_CLOCK_CS}},
        {"0 names none but starts a number", "0", {}, 7, TEN_O_CLOCK_CS, {}, FirstDigit{0, TEN_O_CLOCK_CS}},
        {"1 and 2 make 12 though entry 1 is blank", "2", one, 7, TEN_O_CLOCK_CS + 10, 12, {}},
        {"0 and 7 make 7", "7", zero, 1, TEN_O_CLOCK_CS + 10, 7, {}},
        {"0 and 0 make none", "0", zero, 1, TEN_O_CLOCK_CS + 10, {}, {}},
        {"the second digit a second after the first still counts", "2", one, 7, TEN_O_CLOCK_CS + 100, 12, {}},
        {"a hundredth later it starts a new number", "2", one, 7, TEN_O_CLOCK_CS + 101, 2,
         FirstDigit{2, TEN_O_CLOCK_CS + 101}},
        {"a number of a blank entry names none, and starts nothing", "5", one, 7, TEN_O_CLOCK_CS + 10, {}, {}},
        {"a number past 50 names none", "1", six, 7, TEN_O_CLOCK_CS + 10, {}, {}},
        {"50 is the last", "0", FirstDigit{5, TEN_O_CLOCK_CS}, 7, TEN_O_CLOCK_CS + 10, 50, {}},
        {"across midnight the second still counts", "2", FirstDigit{1, DAY_CENTISECONDS - 5}, 7, 3, 12, {}},
        {"across midnight, two seconds are two seconds", "2", FirstDigit{1, DAY_CENTISECONDS - 100}, 7, 100, 2,
         FirstDigit{2, 100}},
        {"a letter names the next entry with that initial", "a", {}, 1, TEN_O_CLOCK_CS, 2, {}},
        {"in either case", "a", {}, 2, TEN_O_CLOCK_CS, 20, {}},
        {"the colour codes do not count", "a", {}, 20, TEN_O_CLOCK_CS, 33, {}},
        {"round from the top after the last", "a", {}, 33, TEN_O_CLOCK_CS, 2, {}},
        {"a lower-case name for the letter", "b", {}, 1, TEN_O_CLOCK_CS, 3, {}},
        {"a blank left by the codes is no initial", "b", {}, 3, TEN_O_CLOCK_CS, 41, {}},
        {"the bar's own entry when no other has it", "c", {}, 4, TEN_O_CLOCK_CS, 4, {}},
        {"no entry with that initial", "q", {}, 4, TEN_O_CLOCK_CS, {}, {}},
        {"from the last entry round to the first ones", "z", {}, 50, TEN_O_CLOCK_CS, 50, {}},
        {"a letter ends a number", "e", one, 7, TEN_O_CLOCK_CS + 10, 8, {}},
        {"a capital letter is no jump key", "A", {}, 1, TEN_O_CLOCK_CS, {}, {}},
        {"nor is an extended key whose scan code is a letter (Ctrl+Left)", X(115), {}, 1, TEN_O_CLOCK_CS, {}, {}},
        {"or a digit (Alt+M)", X(50), {}, 1, TEN_O_CLOCK_CS, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The waiting digit goes in as an argument and comes back in step.first, so each case can
        // set up its own past without typing an earlier key.
        const JumpStep step = JumpOf(c.key, c.first, c.barEntry, c.now, entries);
        EXPECT_EQ(step.entry, c.entry);
        // Must stop the test on a mismatch: the block below reads c.firstAfter whenever step.first
        // is set, and that is only valid if both are.
        ASSERT_EQ(step.first.has_value(), c.firstAfter.has_value());
        if (step.first) {
            EXPECT_EQ(step.first->digit, c.firstAfter->digit);
            EXPECT_EQ(step.first->atCentiseconds, c.firstAfter->atCentiseconds);
        }
    }
}

TEST(IsJumpKey, DigitsAndLowerCaseLettersTypedAsSuch) {
    for (const std::string key : {"0", "5", "9", "a", "m", "z"}) EXPECT_TRUE(IsJumpKey(key)) << key;
    // The slash and colon are the neighbours of 0 and 9 in ASCII, the backtick and brace those of
    // a and z, so a range that is one too wide fails here.
    for (const std::string key : {"A", "G", "Z", " ", "/", ":", "`", "{", "\r", "\x1b", "", "\x82"})
        EXPECT_FALSE(IsJumpKey(key)) << key;
    // Read as characters these numbers are 0, 1, 9, a, s, t and z. As scan codes of extended keys
    // they must not count as typed digits or letters.
    for (const int scan : {48, 49, 57, 97, 115, 116, 122}) EXPECT_FALSE(IsJumpKey(X(scan))) << scan;
}

class JumpTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::vector<MenuEntry> entries;
        for (int n = 1; n <= 50; ++n) entries.push_back({StoredName(n), "", ""});
        WriteMenu(entries);
        EmptyPicture();
        // Set before Run, so a test that wants the option off can still clear it first.
        jump = true;
    }
};

// A key and how long after the one before it comes.
struct Press {
    // Measured from the key before, not from the start: 1010 after a first digit is 101
    // hundredths, just too late to pair with it.
    int afterMs;
    std::string key;
};
// Keys 100 ms apart.
std::vector<Press> Quick(const std::vector<std::string>& keys) {
    // 100 ms is well inside the second that joins two digits, so 1, 2, 3, 4 typed this way are 12
    // and then 34.
    std::vector<Press> presses;
    for (const std::string& key : keys) presses.push_back({100, key});
    return presses;
}

// The window from `top` with the bar on `barEntry`: every row its entry's
// number and shown name (the bar in 14 on 1, the others on 0), the thumb
// beside the bar's group of three.
void ExpectList(int top, int barEntry) {
    for (int row = 3; row <= 19; ++row) {
        // The window has 17 rows, so with top 26 the last row, 19, holds entry 42, and the largest
        // top is 34, with entry 50 on the last row.
        const int entry = top + row - 3;
        const std::string name = ShownName(entry);
        // The 26 columns from 51 to 76 are three for the number and 23 for the name. The padding
        // is counted on the shown name, because colour codes take up no column.
        const std::string text = ListedNumber(entry) + name + Blanks(23 - static_cast<int>(name.size()));
        EXPECT_EQ(RowText(row, 51, 76), text) << "row " << row;
        if (entry == barEntry) {
            ExpectBar(row, text);
        } else {
            EXPECT_EQ(CellAt(row, 51).attribute.foreground, 4) << "number on row " << row;
        }
    }
    // Whole-number division: entries 1 and 2 give row 3, entries 3 to 5 row 4, entry 50 row 19.
    // The window's top plays no part.
    EXPECT_EQ(ThumbRowOnScreen(), 3 + barEntry / 3);
}

TEST_F(JumpTest, TheBarGoesToTheEntryAndTheWindowFollowsAsUpAndDownWouldTakeIt) {
    using namespace keys;
    const struct {
        const char* what;
        std::vector<Press> presses;
        // The entry on the window's first row. It depends on the whole path, since a first digit
        // already moves the bar: after End, the 2 pulls the top from 34 to 2, and 20 then pushes
        // it down to 4, just far enough to show 20 on the last row.
        int top;
        int barEntry;
    } cases[] = {
        // Digits.
        {"a digit", Quick({"2"}), 1, 2},
        {"a digit in the window", Quick({"9"}), 1, 9},
        {"a blank entry's digit does nothing", Quick({Down, Down, "1"}), 1, 3},
        {"0 does nothing", Quick({Down, "0"}), 1, 2},
        {"two digits within a second: 1 then 2 is 12, though 1 is blank", Quick({"1", "2"}), 1, 12},
        {"two digits below the window: the window scrolls it onto the last row", Quick({"4", "2"}), 26, 42},
        {"50", Quick({"5", "0"}), 34, 50},
        {"a leading 0", Quick({"0", "7"}), 1, 7},
        {"the second digit a second after the first", {{100, "2"}, {1000, "4"}}, 8, 24},
        {"the second digit later than a second: a number of its own", {{100, "2"}, {1010, "4"}}, 1, 4},
        {"a third digit starts anew", Quick({"1", "2", "3"}), 1, 3},
        {"four digits are two numbers", Quick({"1", "2", "3", "4"}), 18, 34},
        {"past 50 does nothing: the first digit's move stays", Quick({"6", "1"}), 1, 6},
        {"51 does nothing, where 5 is blank", Quick({Down, "5", "1"}), 1, 2},
        {"a number of a blank entry does nothing", Quick({Down, Down, "1", "5"}), 1, 3},
        {"another key between two digits ends the number", Quick({"2", Down, "4"}), 1, 4},
        {"above the window: the window scrolls it onto the first row", Quick({End, "1", "0"}), 10, 10},
        {"down from the window's top", Quick({PgDn, "3", "5"}), 19, 35},
        {"up and then down", Quick({End, "2", "0"}), 4, 20},
        // Letters.
        {"a letter", Quick({"a"}), 1, 2},
        {"the next with that initial, in either case, below the window", Quick({"a", "a"}), 4, 20},
        {"colour codes do not count", Quick({"a", "a", "a"}), 17, 33},
        {"round from the top, onto the window's first row", Quick({"a", "a", "a", "a"}), 2, 2},
        {"a lower-case name", Quick({"b"}), 1, 3},
        {"a blank after the codes is no initial", Quick({"b", "b"}), 25, 41},
        {"the last entry", Quick({"z"}), 34, 50},
        {"the bar's own entry, the only one", Quick({Down, Down, Down, "c"}), 1, 4},
        {"no entry with that initial", Quick({Down, "q"}), 1, 2},
        {"the next of many", Quick({"e", "e"}), 1, 7},
        // Capital letters keep their moves; other keys stay ignored.
        {"capital P is Down", Quick({"P"}), 1, 2},
        {"capital O is End, G is Home", Quick({"O", "G"}), 1, 1},
        {"capital A does nothing", Quick({"A", "P"}), 1, 2},
        {"Ctrl+Left is no s", Quick({"\x1b[1;5D", Down}), 1, 2},
        {"Alt+M is no 2", Quick({"\x1bm", Down}), 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case, so the bar starts on entry 1 and no digit is left waiting from
        // the case before.
        NewHost(TEN_O_CLOCK);
        for (const Press& press : c.presses) Keys().After(press.afterMs, press.key);
        ASSERT_FALSE(Run());
        ExpectList(c.top, c.barEntry);
    }
}

TEST_F(JumpTest, EnterRunsAndCtrlJEditsTheEntryTheBarWasTakenTo) {
    // Replaces the fixture's menu. Only the third entry has a command, so the captured line tells
    // which entry Enter ran.
    WriteMenu({{"First", "", ""}, {"Second", "", ""}, {"Third", "echo third", "C:\\MENU"}});
    Type({"3", keys::Enter, "t", keys::CtrlEnter, "1", "New", keys::Enter, keys::Esc});
    ASSERT_FALSE(Run());
    EXPECT_EQ(Host().commands.lines, std::vector<std::string>{"echo third"});
    // Entry n starts at (n - 1) * 240 in the file, the third at 480. The blank after "New" shows
    // that the rest of "Third" was not left behind.
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL").substr(2 * 240, 4), "New ");
    // The list again, the bar on the window's first row.
    ExpectBar(3, "1. First");
}

// With the blanker, midnight in a wait starts it (the clock falls back, and
// the idle time seems far over): the second digit would end the blanker.
TEST_F(JumpTest, TheTwoDigitsCountAcrossMidnight) {
    noBlanker = true;
    // 0.15 seconds before the day's 86400 are over. If the clock's fall back to 0 broke the pair,
    // the 2 would stand alone and the bar would end on 2 instead of 12.
    NewHost(86399.85);
    Type({"1", "2"});
    ASSERT_FALSE(Run());
    ExpectList(1, 12);
}

TEST_F(JumpTest, WithoutJumpDigitsAndLettersAreIgnored) {
    jump = false;
    Type({"1", "2", "a", "z", "5", keys::Down});
    ASSERT_FALSE(Run());
    // Only the Down has acted. With jump on, the same keys would have taken the bar to 12, 20 and
    // 50 before it.
    ExpectList(1, 2);
}

}  // namespace
