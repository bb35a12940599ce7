#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/dos/files.h"
#include "platform/host_errors.h"
#include "support/small_disk.h"
#include "system_fixture.h"

namespace {

using namespace std::string_literals;
using RecordFile = TwoDrives;
using TextFile = TwoDrives;

std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Reading past the end is no failure: the file has no bytes for record 1, so the buffer holds 240
// zeros. The size is checked again after the close because a read must not extend the file.
TEST_F(RecordFile, AMissingFileIsCreatedEmptyAndReadsAsZeros) {
    OpenRecordFile("MENU.ZEL", 240);
    EXPECT_EQ(std::filesystem::file_size(c + "/MENU.ZEL"), 0u);
    ReadRecord(1);
    EXPECT_EQ(RecordField(0, 240), Zeros(240));
    CloseFile();
    EXPECT_EQ(std::filesystem::file_size(c + "/MENU.ZEL"), 0u);
}

// Of the 300 bytes, record 1 takes 0 to 239 and record 2 has the 60 from 240 to 299, so its other
// 180 are zeros. Record 3 would start at 480, wholly past the end.
TEST_F(RecordFile, ACutRecordIsFilledWithZeros) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>('A' + i % 26);
    WriteFile(c + "/menu.zel", bytes);
    OpenRecordFile("MENU.ZEL", 240);  // found whatever its letter case
    ReadRecord(2);
    EXPECT_EQ(RecordField(0, 60), bytes.substr(240));
    EXPECT_EQ(RecordField(60, 180), Zeros(180));
    ReadRecord(1);
    EXPECT_EQ(RecordField(0, 240), bytes.substr(0, 240));
    // Read straight after the full record 1, so letters left over in the buffer would show here.
    ReadRecord(3);
    EXPECT_EQ(RecordField(0, 240), Zeros(240));
}

// The records between the old end and the one written are blank, as empty
// entries are written, not zero bytes: in a menu they would list as entries
// of 80 characters of value 0 each.
TEST_F(RecordFile, WritingPastTheEndExtendsTheFile) {
    WriteFile(c + "/MENU.ZEL", std::string(480, 'x'));
    OpenRecordFile("MENU.ZEL", 240);
    SetRecordField(0, 80, "first");
    SetRecordField(80, 80, std::string(100, 'L'));
    SetRecordField(160, 80, "");
    WriteRecord(5);
    CloseFile();
    const std::string file = ReadFile(c + "/MENU.ZEL");
    ASSERT_EQ(file.size(), 1200u);
    EXPECT_EQ(file.substr(0, 480), std::string(480, 'x'));
    EXPECT_EQ(file.substr(480, 480), std::string(480, ' '));
    EXPECT_EQ(file.substr(960, 80), "first" + std::string(75, ' '));
    EXPECT_EQ(file.substr(1040, 80), std::string(80, 'L'));
    EXPECT_EQ(file.substr(1120, 80), std::string(80, ' '));
}

TEST_F(RecordFile, WritingPastTheEndOfACutRecordBlanksTheRestOfIt) {
    struct Case {
        size_t size;    // of the file before
        int record;     // written with 240 'n'
        size_t blanks;  // between the old end and the record
    };
    const Case cases[] = {{0, 1, 0}, {0, 3, 480}, {300, 3, 180}, {300, 2, 0}, {240, 2, 0}, {100, 1, 0}};
    for (const Case& test : cases) {
        WriteFile(c + "/MENU.ZEL", std::string(test.size, 'o'));
        OpenRecordFile("MENU.ZEL", 240);
        SetRecordField(0, 240, std::string(240, 'n'));
        WriteRecord(test.record);
        CloseFile();
        const size_t offset = static_cast<size_t>(test.record - 1) * 240;
        std::string expected = std::string(std::min(test.size, offset), 'o') + std::string(test.blanks, ' ');
        expected += std::string(240, 'n');
        if (test.size > expected.size()) expected += std::string(test.size - expected.size(), 'o');
        EXPECT_EQ(ReadFile(c + "/MENU.ZEL"), expected) << test.size << " bytes, record " << test.record;
    }
}

