// The menu's three files on a real Linux file system, whatever stands under
// their names: an existing MENU.ZEL is never replaced, CD.DAT is never written
// through a link, nothing that is no regular file is read or waited on, the
// start directory is where the program started, and a full disk leaves the
// menu file as it was.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "core/menu_text_commands.h"
#include "core/shared_values.h"
#include "support/program_fixture.h"
#include "support/small_disk.h"

namespace {

const std::string FATAL = "Fatal error... Program aborted";
const std::string UNREADABLE = "  Sorry, could not read the master menu file MENU.ZEL: ";

// A run that would wait for ever ends the test process instead of the test
// run: the old code opened a FIFO and waited for a writer.
class HangGuard {
public:
    HangGuard() { alarm(60); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

bool ScreenHolds(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (RowText(row).find(text) != std::string::npos) return true;
    return false;
}

struct Kind {
    const char* what;
    std::function<void(const fs::path&)> make;
};

// Things under a name that are no regular file.
std::vector<Kind> NotFiles() {
    return {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"socket",
         [](const fs::path& p) {
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(p.string().size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, p.c_str());
             ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(s);
         }},
    };
}

class MenuFilesTest : public ProgramTest {
protected:
    void TearDown() override {
        unsetenv("COMSPEC");
        if (mounted_) small_disk::Unmount(Dir().string());
        ProgramTest::TearDown();
    }
    // C:\MENU on a tmpfs of 64 KB whose room is used up.
    void MenuFolderOnAFullDisk(const std::function<void()>& before) {
        ASSERT_EQ(small_disk::Mount(Dir().string(), 64), "") << "a tmpfs of its own is needed for this test";
        mounted_ = true;
        before();
        small_disk::Fill((Dir() / "FILLER").string());
    }
    // C:\MENU on a tmpfs of its own, read-only once `before` has filled it.
    void MenuFolderReadOnly(const std::function<void()>& before) {
        ASSERT_EQ(small_disk::Mount(Dir().string(), 64), "") << "a tmpfs of its own is needed for this test";
        mounted_ = true;
        before();
        ASSERT_EQ(small_disk::MakeReadOnly(Dir().string()), "");
    }
    // menu --import of a host text file in C:\MENU: the status, and what it
    // said on standard error in `said`.
    int Import(const fs::path& text, std::string& said) {
        MapDrives({{'C', root_.string()}});
        ChangeDirectory("C:\\MENU");
        testing::internal::CaptureStderr();
        const int result = ImportMenu(text.string());
        said = testing::internal::GetCapturedStderr();
        return result;
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The program started again in C:\MENU, on a fresh screen.
    bool RunAgain(const std::vector<std::string>& keys) {
        NewHost(TEN_O_CLOCK);
        Type(keys);
        return Run();
    }

private:
    bool mounted_ = false;
};

TEST_F(MenuFilesTest, AnExistingMenuFileThatCannotBeReadEndsTheProgramAndStaysAsItIs) {
    const HangGuard guard;
    std::vector<Kind> kinds = NotFiles();
    kinds.push_back({"dangling symlink", [this](const fs::path& p) { fs::create_symlink(Dir("GONE") / "MENU.ZEL", p); }});
    const char* reasons[] = {"Path/File access error", "Path/File access error", "Path/File access error",
                             "Path/File access error", "File not found"};
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].what);
        const fs::path menu = Dir() / "MENU.ZEL";
        fs::remove_all(menu);
        kinds[i].make(menu);
        const fs::file_type type = fs::symlink_status(menu).type();
        ASSERT_TRUE(RunAgain({}));
        EXPECT_EQ(status, 1);
        ExpectRun(1, {1, UNREADABLE + reasons[i] + Blanks(80 - static_cast<int>(UNREADABLE.size() + std::strlen(reasons[i]))), 7, 0});
        for (int row = 2; row <= 25; ++row) ExpectUntouched(row, 1, 80);
        EXPECT_EQ(fs::symlink_status(menu).type(), type);
        EXPECT_FALSE(fs::exists(Dir("GONE")));
        if (fs::is_directory(menu)) {
            EXPECT_TRUE(fs::is_empty(menu));
        }
        fs::remove_all(menu);
    }
}

TEST_F(MenuFilesTest, AMenuFileLinkedFromElsewhereIsReadAndWrittenThere) {
    fs::create_directories(Dir("SHARED"));
    WriteFile(Dir("SHARED") / "MENU.ZEL", MenuFile({{"Shared", "true", "C:\\"}}));
    fs::create_symlink("../SHARED/MENU.ZEL", Dir() / "MENU.ZEL");
    EmptyPicture();
    Type({keys::CtrlEnter, "1", "Kept" + keys::Enter, keys::Esc});
    EXPECT_FALSE(Run());
    ExpectBar(3, "1. Kept");
    EXPECT_EQ(ReadFile(Dir("SHARED") / "MENU.ZEL").substr(0, 80), PaddedField("Kept"));
    EXPECT_TRUE(fs::is_symlink(Dir() / "MENU.ZEL"));
}

