// The idle wait and the screen blanker on the virtual clock: the 30 seconds,
// the lost key, the key that ends the blanker, midnight.
#include <utility>

#include "support/program_fixture.h"

namespace {

class BlankerTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        WriteMenu({{"First", "", ""}, {"Second", "", ""}});
        EmptyPicture();
    }
    const std::string& Sent() { return Host().terminal.written; }
};

// The blanker's screen: nothing but the title, in its three colours.
void ExpectOnlyTheTitle() {
    int rowsUsed = 0;
    for (int row = 1; row <= 25; ++row) {
        const std::string text = RowText(row);
        if (text == Blanks(80)) continue;
        ++rowsUsed;
        const size_t at = text.find("ZEL Menu");
        ASSERT_NE(at, std::string::npos) << "row " << row << ": " << text;
        const int column = static_cast<int>(at) + 1;
        ExpectRow(row, {{column, "Z", 15}, {column + 1, "E", 7}, {column + 2, "L ", 8}, {column + 4, "M", 15},
                        {column + 5, "e", 7}, {column + 6, "nu", 8}});
        EXPECT_EQ(text.substr(0, at) + text.substr(at + 8), Blanks(72));
    }
    EXPECT_EQ(rowsUsed, 1) << "the title on an otherwise blank screen";
}

TEST_F(BlankerTest, ExactlyThirtySecondsDoNotStartIt) {
    Keys().At(30000, keys::Down);
    EXPECT_FALSE(Run());
    ExpectBar(4, "2. Second");
    EXPECT_EQ(Sent().find("Screen Blanker"), std::string::npos);
}

TEST_F(BlankerTest, KeyInThePollThatFindsThirtySecondsPassedIsLostAndTheBlankerStarts) {
    Host().keyboard.quietLimitMs = 500;
    Keys().At(30010, keys::Down);
    EXPECT_FALSE(Run());
    ExpectOnlyTheTitle();
}

TEST_F(BlankerTest, BlankerCyclesItsTextsAndTheKeyThatEndsItDoesNothing) {
    Keys().At(40000, keys::Down);
    EXPECT_FALSE(Run());
    for (const char* text : {"Screen Blanker Feature", "A program menu for the text console", "The menu is still running",
                             "Press any key"})
        EXPECT_NE(Sent().find(text), std::string::npos) << text;
    // The menu is back, the bar where it was; the Down that ended the blanker moved nothing.
    ExpectBar(3, "1. First");
    ExpectRow(4, {{51, "2. ", 4}, {54, "Second" + Blanks(17), 12}});
    ExpectLegend(12);
}

TEST_F(BlankerTest, LostKeyThenAnotherKeyBringsTheMenuBackUnmoved) {
    Keys().At(30010, keys::Down);
    Keys().At(32000, "x");
    EXPECT_FALSE(Run());
    ExpectBar(3, "1. First");
}

TEST_F(BlankerTest, AnIgnoredKeyStartsTheThirtySecondsAgain) {
    Keys().At(20000, "x");
    Keys().At(45000, keys::Down);
    EXPECT_FALSE(Run());
    ExpectBar(4, "2. Second");
}

TEST_F(BlankerTest, MidnightDuringTheWaitStartsTheBlankerAtOnce) {
    // Ten seconds before midnight; the key comes five seconds after it, well
    // within 30 seconds of the wait's start, and only ends the blanker.
    NewHost(86390.0);
    Keys().At(15000, keys::Down);
    EXPECT_FALSE(Run());
    EXPECT_NE(Sent().find("Press any key"), std::string::npos) << "five texts in the five seconds after midnight";
    ExpectBar(3, "1. First");
}

TEST_F(BlankerTest, TextsStandStillWhenOneIsShownJustBeforeMidnight) {
    // The blanker starts at 23:59:59.5; its next due time lies past midnight's
    // largest reading, so the title stays until the key.
    NewHost(86369.49);
    Keys().At(60000, keys::Down);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Sent().find("Screen Blanker Feature"), std::string::npos);
    ExpectBar(3, "1. First");
}

// The title's row and column on the screen, 0 and 0 when it is not there.
std::pair<int, int> TitlePlace() {
    for (int row = 1; row <= 25; ++row) {
        const size_t at = RowText(row).find("ZEL Menu");
        if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
    }
    return {0, 0};
}

TEST_F(BlankerTest, KeyWaitingWhenTheBlankerStartsEndsItBeforeTheFirstText) {
    // Where the title of a first blanker stands.
    Host().keyboard.quietLimitMs = 500;
    Keys().At(30010, keys::Down);
    EXPECT_FALSE(Run());
    const std::pair<int, int> first = TitlePlace();
    ASSERT_NE(first.first, 0);

    // Two keys in the poll that finds the time over: the first is lost, the
    // second ends the blanker before it shows anything, so the next blanker
    // draws the first place from the generator again.
    NewHost(TEN_O_CLOCK);
    Host().keyboard.quietLimitMs = 31000;
    Keys().At(30010, keys::Down + "x");
    EXPECT_FALSE(Run());
    EXPECT_EQ(TitlePlace(), first);
    EXPECT_GE(Host().clock.NowMs(), 60020);
}

// --no-blanker: however long the list waits (across midnight too, and after
// an entry ran or was edited), no blanker starts and every key acts.
TEST_F(BlankerTest, WithNoBlankerItNeverStartsAndTheKeyActs) {
    const struct {
        const char* what;
        double start;
        std::vector<std::pair<int64_t, std::string>> keys;  // each after the one before
        int barRow;
    } cases[] = {
        {"forty seconds", TEN_O_CLOCK, {{40000, keys::Down}}, 4},
        {"an hour", TEN_O_CLOCK, {{3600 * 1000, keys::Down}}, 4},
        {"across midnight", 86390.0, {{15000, keys::Down}}, 4},
        {"after an entry ran", TEN_O_CLOCK, {{100, keys::Down}, {100, keys::Enter}, {40000, keys::Down}}, 5},
        {"after the editor", TEN_O_CLOCK, {{100, keys::CtrlEnter}, {100, keys::Esc}, {40000, keys::Down}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHost(c.start);
        noBlanker = true;
        WriteMenu({{"First", "true", "C:\\MENU"}, {"Second", "true", "C:\\MENU"}});
        for (const auto& [afterMs, key] : c.keys) Keys().After(afterMs, key);
        EXPECT_FALSE(Run());
        EXPECT_EQ(Sent().find("ZEL Menu"), std::string::npos) << "no blanker title";
        ExpectBar(c.barRow, c.barRow == 4 ? "2. Second" : "3.");
        EXPECT_TRUE(Keys().Finished()) << "every key read";
    }
}

}  // namespace