// Record 2 covers bytes 240 to 479, so the field at offset 10 lands on 250 to 254. The 465 bytes
// after it reach 720, and the four bytes of "tail", too few for a record, must survive as well.
TEST_F(RecordFile, RewritingARecordKeepsTheRest) {
    WriteFile(c + "/MENU.ZEL", std::string(720, 'x') + "tail");
    OpenRecordFile("MENU.ZEL", 240);
    // WriteRecord stores the whole buffer, so the record has to be read first; otherwise the 235
    // bytes around the field would not be the file's own.
    ReadRecord(2);
    SetRecordField(10, 5, "abc");
    WriteRecord(2);
    CloseFile();
    const std::string file = ReadFile(c + "/MENU.ZEL");
    EXPECT_EQ(file, std::string(250, 'x') + "abc  " + std::string(465, 'x') + "tail");
}

// Fields are mere ranges of the buffer, counted from 0, and may overlap. Offset 5 with width 10
// takes the last five blanks of the first field and the first five digits of the second. No record
// is read or written for this.
TEST_F(RecordFile, FieldsReadWhatWasSetWithTheFillingBlanks) {
    OpenRecordFile("R.DAT", 20);
    SetRecordField(0, 10, "ab");
    SetRecordField(10, 10, "0123456789ABC");
    EXPECT_EQ(RecordField(0, 10), "ab        ");
    EXPECT_EQ(RecordField(10, 10), "0123456789");
    EXPECT_EQ(RecordField(5, 10), "     01234");
}

TEST_F(RecordFile, BadRecordNumbersAndFields) {
    OpenRecordFile("R.DAT", 20);
    // Records count from 1, so 0 is already out of range.
    EXPECT_EQ(FailureOf([] { ReadRecord(0); }), FailureKind::BadRecordNumber);
    EXPECT_EQ(FailureOf([] { WriteRecord(-3); }), FailureKind::BadRecordNumber);
    // Bytes 15 to 24 would leave the 20-byte record, though the start lies inside it.
    EXPECT_EQ(FailureOf([] { RecordField(15, 10); }), FailureKind::IllegalFunctionCall);
    EXPECT_EQ(FailureOf([] { SetRecordField(-1, 2, "x"); }), FailureKind::IllegalFunctionCall);
    EXPECT_EQ(std::filesystem::file_size(c + "/R.DAT"), 0u);
}

TEST_F(RecordFile, OpenFailures) {
    std::filesystem::create_directories(c + "/folder");
    EXPECT_EQ(FailureOf([] { OpenRecordFile("NODIR\\MENU.ZEL", 240); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenRecordFile("Q:MENU.ZEL", 240); }), FailureKind::PathNotFound);
    // The folder is named in small letters on the host: the name is found first, then refused for
    // what it is.
    EXPECT_EQ(FailureOf([] { OpenRecordFile("FOLDER", 240); }), FailureKind::PathFileAccessError);
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_FALSE(std::filesystem::exists(c + "/NODIR"));
}