TEST_F(MenuFilesTest, CdDatIsReplacedNeverWrittenThroughALink) {
    const HangGuard guard;  // the old code read /dev/full's zeros for ever
    const struct {
        const char* what;
        fs::path target;
    } links[] = {
        {"a file of the user's", Dir("NOTES") / "notes.txt"},
        {"a name that leads nowhere", Dir("NOWHERE") / "CD.DAT"},
        {"/dev/full", "/dev/full"},
    };
    fs::create_directories(Dir("NOTES"));
    WriteFile(Dir("NOTES") / "notes.txt", "my notes\n");
    WriteMenu({{"One", "true", "C:\\"}});
    EmptyPicture();
    for (const auto& link : links) {
        SCOPED_TRACE(link.what);
        fs::remove(Dir() / "CD.DAT");
        fs::create_symlink(link.target, Dir() / "CD.DAT");
        ASSERT_TRUE(RunAgain({keys::Esc}));
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(fs::is_symlink(Dir() / "CD.DAT"));
        EXPECT_EQ(ReadFile(Dir() / "CD.DAT"), "C:\\MENU\r\n");
    }
    EXPECT_EQ(ReadFile(Dir("NOTES") / "notes.txt"), "my notes\n");
    EXPECT_FALSE(fs::exists(Dir("NOWHERE")));
    for (const auto& entry : fs::directory_iterator(Dir()))
        EXPECT_EQ(entry.path().filename().string().find(".CD.DAT"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(MenuFilesTest, ACdDatThatIsNoFileEndsTheStartWithTheReport) {
    const HangGuard guard;
    for (const Kind& kind : NotFiles()) {
        SCOPED_TRACE(kind.what);
        if (std::string(kind.what) == "link to /dev/zero") continue;  // a link is replaced (above)
        fs::remove_all(Dir() / "CD.DAT");
        kind.make(Dir() / "CD.DAT");
        ASSERT_TRUE(RunAgain({}));
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(ScreenHolds("The program has ended after a failure: ")) << RowText(1);
        EXPECT_FALSE(fs::exists(Dir() / "MENU.ZEL"));
    }
}

TEST_F(MenuFilesTest, APictureThatIsNoFileGetsTheInterpretersComplaintAndTheMenuGoesOn) {
    const HangGuard guard;
    WriteMenu({{"One", "true", "C:\\"}, {"Two", "true", "C:\\"}});
    for (const Kind& kind : NotFiles()) {
        SCOPED_TRACE(kind.what);
        fs::remove_all(Dir() / "ZELMENU1.ANS");
        kind.make(Dir() / "ZELMENU1.ANS");
        EXPECT_FALSE(RunAgain({keys::Down}));
        EXPECT_EQ(RowText(1, 1, 14), "Access denied ");
        ExpectBar(4, "2. Two");
    }
}

TEST_F(MenuFilesTest, ARecordThatDoesNotFitOnTheDiskLeavesTheMenuFileAsItWas) {
    // 4,090 bytes: records 1 to 17 and the first 10 bytes of record 18.
    std::string old = MenuFile({{"One", "true", "C:\\"}}).substr(0, 4090);
    MenuFolderOnAFullDisk([&] {
        WriteFile(Dir() / "MENU.ZEL", old);
        WriteFile(Dir() / "CD.DAT", "C:\\MENU\r\n");
        EmptyPicture();
    });
    std::vector<std::string> keys(17, keys::Down);
    for (const std::string& key : {keys::CtrlEnter, std::string("1"), std::string("Eighteen\r"), keys::Esc})
        keys.push_back(key);
    Type(keys);
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    ExpectRun(1, {1, FATAL + Blanks(50), 7, 0});
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), old);

    // Record 1 needs no new room: it is saved, full disk or not.
    ASSERT_FALSE(RunAgain({keys::CtrlEnter, "1", "Uno" + keys::Enter, keys::Esc}));
    EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), Record({"Uno", "true", "C:\\"}) + old.substr(240));
}

// The text of 50 entries, each one named New and its number.
std::string FiftyEntriesText() {
    std::string text;
    for (int n = 1; n <= 50; ++n) text += "[" + std::to_string(n) + "]\nname = New " + std::to_string(n) + "\n";
    return text;
}

std::string FiftyEntriesFile() {
    std::vector<MenuEntry> entries;
    for (int n = 1; n <= 50; ++n) entries.push_back({"New " + std::to_string(n), "", ""});
    return MenuFile(entries);
}

