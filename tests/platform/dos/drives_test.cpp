#include <sys/stat.h>

#include <algorithm>

#include "platform/dos/files.h"
#include "system_fixture.h"

namespace {

std::string Text(char drive) { return DosText(DriveDirectory(drive)); }

TEST(StartDrives, DriveCIsTheHostRootAndHoldsTheWorkingDirectory) {
    // This test has no fixture to prepare the drives, so it must put them back to their starting
    // state itself.
    ResetDrives();
    std::string expected = "C:" + HostWorkingDirectoryNow();
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_EQ(Text('C'), expected);
    EXPECT_FALSE(DriveMapped('D'));
}

TEST(StartDrives, AResetMovesTheHostBackOnlyWhereTheDrivesMovedIt) {
    // The directory the program started in may not be entered again by its
    // name (removed meanwhile): drives that never moved leave the host alone.
    ResetDrives();
    const std::filesystem::path start = std::filesystem::current_path();
    const std::filesystem::path elsewhere = std::filesystem::canonical(MakeTemporaryFolder("menu-drives-"));
    std::filesystem::current_path(elsewhere);
    ResetDrives();
    EXPECT_EQ(std::filesystem::current_path(), elsewhere);
    MapDrives({{'C', elsewhere.string()}});
    ResetDrives();
    EXPECT_EQ(std::filesystem::current_path(), start);
    std::filesystem::remove_all(elsewhere);
}

// DOS upper-cases the 26 letters alone; the code page's accented letters stay.
TEST(DosLetters, UpperCaseChangesOnlyTheLettersAToZ) {
    // The characters just outside the letter ranges are included: ` and { around a to z, @ and [
    // around A to Z. A range that is one too wide would change them.
    const struct {
        const char* text;
        const char* upper;
    } cases[] = {
        {"command.com", "COMMAND.COM"}, {"MiXeD 09", "MIXED 09"}, {"`az{", "`AZ{"}, {"@AZ[", "@AZ["},
        {"\x82\xa0\xe1x", "\x82\xa0\xe1X"},  // é á ß in code page 437
        {"", ""},
    };
    for (const auto& test : cases) EXPECT_EQ(UpperCase(std::string(test.text)), test.upper) << test.text;
    EXPECT_EQ(UpperCase('d'), 'D');
    EXPECT_EQ(UpperCase(':'), ':');
}

// The colon must be the second character. Any first character makes a prefix, but only A to Z in
// either case makes a drive letter, so "1:" passes the first check and fails the second.
TEST(DosLetters, ADrivePrefixIsACharacterAndAColonALetterMakesItADrive) {
    const struct {
        const char* path;
        bool prefix;
        bool letter;
    } cases[] = {
        {"C:", true, true},  {"d:\\x", true, true}, {"Z:x", true, true},     {"1:", true, false},
        {"@:", true, false}, {"[:", true, false},     {"C", false, false},     {"", false, false},
        {":C", false, false}, {"\\C:", false, false}, {"CD:", false, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(HasDrivePrefix(test.path), test.prefix) << test.path;
        EXPECT_EQ(HasDriveLetter(test.path), test.letter) << test.path;
    }
}

using DriveRules = TwoDrives;

TEST_F(DriveRules, ChangeDirectoryOnDWhileCIsCurrentLeavesCCurrent) {
    std::filesystem::create_directories(d + "/work");
    std::filesystem::create_directories(c + "/here");
    ChangeDirectory("here");
    ChangeDirectory("D:\\WORK");
    EXPECT_EQ(CurrentDrive(), 'C');
    // The directory is shown as the disk spells it, "work", and not as it was typed.
    EXPECT_EQ(Text('D'), "D:\\work");
    EXPECT_EQ(Text('C'), "C:\\here");
    EXPECT_EQ(HostWorkingDirectoryNow(), c + "/here");
}

TEST_F(DriveRules, HostWorkingDirectoryFollowsTheCurrentDrive) {
    std::filesystem::create_directories(c + "/a/b");
    std::filesystem::create_directories(d + "/x");
    ChangeDirectory("a\\b");
    EXPECT_EQ(HostWorkingDirectoryNow(), c + "/a/b");
    ChangeDirectory("D:/x");
    SelectDrive('d');
    EXPECT_EQ(CurrentDrive(), 'D');
    EXPECT_EQ(HostWorkingDirectoryNow(), d + "/x");
    SelectDrive('C');
    // C kept its own directory while D was current, and selecting C again moves the host process
    // back there.
    EXPECT_EQ(HostWorkingDirectoryNow(), c + "/a/b");
}

TEST_F(DriveRules, PathForms) {
    std::filesystem::create_directories(c + "/Alpha/beta");
    std::filesystem::create_directories(c + "/gamma");
    // The order of the cases matters, as each starts where the one before it ended. "BETA" is
    // found because "\alpha" came first, and the three steps up from C:\Alpha stop at the root
    // after one.
    struct Case {
        const char* path;
        const char* directory;  // C's directory afterwards
    };
    const Case cases[] = {
        {"\\alpha", "C:\\Alpha"},           // absolute, another letter case
        {"BETA", "C:\\Alpha\\beta"},        // relative to the current directory
        {"..", "C:\\Alpha"},
        {"..\\..\\..", "C:\\"},             // never above the root
        {"/gamma/.", "C:\\gamma"},          // forward slashes, a dot
        {"C:\\ALPHA\\Beta\\", "C:\\Alpha\\beta"},
        {"C:", "C:\\Alpha\\beta"},          // the drive alone: no change
        {"c:..", "C:\\Alpha"},              // a drive and a relative path
        {"\\", "C:\\"},
    };
    for (const Case& test : cases) {
        ChangeDirectory(test.path);
        EXPECT_EQ(Text('C'), test.directory) << test.path;
    }
}

TEST_F(DriveRules, FailingChangesLeaveEverythingAsItWas) {
    std::filesystem::create_directories(c + "/here");
    // A plain file is needed for the cases that use a file as a directory, either as the last part
    // of the path or in the middle.
    WriteFile(c + "/file.txt", "x");
    ChangeDirectory("here");
    struct Case {
        const char* path;
        FailureKind kind;
    };
    const Case cases[] = {
        {"", FailureKind::PathNotFound},
        {"Q:\\", FailureKind::PathNotFound},   // a drive that is not mapped
        {"Q:", FailureKind::PathNotFound},
        {"\\missing", FailureKind::PathNotFound},
        {"\\missing\\deeper", FailureKind::PathNotFound},
        {"\\file.txt", FailureKind::PathNotFound},
        {"\\file.txt\\below", FailureKind::PathNotFound},
        {" ", FailureKind::PathNotFound},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(FailureOf([&] { ChangeDirectory(test.path); }), test.kind) << '"' << test.path << '"';
        // Checked after every failure, because a change that was half made would also alter the
        // starting point of the cases that follow.
        EXPECT_EQ(Text('C'), "C:\\here");
        EXPECT_EQ(CurrentDrive(), 'C');
        EXPECT_EQ(HostWorkingDirectoryNow(), c + "/here");
    }
}

// This needs a host file system that tells letter cases apart. "data" matches exactly. "dAtA"
// matches none exactly, so the first in byte order wins: capitals sort before small letters, which
// puts DATA ahead of Data and data.
TEST_F(DriveRules, ExactNamesWinOverOtherLetterCases) {
    std::filesystem::create_directories(c + "/Data");
    std::filesystem::create_directories(c + "/data");
    std::filesystem::create_directories(c + "/DATA");
    ChangeDirectory("data");
    EXPECT_EQ(Text('C'), "C:\\data");
    ChangeDirectory("\\dAtA");
    EXPECT_EQ(Text('C'), "C:\\DATA");  // the first in byte order
}

TEST_F(DriveRules, NamesThatDoNotExistAreKeptAsWritten) {
    std::filesystem::create_directories(c + "/Sub");
    const std::optional<DosPath> path = ResolvePath("SUB\\New.Txt");
    // The path is used just below, so the test must stop here if the optional is empty.
    ASSERT_TRUE(path);
    // The folder that exists takes its spelling from the disk, "Sub", while the missing file keeps
    // "New.Txt".
    EXPECT_EQ(HostPath(*path), c + "/Sub/New.Txt");
    EXPECT_EQ(HostParent(*path), c + "/Sub");
    EXPECT_FALSE(ResolvePath("E:\\x"));
}

// A Linux name may hold a backslash, which a DOS path writes as a separator:
// where no name of that path is there, the names after it are tried as part of
// it, so the directory's own DOS text (as CD prints it) finds it again.
TEST_F(DriveRules, NamesHoldingABackslashAreFoundThroughTheirDosText) {
    std::filesystem::create_directories(c + "/tmp/a\\b/in");
    std::filesystem::create_directories(c + "/tmp/x\\y\\z");
    std::filesystem::create_directories(c + "/both/a/b");
    std::filesystem::create_directories(c + "/both/a\\b");
    struct Case {
        const char* path;
        const char* directory;  // C's directory afterwards
    };
    const Case cases[] = {
        {"\\tmp\\a\\b", "C:\\tmp\\a\\b"},
        {"C:\\TMP\\A\\B\\IN", "C:\\tmp\\a\\b\\in"},  // letter case, and a name below it
        {"/tmp/a\\b/in", "C:\\tmp\\a\\b\\in"},
        {"\\tmp\\x\\y\\z", "C:\\tmp\\x\\y\\z"},      // two backslashes in one name
        {"\\both\\a\\b", "C:\\both\\a\\b"},              // DOS's reading first: a, then b
    };
    for (const Case& test : cases) {
        ChangeDirectory(test.path);
        EXPECT_EQ(Text('C'), test.directory) << test.path;
    }
    ChangeDirectory("\\tmp\\a\\b");
    EXPECT_EQ(HostWorkingDirectoryNow(), c + "/tmp/a\\b");
    ChangeDirectory("\\both\\a\\b");
    EXPECT_EQ(HostWorkingDirectoryNow(), c + "/both/a/b");
    // A slash is never part of a name.
    EXPECT_EQ(FailureOf([] { ChangeDirectory("\\tmp\\a/b"); }), FailureKind::PathNotFound);
}

// The names that a file written on the host would be found by, as the lookup
// of MENU.ZEL finds its file: any letter case in the folder it looks in, and
// through a symlink to such a name, existing or not.
TEST_F(DriveRules, WouldBeFoundAsAnyLetterCaseInTheFolderLookedIn) {
    std::filesystem::create_directories(c + "/menus/sub");
    std::filesystem::create_directories(c + "/elsewhere");
    ChangeDirectory("\\menus");
    std::filesystem::create_directory_symlink(c + "/menus", c + "/elsewhere/same");
    std::filesystem::create_symlink("Menu.Zel", c + "/elsewhere/dangling");  // into elsewhere: no
    std::filesystem::create_symlink(c + "/menus/menu.ZEL", c + "/elsewhere/into");
    std::filesystem::create_symlink("../../elsewhere/into", c + "/menus/sub/chain");
    const std::optional<DosPath> menu = ResolvePath("MENU.ZEL");
    ASSERT_TRUE(menu);
    const struct {
        std::string hostPath;
        bool found;
    } cases[] = {
        {"MENU.ZEL", true},
        {"menu.zel", true},
        {"./Menu.Zel", true},
        {c + "/menus/MENU.zel", true},
        {c + "/elsewhere/same/mEnU.zEl", true},
        {"sub/../MENU.ZEL", true},
        {c + "/elsewhere/into", true},
        {"sub/chain", true},
        {c + "/elsewhere/dangling", false},
        {"MENU.ZEL.txt", false},
        {"MENU.ZE", false},
        {"sub/MENU.ZEL", false},
        {c + "/elsewhere/MENU.ZEL", false},
        {"", false},
    };
    for (const auto& test : cases) EXPECT_EQ(WouldBeFoundAs(test.hostPath, *menu), test.found) << test.hostPath;
}

TEST_F(DriveRules, ACurrentDirectoryThatHasGoneFallsBackToTheRoot) {
    std::filesystem::create_directories(d + "/gone");
    ChangeDirectory("D:\\gone");
    // C is still current, so the host process is not standing in the folder that is removed. The
    // loss is noticed only when D is selected.
    std::filesystem::remove(d + "/gone");
    SelectDrive('D');
    EXPECT_EQ(Text('D'), "D:\\");
    EXPECT_EQ(HostWorkingDirectoryNow(), d);
}

// Root passes every access check, so the refusal is tried as nobody.
[[noreturn]] void AsNobody(void (*call)()) {
    // The group must go first, since a process that has given up root may no longer change it.
    // Exit code 100 means the rights could not be dropped, and 101 below means the call met no
    // failure. Other codes are the kind of failure.
    if (setgid(65534) != 0 || setuid(65534) != 0) std::_Exit(100);
    try {
        call();
    } catch (const Failure& failure) {
        std::_Exit(static_cast<int>(failure.Kind()));
    }
    std::_Exit(101);
}

TEST_F(DriveRules, ARefusedDirectoryIsAnAccessError) {
    // Forked children: a child that ran the test afresh would make folders of
    // its own and leave them behind, since it ends without its tear-down.
    GTEST_FLAG_SET(death_test_style, "fast");
    // This leaves mode 755: nobody can pass through the folder to reach "locked" but cannot create
    // a file in it. The first three calls need the one and the last call needs the other.
    std::filesystem::permissions(c, std::filesystem::perms::all & ~std::filesystem::perms::others_write &
                                        ~std::filesystem::perms::group_write);
    std::filesystem::create_directories(c + "/locked");
    std::filesystem::permissions(c + "/locked", std::filesystem::perms::owner_all);
    // The lambda captures nothing, which is what lets it be passed as a plain function pointer.
    // The empty pattern accepts any error output, so the exit code alone decides.
    EXPECT_EXIT(AsNobody([] { ChangeDirectory("\\LOCKED"); }),
                testing::ExitedWithCode(static_cast<int>(FailureKind::PathFileAccessError)), "");
    EXPECT_EXIT(AsNobody([] { ChangeDirectory("\\locked\\below"); }),
                testing::ExitedWithCode(static_cast<int>(FailureKind::PathFileAccessError)), "");
    // The same locked folder gives a different failure here: opening a record file reports
    // PermissionDenied, where changing directory reports PathFileAccessError.
    EXPECT_EXIT(AsNobody([] { OpenRecordFile("\\LOCKED\\MENU.ZEL", 240); }),
                testing::ExitedWithCode(static_cast<int>(FailureKind::PermissionDenied)), "");
    EXPECT_EXIT(AsNobody([] { OpenRecordFile("NEW.ZEL", 240); }),  // a folder nobody may write in
                testing::ExitedWithCode(static_cast<int>(FailureKind::PermissionDenied)), "");
}

}  // namespace
