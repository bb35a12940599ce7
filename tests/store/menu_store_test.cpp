/*
 * Runs the menu store against a real menu file in a temporary folder, checking bytes on disk and
 * values in memory. A typical test writes raw bytes or the default menu, calls LoadMenu to fill
 * MenuTable, edits one slot, calls SaveEntry and compares the file again. Entry n sits in slot n
 * of MenuTable and in the 240 bytes from (n - 1) * 240 on. MenuTable, the open file, the armed
 * trap and the current directory belong to the whole process, so the fixture refills the table,
 * changes folder and closes the file around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/failure_traps.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/failure.h"
#include "platform/terminal/console_output.h"
#include "store/menu_store.h"
#include "support/failure_of.h"
#include "support/files.h"
#include "support/menu_records.h"
#include "support/read_calls.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A field that lies wholly past the end of the file loads as 80 zero characters. Zeros are not
// trimmed, so this differs from the empty string that a field of blanks gives.
const std::string ZEROS(80, '\0');

// Counted from 0, while MenuTable and the record numbers count from 1: entry n is DEFAULTS[n - 1].
const MenuEntry DEFAULTS[5] = {
    {"`@S`3hell `@t`3o `@D`3os", "COMMAND", "C:\\"},
    {"`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"},
    {"`#Q`5-Basic", "QBASIC", "C:\\DOS"},
    {"`$D`6os `$H`6elp", "HELP", "C:\\DOS"},
    {"`7W`2indows", "WIN", "C:\\WINDOWS"},
};

// Each test runs in a folder of its own: the menu file's name carries no directory.
class MenuStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        folder_ = MakeTemporaryFolder("menu_store_");
        fs::current_path(folder_);
        // Drive C: on the folder, current at its root.
        MapDrives({{'C', folder_.string()}});
        // Junk in each slot proves that a value seen after LoadMenu came from that load and not
        // from the test before.
        for (auto& entry : MenuTable) entry = MenuEntry{"junk", "junk", "junk"};
    }

    // The order matters: an immutable file cannot be deleted, so the attribute goes before
    // remove_all, and the process leaves the folder before the folder is removed.
    void TearDown() override {
        CloseFile();
        if (immutable_) SetImmutable(false);
        fs::current_path(home_);
        fs::remove_all(folder_);
    }

    // The leading :: picks the support function; the bare name would find this member, which takes
    // no argument.
    static std::string ReadFile() { return ::ReadFile(MENU_FILE); }
    static void WriteFile(const std::string& bytes) { ::WriteFile(MENU_FILE, bytes); }

    // Root ignores file modes; an immutable file cannot be written even by root.
    void SetImmutable(bool on) {
        // A failed ASSERT returns from this helper alone, so the test itself runs on, and
        // immutable_ keeps its old value.
        ASSERT_TRUE(::SetImmutable(MENU_FILE, on)) << "the file system must take the immutable attribute";
        immutable_ = on;
    }

    static void ExpectEntry(int n, const std::string& name, const std::string& command, const std::string& directory) {
        EXPECT_EQ(MenuTable[n].Name, name) << "entry " << n;
        EXPECT_EQ(MenuTable[n].Command, command) << "entry " << n;
        EXPECT_EQ(MenuTable[n].Directory, directory) << "entry " << n;
    }

    fs::path home_;
    fs::path folder_;
    // Covers the attribute on the menu file alone; a test that makes the folder immutable has to
    // clear that itself.
    bool immutable_ = false;
};

TEST_F(MenuStoreTest, TheDefaultMenuIsFiftyRecordsWithFiveEntries) {
    CreateDefaultMenu();
    std::string bytes = ReadFile();
    // The size is 50 records of 3 fields of 80 bytes. It is asserted first because substr throws
    // when its start lies past the end.
    ASSERT_EQ(bytes.size(), 12000u);
    EXPECT_EQ(bytes.substr(0, 240), Record("`@S`3hell `@t`3o `@D`3os", "COMMAND", "C:\\"));
    EXPECT_EQ(bytes.substr(240, 240), Record("`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"));
    EXPECT_EQ(bytes.substr(480, 240), Record("`#Q`5-Basic", "QBASIC", "C:\\DOS"));
    EXPECT_EQ(bytes.substr(720, 240), Record("`$D`6os `$H`6elp", "HELP", "C:\\DOS"));
    EXPECT_EQ(bytes.substr(960, 240), Record("`7W`2indows", "WIN", "C:\\WINDOWS"));
    // Record 6 starts at byte 1200 and record 50 at 11760; unused records are blanks, not zeros.
    for (int n = 6; n <= 50; ++n) EXPECT_EQ(bytes.substr((n - 1) * 240, 240), std::string(240, ' ')) << "record " << n;
    EXPECT_EQ(ArmedTrap(), FailureTrap::MenuWriteTrap);
}

TEST_F(MenuStoreTest, LoadingTheDefaultMenuGivesItsEntriesAndEmptyOnes) {
    CreateDefaultMenu();
    LoadMenu();
    for (int n = 1; n <= 5; ++n) ExpectEntry(n, DEFAULTS[n - 1].Name, DEFAULTS[n - 1].Command, DEFAULTS[n - 1].Directory);
    for (int n = 6; n <= 50; ++n) ExpectEntry(n, "", "", "");
}

TEST_F(MenuStoreTest, TheMenuIsReadInOneRead) {
    CreateDefaultMenu();
    // The count covers what runs inside the lambda. Entries 2 and 50 are then checked to show that
    // the single read filled the table to its end.
    EXPECT_EQ(ReadCallsOf([] { LoadMenu(); }), 1);
    ExpectEntry(2, DEFAULTS[1].Name, DEFAULTS[1].Command, DEFAULTS[1].Directory);
    ExpectEntry(50, "", "", "");
}

TEST_F(MenuStoreTest, AShortFileReadsAsZerosPastItsEnd) {
    // The file is 242 bytes long: record 1 ends at 240 and two letters of the second name follow,
    // so that name loads as 2 letters and 78 zeros.
    WriteFile(Record("One", "ONE", "C:\\") + "Tw");
    LoadMenu();
    ExpectEntry(1, "One", "ONE", "C:\\");
    ExpectEntry(2, "Tw" + std::string(78, '\0'), ZEROS, ZEROS);
    ExpectEntry(3, ZEROS, ZEROS, ZEROS);
}

TEST_F(MenuStoreTest, LoadingClearsTheScreen) {
    SetColor(7, 0);
    MoveCursor(10, 10);
    WriteText("left over");
    LoadMenu();
    // The cursor counts rows and columns from 1 and the cells from 0, so position 10, 10 is cell
    // [9][9], where the first letter stood.
    EXPECT_EQ(TheScreen().cells[9][9].character, ' ');
    EXPECT_EQ(CursorRow(), 1);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(MenuStoreTest, SavingEntrySevenChangesItsRecordOnly) {
    CreateDefaultMenu();
    LoadMenu();
    std::string before = ReadFile();
    MenuTable[7] = MenuEntry{"`4Seven", "RUN SEVEN", "C:\\SEVEN"};
    SaveEntry(7);
    std::string after = ReadFile();
    ASSERT_EQ(after.size(), 12000u);
    // Record 7 covers bytes 1440 to 1679, so the comparisons before and after it take in the whole
    // rest of the file.
    EXPECT_EQ(after.substr(0, 1440), before.substr(0, 1440));
    EXPECT_EQ(after.substr(1440, 240), Record("`4Seven", "RUN SEVEN", "C:\\SEVEN"));
    EXPECT_EQ(after.substr(1680), before.substr(1680));
}

TEST_F(MenuStoreTest, AnEmptyFileReadsAsZeroCharacters) {
    WriteFile("");
    LoadMenu();
    for (int n = 1; n <= 50; ++n) ExpectEntry(n, ZEROS, ZEROS, ZEROS);
    // The zeros exist in memory alone: loading does not pad the file.
    EXPECT_EQ(fs::file_size(MENU_FILE), 0u);
}

// LoadMenu creates the missing file but leaves it empty; filling in the five entries is the work
// of CreateDefaultMenu, which the caller must ask for.
TEST_F(MenuStoreTest, AMissingFileIsCreatedEmptyAndNoDefaultsAreWritten) {
    LoadMenu();
    ASSERT_TRUE(fs::exists(MENU_FILE));
    EXPECT_EQ(fs::file_size(MENU_FILE), 0u);
    for (int n = 1; n <= 50; ++n) ExpectEntry(n, ZEROS, ZEROS, ZEROS);
}

// The second name is 2 blanks, 3 letters and 55 blanks on disk, then 20 zeros. Trimming takes the
// 2 leading blanks and leaves 78 characters, since the zeros shield the blanks before them.
TEST_F(MenuStoreTest, AFileCutInARecordReadsZerosPastItsEnd) {
    // 300 bytes: record 1 whole, 60 bytes of record 2.
    WriteFile(Record("one", "cmd one", "dir one") + "  two" + std::string(55, ' '));
    LoadMenu();
    ExpectEntry(1, "one", "cmd one", "dir one");
    // The field in which the file ends keeps its blanks: it ends in zeros.
    ExpectEntry(2, "two" + std::string(55, ' ') + std::string(20, '\0'), ZEROS, ZEROS);
    for (int n = 3; n <= 50; ++n) ExpectEntry(n, ZEROS, ZEROS, ZEROS);
}

TEST_F(MenuStoreTest, AFileOfBlanksReadsAsEmptyEntries) {
    WriteFile(std::string(12000, ' '));
    LoadMenu();
    for (int n = 1; n <= 50; ++n) ExpectEntry(n, "", "", "");
}

TEST_F(MenuStoreTest, OnlyBlanksAreTrimmed) {
    // The s suffix keeps the zero byte inside the string. Trimming from the right stops at that
    // zero and from the left at the tab, so both stay in the loaded name.
    std::string name = "\t tab and zero \0 "s;
    WriteFile(PaddedField(" " + name + " ") + "  EDIT" + std::string(74, ' ') + PaddedField("  C:\\TEMP\t"));
    LoadMenu();
    ExpectEntry(1, "\t tab and zero \0"s, "EDIT", "C:\\TEMP\t");
}

TEST_F(MenuStoreTest, ValuesAreCutToEightyCharacters) {
    CreateDefaultMenu();
    LoadMenu();
    std::string eighty;
    for (int i = 0; i < 80; ++i) eighty += static_cast<char>('A' + i % 26);
    MenuTable[3] = MenuEntry{eighty + "`4 and more", eighty, "  " + eighty};
    SaveEntry(3);
    // The directory has 82 characters with its two blanks, and the cut comes after them: 2 blanks
    // and 78 letters are stored. Loading trims the blanks, which leaves 78.
    EXPECT_EQ(ReadFile().substr(480, 240), eighty + eighty + "  " + eighty.substr(0, 78));
    LoadMenu();
    ExpectEntry(3, eighty, eighty, eighty.substr(0, 78));
}

TEST_F(MenuStoreTest, BlanksBeforeACommandAreStoredAndTrimmedOnLoading) {
    CreateDefaultMenu();
    LoadMenu();
    MenuTable[2] = MenuEntry{"Name", "   EDIT", ""};
    SaveEntry(2);
    // Saving keeps leading blanks on disk; it is the next load that drops them, so the table and
    // the file can differ until then.
    EXPECT_EQ(ReadFile().substr(240, 240), Record("Name", "   EDIT", ""));
    LoadMenu();
    ExpectEntry(2, "Name", "EDIT", "");
}

TEST_F(MenuStoreTest, SavingPastTheEndExtendsTheFile) {
    WriteFile(Record("one", "", "") + Record("two", "", ""));
    LoadMenu();
    MenuTable[5] = MenuEntry{"five", "FIVE", "C:\\"};
    SaveEntry(5);
    std::string bytes = ReadFile();
    // The file grows to the end of the saved record, 5 * 240, and not to the full 12000 bytes.
    ASSERT_EQ(bytes.size(), 1200u);
    EXPECT_EQ(bytes.substr(0, 480), Record("one", "", "") + Record("two", "", ""));
    EXPECT_EQ(bytes.substr(960), Record("five", "FIVE", "C:\\"));
}

TEST_F(MenuStoreTest, BytesAfterRecordFiftyAreNeverTouched) {
    std::string tail = "tail bytes \x01\x02 stay";
    WriteFile(std::string(12000, ' ') + tail);
    LoadMenu();
    MenuTable[50] = MenuEntry{"last", "LAST", "C:\\"};
    SaveEntry(50);
    std::string bytes = ReadFile();
    ASSERT_EQ(bytes.size(), 12000 + tail.size());
    // Record 50 starts at 49 * 240 = 11760 and ends at 12000, right where the tail begins.
    EXPECT_EQ(bytes.substr(11760, 240), Record("last", "LAST", "C:\\"));
    EXPECT_EQ(bytes.substr(12000), tail);
}

TEST_F(MenuStoreTest, AReadOnlyFileIsLoadedButCannotBeSaved) {
    CreateDefaultMenu();
    std::string before = ReadFile();
    SetImmutable(true);
    // Loading must succeed without write access; the failure belongs to the save.
    LoadMenu();
    ExpectEntry(4, "`$D`6os `$H`6elp", "HELP", "C:\\DOS");
    MenuTable[4].Name = "changed";
    EXPECT_THROW(SaveEntry(4), Failure);
    CloseFile();
    EXPECT_EQ(ReadFile(), before);
}

TEST_F(MenuStoreTest, TheDefaultMenuReportsFailuresAsFailuresToWriteItAndLeavesNothing) {
    // A folder that takes no new file: the trap must be armed before the
    // first thing that can fail, and nothing of the menu is left.
    ASSERT_TRUE(::SetImmutable(folder_, true)) << "the file system must take the immutable attribute";
    // Arming another trap first makes the later check mean something: MenuWriteTrap can then come
    // from CreateDefaultMenu alone. The checks up to the clearing of the attribute are EXPECTs,
    // because an early return would leave a folder that TearDown cannot delete.
    ArmTrap(FailureTrap::MissingMenuTrap);
    EXPECT_THROW(CreateDefaultMenu(), Failure);
    EXPECT_EQ(ArmedTrap(), FailureTrap::MenuWriteTrap);
    ::SetImmutable(folder_, false);
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(MenuStoreTest, ADefaultMenuThatFindsAFileCameMeanwhileLeavesItAsItIs) {
    // Another menu started in the same folder wrote one since the probe.
    WriteFile(Record("kept", "", ""));
    ArmTrap(FailureTrap::MissingMenuTrap);
    CreateDefaultMenu();
    EXPECT_EQ(ArmedTrap(), FailureTrap::MenuWriteTrap);
    EXPECT_EQ(ReadFile(), Record("kept", "", ""));
    // Counting the folder's entries shows that no helper file stays behind when the existing menu
    // is kept.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1) << "nothing left beside it";
}

// Two menus on one file: a save writes what the user changed and nothing else.

TEST_F(MenuStoreTest, ASaveWritesTheChangedFieldsOverTheRecordAsTheFileHoldsItNow) {
    // The values as loaded decide what counts as changed. In the first case Mine differs from One
    // and is written, while cmd equals cmd, so the other menu's command stays. With nothing
    // changed, even the untrimmed blanks of the other save survive.
    const MenuEntry read{"One", "cmd", "dir"};
    const struct {
        const char* what;
        MenuEntry edited;  // the editor's entry, read as `read`
        MenuEntry theirs;  // record 1 as another menu saved it meanwhile, bytes as they are
        MenuEntry saved;
    } cases[] = {
        {"name here, command there", {"Mine", "cmd", "dir"}, {"One", "their cmd", "dir"}, {"Mine", "their cmd", "dir"}},
        {"the same field: the later save", {"One", "my cmd", "dir"}, {"One", "their cmd", "dir"}, {"One", "my cmd", "dir"}},
        {"nothing changed here", {"One", "cmd", "dir"}, {"T", "  tc", "td\t"}, {"T", "  tc", "td\t"}},
        {"all three here", {"M", "mc", "md"}, {"Their", "cmd", "dir"}, {"M", "mc", "md"}},
        {"blanks typed are kept", {"One", "cmd", "  dir  "}, {"Their", "cmd", "dir"}, {"Their", "cmd", "  dir  "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(MenuFile({read, {"Two", "cmd two", "dir two"}}));
        LoadMenu();
        // The file is replaced between load and save, so the table is stale here. Record 2 changes
        // too and must come through the save of entry 1.
        WriteFile(MenuFile({c.theirs, {"Their two", "cmd two", "dir two"}}));
        MenuTable[1] = c.edited;
        SaveEntry(1);
        EXPECT_EQ(ReadFile(), MenuFile({c.saved, {"Their two", "cmd two", "dir two"}}));
    }
}

TEST_F(MenuStoreTest, TheLoadedFileIsToldApartFromEveryChangeToIt) {
    const std::string bytes = MenuFile({{"One", "cmd", "dir"}});
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the same bytes written again", [&] { WriteFile(bytes); }},
        {"one byte changed in place", [&] { WriteFile("X" + bytes.substr(1)); }},
        {"cut", [&] { fs::resize_file(MENU_FILE, 240); }},
        {"its mode changed", [] { fs::permissions(MENU_FILE, fs::perms::owner_read, fs::perm_options::remove); }},
        {"a new file renamed over it", [&] { ::WriteFile("NEW", bytes); fs::rename("NEW", MENU_FILE); }},
        {"removed", [] { fs::remove(MENU_FILE); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case drops the mode left by the case before; removing a missing
        // file is no error.
        fs::remove(MENU_FILE);
        WriteFile(bytes);
        LoadMenu();
        EXPECT_FALSE(MenuFileChanged());
        EXPECT_FALSE(MenuFileChanged()) << "looking changes nothing";
        // Past the coarsest clock tick that a file system may stamp times with.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.change();
        EXPECT_TRUE(MenuFileChanged());
        // Loading again makes the file's present state the new reference; after the removal it
        // first creates the file anew.
        LoadMenu();
        EXPECT_FALSE(MenuFileChanged());
    }
}

TEST_F(MenuStoreTest, AMenuFileThatMayOnlyBeReadIsToldBeforeAnyEdit) {
    EXPECT_FALSE(MenuFileReadOnly()) << "a missing file is left to the save";
    WriteFile(MenuFile({}));
    EXPECT_FALSE(MenuFileReadOnly());
    SetImmutable(true);
    EXPECT_TRUE(MenuFileReadOnly());
    EXPECT_EQ(ReadFile(), MenuFile({}));
}

// The whole file for --export and --import: the bytes as they are, and all 50 records in place.

TEST_F(MenuStoreTest, TheFileBytesAreReadAsTheyAreWithoutCreatingIt) {
    EXPECT_EQ(FailureOf([] { ReadMenuFileBytes(); }), FailureKind::FileNotFound);
    // Unlike LoadMenu, this read does not create a missing file.
    EXPECT_FALSE(fs::exists(MENU_FILE));
    const std::string zeros = "\0\0\0"s;
    for (const std::string& bytes : {""s, "x"s, zeros, Record("a", "b", "c") + "d ", std::string(12000, '\xff')}) {
        WriteFile(bytes);
        EXPECT_EQ(ReadMenuFileBytes(), bytes) << bytes.size() << " bytes";
        EXPECT_EQ(OpenFileKind(), OpenFile::None);
    }
    // Of 12501 bytes the first 12000 are returned: 11999 letters a and the b.
    WriteFile(std::string(11999, 'a') + "bc" + std::string(500, 't'));
    EXPECT_EQ(ReadMenuFileBytes(), std::string(11999, 'a') + "b");
    fs::remove(MENU_FILE);
    fs::create_directory(MENU_FILE);
    EXPECT_EQ(FailureOf([] { ReadMenuFileBytes(); }), FailureKind::PathFileAccessError);
}

TEST_F(MenuStoreTest, AllRecordsAreWrittenInPlaceAndTheTailKept) {
    // Records count from 0 here, so entry 50 is records[49], unlike in MenuTable.
    MenuRecords records;
    records[0] = MenuEntry{"  one", "\x1b[H", std::string(80, 'd')};
    records[49] = MenuEntry{"fifty", "", "C:\\"};
    const std::string expected = Record("  one", "\x1b[H", std::string(80, 'd')) + std::string(48 * 240, ' ') +
                                 Record("fifty", "", "C:\\");
    WriteMenuRecords(records);
    EXPECT_EQ(ReadFile(), expected) << "a missing file is created";
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    WriteFile(std::string(12000, '\0') + "tail");
    // A hard link shares the file's contents. Writing in place shows under both names, while
    // renaming a new file over the menu would leave the old zeros under LINK.ZEL.
    fs::create_hard_link(MENU_FILE, "LINK.ZEL");
    WriteMenuRecords(records);
    EXPECT_EQ(ReadFile(), expected + "tail");
    EXPECT_EQ(::ReadFile("LINK.ZEL"), expected + "tail");
}

TEST_F(MenuStoreTest, AllRecordsIntoAFileThatMayNotBeWrittenFailsAndChangesNothing) {
    WriteFile(Record("kept", "", ""));
    SetImmutable(true);
    EXPECT_EQ(FailureOf([] { WriteMenuRecords(MenuRecords{}); }), FailureKind::PermissionDenied);
    // The file is still 240 bytes long, so it was neither overwritten nor extended to 50 records.
    EXPECT_EQ(ReadFile(), Record("kept", "", ""));
}

}  // namespace
