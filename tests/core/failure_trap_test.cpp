// The traps' texts, rows and colours, and the statuses the program ends with.
#include <sys/resource.h>

#include <csignal>
#include <new>

#include "platform/dos/files.h"
#include "platform/terminal/console_output.h"
#include "support/program_fixture.h"

namespace {

using FailureTrapTest = ProgramTest;

// Files may not grow past `bytes` while it lives: a save that fails for want
// of room, in a file that may be written all the same.
class NoRoomPast {
public:
    explicit NoRoomPast(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~NoRoomPast() {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, oldHandler_);
    }
    NoRoomPast(const NoRoomPast&) = delete;
    NoRoomPast& operator=(const NoRoomPast&) = delete;

private:
    rlimit before_{};
    void (*oldHandler_)(int) = nullptr;
};

bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (RowText(row).find(text) != std::string::npos) return true;
    return false;
}

TEST_F(FailureTrapTest, ASaveThatFailsEndsWithTheFatalMessage) {
    // Record 1 cut after 200 bytes: its save needs room the file may not take.
    const std::string menu = MenuFile({{"Short", "true", "C:\\"}}).substr(0, 200);
    WriteFile(Dir() / "MENU.ZEL", menu);
    EmptyPicture();
    Type({keys::CtrlEnter, keys::Esc});
    const NoRoomPast limit(menu.size());
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    // Grey on black, whatever the editor had set; the rest of the screen cleared.
    ExpectRun(1, {1, "Fatal error... Program aborted" + Blanks(50), 7, 0});
    for (int row = 2; row <= 25; ++row) ExpectUntouched(row, 1, 80);
    EXPECT_EQ(CursorRow(), 3);
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), menu);
}

TEST_F(FailureTrapTest, ReadOnlyMenuFileWorksUntilSomethingIsSaved) {
    WriteFile(Dir() / "MENU.ZEL", MenuFile({{"Locked", "true", "C:\\"}, {"Two", "", ""}}));
    MakeImmutable(Dir() / "MENU.ZEL");
    EmptyPicture();
    Type({keys::Down, keys::Esc});
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 0);
}

TEST_F(FailureTrapTest, MenuFileThatCannotBeWrittenEndsWithTheCannotWriteMessage) {
    // The start directory takes no new file; CD.DAT is there to be rewritten.
    WriteFile(Dir() / "CD.DAT", "");
    MakeImmutable(Dir());
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    ExpectRun(1, {1, "  Sorry, could not write to MENU.ZEL for the master menu file." + Blanks(17), 7, 0});
    for (int row = 2; row <= 25; ++row) ExpectUntouched(row, 1, 80);
    EXPECT_FALSE(fs::exists(Dir() / "MENU.ZEL"));
}

TEST_F(FailureTrapTest, CdDatThatCannotBeRewrittenAndHoldsNothingEndsWithTheUntrappedReportOfWhy) {
    // No field can be read; the report names why CD.DAT was left so, not what was
    // left in it. (An empty CD.DAT that was rewritten: menu_files_test.)
    WriteFile(Dir() / "CD.DAT", "");
    MakeImmutable(Dir() / "CD.DAT");
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ScreenShows("The program has ended after a failure: Permission denied"))
        << "the report names the failure";
    EXPECT_FALSE(fs::exists(Dir() / "MENU.ZEL"));
    EXPECT_FALSE(ScreenShows("Fatal error"));
    EXPECT_EQ(OpenFileKind(), OpenFile::None) << "CD.DAT, open when the reading failed, is closed at the end";
}

// One process runs the program again and again: what a run's end left of the
// traps does not reach the next run.
TEST_F(FailureTrapTest, ARunStartsWithNoTrapArmedAfterOneThatEndedUnderTheGeneralTrap) {
    EmptyPicture();
    Type({keys::Esc});
    ASSERT_TRUE(Run());
    ASSERT_EQ(status, 0);
    // A failure before the first trap is armed: the untrapped report, not the fatal message.
    WriteFile(Dir() / "CD.DAT", "");
    MakeImmutable(Dir() / "CD.DAT");
    NewHost(TEN_O_CLOCK);
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ScreenShows("The program has ended after a failure: Permission denied"));
    EXPECT_FALSE(ScreenShows("Fatal error"));
}