// Names that are there but are no regular file: a FIFO without a writer, a
// device, a socket, a folder, a symlink that leads nowhere. None of them is
// opened as a file (and no open waits on one); nothing is created for them.
class NotAFile : public RecordFile {
protected:
    struct Case {
        const char* what;
        // Returns nothing because ASSERT_EQ needs a void function. A failed assertion in it leaves
        // just this function, not the test that called it.
        std::function<void(const std::string&)> make;
    };
    static std::vector<Case> Cases() {
        return {
            {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
            {"link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
            {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
            {"socket",
             [](const std::string& p) {
                 const int s = socket(AF_UNIX, SOCK_STREAM, 0);
                 sockaddr_un address{};
                 address.sun_family = AF_UNIX;
                 // Strictly less, which leaves room for the zero byte that strcpy adds after the
                 // path.
                 ASSERT_LT(p.size(), sizeof address.sun_path);
                 std::strcpy(address.sun_path, p.c_str());
                 ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                 // Closing the socket leaves the name that bind made, and that name is what the
                 // test needs.
                 close(s);
             }},
        };
    }
};

TEST_F(NotAFile, IsRefusedAsARecordFileAndAsATextFile) {
    alarm(60);  // the old open of a FIFO waited for ever for a writer
    for (const Case& kind : Cases()) {
        SCOPED_TRACE(kind.what);
        const std::string path = c + "/S";  // short: a socket's name has little room
        std::filesystem::remove_all(path);
        kind.make(path);
        EXPECT_EQ(FailureOf([] { OpenRecordFile("S", 240); }), FailureKind::PathFileAccessError);
        EXPECT_EQ(OpenFileKind(), OpenFile::None);
        EXPECT_EQ(FailureOf([] { OpenTextFile("S"); }), FailureKind::PathFileAccessError);
        EXPECT_EQ(OpenFileKind(), OpenFile::None);
        EXPECT_FALSE(PlaceNewFile("S", "new"));
        EXPECT_NE(FailureOf([] { ReplaceFileStart("S", "new"); }), std::nullopt);
        EXPECT_TRUE(NameExists("S"));
        std::filesystem::remove_all(path);
    }
    alarm(0);
}

TEST_F(RecordFile, ADanglingSymlinkIsNotMissing) {
    std::filesystem::create_symlink(c + "/elsewhere/MENU.ZEL", c + "/MENU.ZEL");
    std::filesystem::create_directories(c + "/elsewhere");
    EXPECT_TRUE(NameExists("MENU.ZEL"));
    EXPECT_EQ(FailureOf([] { OpenRecordFile("MENU.ZEL", 240); }), FailureKind::PathFileAccessError);
    EXPECT_FALSE(PlaceNewFile("MENU.ZEL", "new"));
    EXPECT_EQ(FailureOf([] { ReplaceFileStart("MENU.ZEL", "new"); }), FailureKind::PathFileAccessError);
    EXPECT_EQ(FailureOf([] { OpenTextFile("MENU.ZEL"); }), FailureKind::FileNotFound);
    EXPECT_FALSE(std::filesystem::exists(c + "/elsewhere/MENU.ZEL"));
    EXPECT_TRUE(std::filesystem::is_symlink(c + "/MENU.ZEL"));
}

TEST_F(RecordFile, ASymlinkToAFileIsThatFile) {
    // A menu kept elsewhere and shared: read and written where the link leads.
    std::filesystem::create_directories(c + "/shared");
    WriteFile(c + "/shared/MENU.ZEL", std::string(480, 'x'));
    // A relative link is resolved from the folder that holds it, here c. Record 2 then replaces
    // bytes 240 to 479 of the shared file, and the link itself must still be a link.
    std::filesystem::create_symlink("shared/MENU.ZEL", c + "/MENU.ZEL");
    OpenRecordFile("MENU.ZEL", 240);
    SetRecordField(0, 240, "two");
    WriteRecord(2);
    CloseFile();
    EXPECT_EQ(ReadFile(c + "/shared/MENU.ZEL"), std::string(240, 'x') + "two" + std::string(237, ' '));
    EXPECT_TRUE(std::filesystem::is_symlink(c + "/MENU.ZEL"));
}

TEST_F(RecordFile, PlacingANewFileIsExclusive) {
    EXPECT_TRUE(PlaceNewFile("NEW.DAT", "new bytes"));
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_EQ(ReadFile(c + "/NEW.DAT"), "new bytes");
    WriteFile(c + "/OLD.DAT", "kept");
    EXPECT_FALSE(PlaceNewFile("OLD.DAT", "new bytes"));
    EXPECT_EQ(ReadFile(c + "/OLD.DAT"), "kept");
    EXPECT_FALSE(NameExists("MISSING.DAT"));
    EXPECT_EQ(FailureOf([] { PlaceNewFile("NODIR\\NEW.DAT", "new"); }), FailureKind::PathNotFound);
    EXPECT_FALSE(std::filesystem::exists(c + "/NODIR"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(c)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"NEW.DAT", "OLD.DAT"})) << "nothing left beside them";
}

ino_t InodeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(RecordFile, AFileStartReplacedWhereNoNewFileCanBeMadeIsWrittenInPlace) {
    // A folder that takes no new file: the old file is written where it is.
    const std::string folder = c + "/locked";
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/MENU.ZEL", "OLD-OLD-OLD and a tail");
    const ino_t inode = InodeOf(folder + "/MENU.ZEL");
    ASSERT_TRUE(SetImmutable(folder, true)) << "the file system must take the immutable attribute";
    const std::optional<FailureKind> failure = FailureOf([] { ReplaceFileStart("LOCKED\\MENU.ZEL", "NEW-NEW-NEW"); });
    SetImmutable(folder, false);
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(ReadFile(folder + "/MENU.ZEL"), "NEW-NEW-NEW and a tail");
    EXPECT_EQ(InodeOf(folder + "/MENU.ZEL"), inode);
    // Elsewhere a new file takes the old one's place.
    ReplaceFileStart("LOCKED\\MENU.ZEL", "AGAIN-AGAIN");
    EXPECT_EQ(ReadFile(folder + "/MENU.ZEL"), "AGAIN-AGAIN and a tail");
    EXPECT_NE(InodeOf(folder + "/MENU.ZEL"), inode);
}

TEST_F(RecordFile, AFileStartReplacedTakesAwayWhatKilledWritersLeftBesideIt) {
    // A process that has ended, one that runs (this one, and init), and names
    // that are none of the writers'.
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string beside = c + "/.MENU.ZEL.";
    const std::vector<std::string> left = {beside + std::to_string(ended) + ".0", beside + std::to_string(ended) + ".7"};
    const std::vector<std::string> kept = {beside + std::to_string(getpid()) + ".0", beside + "1.0",
                                           beside + std::to_string(ended) + ".x", c + "/.OTHER.ZEL." +
                                           std::to_string(ended) + ".0", beside + std::to_string(ended)};
    for (const std::string& path : left) WriteFile(path, "left");
    for (const std::string& path : kept) WriteFile(path, "kept");
    WriteFile(c + "/MENU.ZEL", "old");
    ReplaceFileStart("MENU.ZEL", "new");
    EXPECT_EQ(ReadFile(c + "/MENU.ZEL"), "new");
    for (const std::string& path : left) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// Root ignores file modes; an immutable file may be neither written nor opened for writing.
class ImmutableFile : public RecordFile {
protected:
    std::string path;
    void SetUp() override {
        RecordFile::SetUp();
        path = c + "/MENU.ZEL";
        WriteFile(path, std::string(240, 'r'));
        ASSERT_EQ(std::system(("chattr +i '" + path + "'").c_str()), 0) << "chattr is needed for this test";
    }
    // The flag has to go first, since an immutable file cannot be deleted. Complaints are dropped
    // because the file may never have got the flag.
    void TearDown() override {
        std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
        RecordFile::TearDown();
    }
};

// The open succeeds although writing is impossible, and the failure comes with the first
// WriteRecord. Unlike a full disk, this failure leaves the file open.
TEST_F(ImmutableFile, OpensForReadingOnlyAndRefusesWrites) {
    OpenRecordFile("MENU.ZEL", 240);
    ReadRecord(1);
    EXPECT_EQ(RecordField(0, 240), std::string(240, 'r'));
    EXPECT_EQ(FailureOf([] { WriteRecord(1); }), FailureKind::PermissionDenied);
    EXPECT_EQ(OpenFileKind(), OpenFile::Record);
}

// A file on a read-only file system opens for reading only, and a write
// fails for the reason the file was not opened for writing: the file system,
// no missing permission of the user's and no fault of the descriptor.
class ReadOnlyFileSystem : public RecordFile {
protected:
    std::string disk;
    void SetUp() override {
        RecordFile::SetUp();
        disk = c + "/disk";
        std::filesystem::create_directories(disk);
    }
    void TearDown() override {
        CloseFile();
        small_disk::Unmount(disk);
        RecordFile::TearDown();
    }
};

TEST_F(ReadOnlyFileSystem, AWriteFailsWithTheFileSystemsOwnReason) {
    ASSERT_EQ(small_disk::Mount(disk, 64), "") << "a tmpfs of its own is needed for this test";
    WriteFile(disk + "/MENU.ZEL", std::string(480, 'r'));
    ASSERT_EQ(small_disk::MakeReadOnly(disk), "");
    OpenRecordFile("DISK\\MENU.ZEL", 240);
    ReadRecord(2);
    EXPECT_EQ(RecordField(0, 240), std::string(240, 'r'));
    try {
        WriteRecord(1);
        ADD_FAILURE() << "a record was written on a read-only file system";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.Kind(), FailureKind::PermissionDenied);
        EXPECT_EQ(failure.HostError(), EROFS);
        EXPECT_EQ(FailureReason(failure), "Read-only file system");
    }
    EXPECT_EQ(ReadFile(disk + "/MENU.ZEL"), std::string(480, 'r'));
}

// A record that does not fit on the disk: the failure says so, the file is
// closed, and the file keeps its old size and bytes. Once on a small tmpfs
// that runs full (the blocks are asked for before a byte is written), once
// under a file size limit, where the write itself stops half-way and the
// bytes it wrote are taken back.
class FullDisk : public RecordFile {
protected:
    std::string disk;
    void SetUp() override {
        RecordFile::SetUp();
        disk = c + "/disk";
        std::filesystem::create_directories(disk);
    }
    void TearDown() override {
        // An open file would keep the mount busy, so it is closed before the unmount.
        CloseFile();
        small_disk::Unmount(disk);  // its files go with it
        RecordFile::TearDown();
    }
    // The length is six bytes short of 4,096. Record 18 therefore overlaps the last ten old bytes
    // and also needs room beyond that boundary.
    std::string OldMenu() {
        std::string bytes;
        for (int i = 0; i < 4090; ++i) bytes += static_cast<char>('a' + i % 26);
        return bytes;
    }
    // Writes record 18 (bytes 4,080 to 4,319) of a 4,090-byte file.
    void ExpectRecord18IsAllOrNothing(const std::string& path) {
        OpenRecordFile("DISK\\MENU.ZEL", 240);
        SetRecordField(0, 240, "new name");
        EXPECT_EQ(FailureOf([] { WriteRecord(18); }), FailureKind::DiskFull);
        EXPECT_EQ(OpenFileKind(), OpenFile::None);
        // Bytes 4,080 to 4,089 lie inside the record and may have been overwritten before the
        // failure; they must hold their old letters again.
        EXPECT_EQ(ReadFile(path), OldMenu());
        // A record that needs no new room is still written.
        OpenRecordFile("DISK\\MENU.ZEL", 240);
        SetRecordField(0, 240, "first");
        WriteRecord(1);
        CloseFile();
        EXPECT_EQ(ReadFile(path), Field("first", 240) + OldMenu().substr(240));
    }
    // The text must not be longer than the width, as the subtraction is unsigned.
    static std::string Field(const std::string& text, size_t width) { return text + std::string(width - text.size(), ' '); }
};

TEST_F(FullDisk, OnASmallFileSystemThatRunsFull) {
    const std::string why = small_disk::Mount(disk, 64);
    ASSERT_EQ(why, "") << "a tmpfs of its own is needed for this test";
    WriteFile(disk + "/MENU.ZEL", OldMenu());
    // The menu is written first and the filler takes the room that is left, so the failure comes
    // from growing the menu and not from making it.
    small_disk::Fill(disk + "/FILLER");
    ExpectRecord18IsAllOrNothing(disk + "/MENU.ZEL");
}

TEST_F(FullDisk, UnderAFileSizeLimitThatStopsTheWriteHalfWay) {
    WriteFile(disk + "/MENU.ZEL", OldMenu());
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit limit = before;
    // Only the soft limit is lowered, so it can be raised again. The write of record 18 can store
    // 16 bytes, 4,080 to 4,095, before it meets the limit.
    limit.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error code, so
    // this must come before the limit is set.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    ExpectRecord18IsAllOrNothing(disk + "/MENU.ZEL");
    // The limit holds for the whole process and would otherwise cut files in later tests.
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, oldHandler);
}

// Every field the file gives, up to the failure that ends them.
std::vector<std::string> AllFields(const std::string& folder, const std::string& bytes) {
    WriteFile(folder + "/T.TXT", bytes);
    OpenTextFile("T.TXT");
    std::vector<std::string> fields;
    for (;;) {
        try {
            fields.push_back(ReadTextField());
        } catch (const Failure& failure) {
            // The kind is checked so that another failure does not pass for the end of the file.
            EXPECT_EQ(failure.Kind(), FailureKind::InputPastEndOfFile);
            break;
        }
        // Stops at 21 fields, more than a case here expects, so a reader that never reaches the
        // end fails the comparison instead of looping.
        if (fields.size() > 20) break;
    }
    CloseFile();
    return fields;
}

TEST_F(TextFile, Fields) {
    using Fields = std::vector<std::string>;
    struct Case {
        std::string bytes;
        Fields fields;
    };
    // Blanks around a field go unless quotes hold them, a comma or line end closes it, and quotes
    // count only at its start. The line feed after a carriage return makes no extra field. Zero
    // bytes are dropped; the s suffix keeps them in the test string, which would otherwise stop
    // after "C:\W".
    const Case cases[] = {
        {"C:\\WORK\r\n", {"C:\\WORK"}},
        {"  C:\\WORK  \r\n", {"C:\\WORK"}},
        {"\t C:\\WORK\r\nD:\\\r\n", {"C:\\WORK", "D:\\"}},
        {"C:\\A,B\r\n", {"C:\\A", "B"}},
        {"\"C:\\A,B \"\r\n", {"C:\\A,B "}},
        {"\"C:\\A\"  ,next\r\n", {"C:\\A", "next"}},
        {"\"open to the end", {"open to the end"}},
        {"no line end", {"no line end"}},
        {"C:\\W\0OR\0K\r\n"s, {"C:\\WORK"}},
        {"\n\n  x\n", {"x"}},                    // line feeds before a field are skipped
        {"a\nb\n", {"a", "b"}},                  // a lone line feed ends a line
        {"a\r\rb", {"a", "", "b"}},              // a carriage return with nothing before it ends an empty field
        {"a,,b", {"a", "", "b"}},
        {"in \"the\" middle\r\n", {"in \"the\" middle"}},
        {"tab at end\t\r\n", {"tab at end\t"}},  // only blanks are trailing
        {"", {}},
        {"   \t\n\n", {}},
        {std::string("\0\0\0", 3), {}},
    };
    for (const Case& test : cases) EXPECT_EQ(AllFields(c, test.bytes), test.fields) << testing::PrintToString(test.bytes);
}

TEST_F(TextFile, LongFieldsCrossTheReadChunks) {
    const std::string longName(10000, 'n');
    // The plain name starts at byte 2 and the quoted one at byte 10,005, so both ways of reading a
    // field run over a long stretch. The blanks around the first are still trimmed.
    EXPECT_EQ(AllFields(c, "  " + longName + " ,\"" + longName + "\"\r\n"), (std::vector<std::string>{longName, longName}));
}

TEST_F(TextFile, OpenFailuresAndCloseAfterThem) {
    std::filesystem::create_directories(c + "/folder");
    EXPECT_EQ(FailureOf([] { OpenTextFile("MISSING.TXT"); }), FailureKind::FileNotFound);
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    // Closing with nothing open must do no harm, here and after the later failures.
    CloseFile();
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_EQ(FailureOf([] { OpenTextFile("NODIR\\CD.DAT"); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenTextFile("D:\\NODIR\\CD.DAT"); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenTextFile("Z:CD.DAT"); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenTextFile("FOLDER"); }), FailureKind::PathFileAccessError);
    EXPECT_EQ(FailureOf([] { ReadTextField(); }), FailureKind::IllegalFunctionCall);
    CloseFile();
}

// Opening succeeds even with nothing to read; the end of the file is reported by the first read.
TEST_F(TextFile, AnEmptyFileOpensAndHasNoField) {
    WriteFile(c + "/MENU.ZEL", "");
    OpenTextFile("menu.zel");
    EXPECT_EQ(FailureOf([] { ReadTextField(); }), FailureKind::InputPastEndOfFile);
}

TEST_F(TextFile, OpeningAnotherFileClosesTheFirst) {
    WriteFile(c + "/A.TXT", "a\r\n");
    OpenTextFile("A.TXT");
    OpenRecordFile("B.DAT", 4);
    EXPECT_EQ(OpenFileKind(), OpenFile::Record);
    // A record file is open now, so asking for a text field is an illegal call and not an end of
    // file.
    EXPECT_EQ(FailureOf([] { ReadTextField(); }), FailureKind::IllegalFunctionCall);
}

}  // namespace