TEST_F(MenuFilesTest, AnImportOnAFullDiskIsAllOrNothing) {
    fs::create_directories(Dir("TEXT"));
    WriteFile(Dir("TEXT") / "menu.txt", FiftyEntriesText());
    const std::string old = MenuFile({{"One", "true", "C:\\"}});
    const struct {
        const char* what;
        std::optional<std::string> before;  // MENU.ZEL, if any
        int status;
        std::string said;
        std::optional<std::string> after;
    } cases[] = {
        // 4,090 bytes: the new records need room the disk has not got.
        {"a short menu", old.substr(0, 4090), 1, "menu: MENU.ZEL: Disk full\n", old.substr(0, 4090)},
        {"no menu", std::nullopt, 1, "menu: MENU.ZEL: Disk full\n", std::nullopt},
        // No new file fits beside it, but the new records fit in its own blocks.
        {"a whole menu", old, 0, "", FiftyEntriesFile()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuFolderOnAFullDisk([&] {
            if (c.before) WriteFile(Dir() / "MENU.ZEL", *c.before);
        });
        const std::vector<std::string> listing = Listing();
        std::string said;
        EXPECT_EQ(Import(Dir("TEXT") / "menu.txt", said), c.status);
        EXPECT_EQ(said, c.said);
        if (c.after) {
            EXPECT_EQ(ReadFile(Dir() / "MENU.ZEL"), *c.after);
        } else {
            EXPECT_FALSE(fs::exists(Dir() / "MENU.ZEL"));
        }
        EXPECT_EQ(Listing(), listing) << "nothing left beside it";
        small_disk::Unmount(Dir().string());
    }
}

TEST_F(MenuFilesTest, ADefaultMenuThatDoesNotFitLeavesNoMenuFileAndTheNextStartWritesIt) {
    MenuFolderOnAFullDisk([&] {
        WriteFile(Dir() / "CD.DAT", "C:\\MENU\r\n");
        EmptyPicture();
    });
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    ExpectRun(1, {1, "  Sorry, could not write to MENU.ZEL for the master menu file." + Blanks(17), 7, 0});
    EXPECT_EQ(Listing(), (std::vector<std::string>{"CD.DAT", "FILLER", "ZELMENU1.ANS"}));

    fs::remove(Dir() / "FILLER");
    EXPECT_FALSE(RunAgain({}));
    ExpectBar(3, "1. Shell to Dos");
    EXPECT_EQ(fs::file_size(Dir() / "MENU.ZEL"), 12000u);
}

TEST_F(MenuFilesTest, AStartDirectoryThatTakesNoCdDatIsNoFailure) {
    // A shared menu in a folder the user may not write: CD.DAT cannot be
    // made, and the start directory is where the program stands.
    const std::string menu = MenuFile({{"Elsewhere", "true", "C:\\"}});
    const struct {
        const char* what;
        std::function<void()> make;
    } ways[] = {
        {"immutable folder", [&] {
             WriteFile(Dir() / "MENU.ZEL", menu);
             EmptyPicture();
             MakeImmutable(Dir());
         }},
        {"read-only mount", [&] {
             MenuFolderReadOnly([&] {
                 WriteFile(Dir() / "MENU.ZEL", menu);
                 EmptyPicture();
             });
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        NewHost(TEN_O_CLOCK);
        way.make();
        // The entry runs in C:\ and the program comes back to C:\MENU.
        Type({keys::Enter});
        EXPECT_FALSE(Run());
        EXPECT_EQ(Shared.StartDirectory, "C:\\MENU");
        EXPECT_EQ(fs::current_path(), Dir());
        ExpectBar(3, "1. Elsewhere");
        EXPECT_FALSE(fs::exists(Dir() / "CD.DAT"));
    }
}

TEST_F(MenuFilesTest, AStartThatCannotWriteCdDatSaysWhy) {
    MenuFolderOnAFullDisk([] {});
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ScreenHolds("The program has ended after a failure: Disk full")) << RowText(1);
    EXPECT_FALSE(ScreenHolds("Input past end of file"));
    EXPECT_FALSE(fs::exists(Dir() / "MENU.ZEL"));
}

TEST_F(MenuFilesTest, TheFirstFieldOfCdDatIsReadAsItComesBack) {
    // From an outside interpreter, whose CD.DAT the program cannot check but by
    // what it holds: an empty one has no field; a path without a drive that
    // names the start directory is taken as read, with no start drive.
    setenv("COMSPEC", "sh", 1);
    EmptyPicture();
    WriteMenu({{"One", "true", "C:\\"}});
    std::string written;
    Host().commands.action = [&](const std::string& line) {
        if (line.find("'CD > CD.DAT'") != std::string::npos) WriteFile(Dir() / "CD.DAT", written);
        return 0;
    };
    written = "";
    ASSERT_TRUE(Run());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(ScreenHolds("The program has ended after a failure: Input past end of file"));

    written = "  \\MENU  \r\n";
    auto action = Host().commands.action;
    NewHost(TEN_O_CLOCK);
    Host().commands.action = action;
    Type({keys::Down});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Shared.StartDirectory, "\\MENU");
    EXPECT_EQ(Shared.StartDrive, "");
}

}  // namespace