TEST_F(FailureTrapTest, ARunStartsWithTheFailureStateClearAfterOneThatEndedInTheFatalMessage) {
    const std::string menu = MenuFile({{"Short", "true", "C:\\"}}).substr(0, 200);
    WriteFile(Dir() / "MENU.ZEL", menu);
    EmptyPicture();
    Type({keys::CtrlEnter, keys::Esc});
    {
        const NoRoomPast limit(menu.size());
        ASSERT_TRUE(Run());
    }
    ASSERT_EQ(status, 1);
    // A run failure is trapped as ever: the message, and the menu goes on.
    WriteMenu({{"Gone", "true", "C:\\GONE"}});
    NewHost(TEN_O_CLOCK);
    Type({keys::Enter});
    Keys().After(3000, keys::Esc);
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 0);
    EXPECT_NE(Host().terminal.written.find("Couldn't Find or couldn't Execute that menu option."), std::string::npos);
}

TEST_F(FailureTrapTest, MissingStartDirectoryOfAnEntryKeepsTheProgramRunning) {
    // A run failure is no end: after it the program still ends with Esc, status 0.
    WriteMenu({{"Gone", "true", "C:\\GONE"}});
    EmptyPicture();
    Type({keys::Enter});
    Keys().After(3000, keys::Esc);
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 0);
    ExpectRun(3, {1, "  Type ", 2});
}

TEST_F(FailureTrapTest, AnAllocationThatFailsIsTheFailureOutOfMemoryForTheTrapArmed) {
    // Here the run trap's: its message, and the program goes on.
    WriteMenu({{"Greedy", "true", "C:\\MENU"}});
    EmptyPicture();
    Host().commands.action = [](const std::string&) -> int { throw std::bad_alloc(); };
    Type({keys::Enter});
    Keys().After(3000, keys::Esc);
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 0);
    EXPECT_NE(Host().terminal.written.find("Couldn't Find or couldn't Execute that menu option."), std::string::npos);
}

TEST_F(FailureTrapTest, FailedSaveAfterAFailedRunEndsWithTheFatalMessage) {
    // The run-failure handler re-arms the general trap: a later failure is
    // fatal, not a second run failure that would start the menu again. The
    // directory, cut with the record, names no folder.
    const std::string menu = MenuFile({{"Gone", "true", "C:\\GONE"}}).substr(0, 200);
    WriteFile(Dir() / "MENU.ZEL", menu);
    EmptyPicture();
    Type({keys::Enter});
    Keys().After(3000, keys::CtrlEnter);
    Type({keys::Esc});
    const NoRoomPast limit(menu.size());
    ASSERT_TRUE(Run()) << "the failed save started the menu again";
    EXPECT_EQ(status, 1);
    ExpectRun(1, {1, "Fatal error... Program aborted" + Blanks(50), 7, 0});
    for (int row = 2; row <= 25; ++row) ExpectUntouched(row, 1, 80);
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), menu);
}

TEST_F(FailureTrapTest, FailedSaveAfterASuccessfulRunEndsWithTheFatalMessage) {
    // A run that succeeds re-arms the general trap: a later failed save is
    // fatal, not a run failure that would start the menu again.
    const std::string menu = MenuFile({{"Fine", "true", "C:\\MENU"}}).substr(0, 300);
    WriteFile(Dir() / "MENU.ZEL", menu);
    EmptyPicture();
    Type({keys::Enter, keys::Down, keys::CtrlEnter, keys::Esc});
    const NoRoomPast limit(menu.size());
    ASSERT_TRUE(Run()) << "the failed save started the menu again";
    EXPECT_EQ(status, 1);
    ExpectRun(1, {1, "Fatal error... Program aborted" + Blanks(50), 7, 0});
    for (int row = 2; row <= 25; ++row) ExpectUntouched(row, 1, 80);
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), menu);
}

}  // namespace
