/*
 * Runs the record and text file calls against real files on the host and checks fields, failure
 * kinds and the bytes left on disk. A typical test lays a file down under the host path of drive
 * C, opens it by its DOS name, then reads or writes through calls that take no handle. They share
 * one open file and, for records, one buffer, so a test depends on what it opened last. The write
 * tests close the file before reading it back from the host.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "system_fixture.h"

namespace {

using namespace std::string_literals;
using RecordFile = TwoDrives;
using TextFile = TwoDrives;

std::string Zeros(size_t n) { return std::string(n, '\0'); }

// Reading past the end is no failure for a record file and must not grow it, hence the second size
// check after closing.
TEST_F(RecordFile, AMissingFileIsCreatedEmptyAndReadsAsZeros) {
    OpenRecordFile("MENU.ZEL", 240);
    EXPECT_EQ(std::filesystem::file_size(c + "/MENU.ZEL"), 0u);
    ReadRecord(1);
    EXPECT_EQ(RecordField(0, 240), Zeros(240));
    CloseFile();
    EXPECT_EQ(std::filesystem::file_size(c + "/MENU.ZEL"), 0u);
}

// With 300 bytes and a length of 240, record 2 starts at byte 240 and has only 60 real bytes, so
// 180 zeros follow. Record 3 would start at 480, past the end, and is all zeros. Going back to
// record 1 in between shows that no filling from the short read stays in the buffer.
TEST_F(RecordFile, ACutRecordIsFilledWithZeros) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>('A' + i % 26);
    WriteHostFile(c + "/menu.zel", bytes);
    OpenRecordFile("MENU.ZEL", 240);  // found whatever its letter case
    ReadRecord(2);
    EXPECT_EQ(RecordField(0, 60), bytes.substr(240));
    EXPECT_EQ(RecordField(60, 180), Zeros(180));
    ReadRecord(1);
    EXPECT_EQ(RecordField(0, 240), bytes.substr(0, 240));
    ReadRecord(3);
    EXPECT_EQ(RecordField(0, 240), Zeros(240));
}

// Record 5 starts at (5 - 1) * 240 = 960 and ends at 1200, the new file size. Short values are
// padded with blanks, not zeros, and the 100 letters are cut to the field's 80.
TEST_F(RecordFile, WritingPastTheEndExtendsTheFile) {
    WriteHostFile(c + "/MENU.ZEL", std::string(480, 'x'));
    OpenRecordFile("MENU.ZEL", 240);
    SetRecordField(0, 80, "first");
    SetRecordField(80, 80, std::string(100, 'L'));
    SetRecordField(160, 80, "");
    WriteRecord(5);
    CloseFile();
    const std::string file = ReadHostFile(c + "/MENU.ZEL");
    ASSERT_EQ(file.size(), 1200u);
    EXPECT_EQ(file.substr(0, 480), std::string(480, 'x'));
    EXPECT_EQ(file.substr(960, 80), "first" + std::string(75, ' '));
    EXPECT_EQ(file.substr(1040, 80), std::string(80, 'L'));
    EXPECT_EQ(file.substr(1120, 80), std::string(80, ' '));
}

TEST_F(RecordFile, RewritingARecordKeepsTheRest) {
    WriteHostFile(c + "/MENU.ZEL", std::string(720, 'x') + "tail");
    OpenRecordFile("MENU.ZEL", 240);
    // WriteRecord sends the whole buffer, so the record has to be read first for its other 235
    // bytes to survive. The changed field lands at 240 + 10 = 250.
    ReadRecord(2);
    SetRecordField(10, 5, "abc");
    WriteRecord(2);
    CloseFile();
    const std::string file = ReadHostFile(c + "/MENU.ZEL");
    EXPECT_EQ(file, std::string(250, 'x') + "abc  " + std::string(465, 'x') + "tail");
}

// Fields are just an offset and a length over one buffer, so a read may straddle two of them:
// bytes 5 to 14 give five filling blanks and then 01234. No record needs to be read or written for
// this.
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
    EXPECT_EQ(FailureOf([] { ReadRecord(0); }), FailureKind::BadRecordNumber);
    EXPECT_EQ(FailureOf([] { WriteRecord(-3); }), FailureKind::BadRecordNumber);
    // 15 + 10 = 25 runs past the 20-byte record.
    EXPECT_EQ(FailureOf([] { RecordField(15, 10); }), FailureKind::IllegalFunctionCall);
    EXPECT_EQ(FailureOf([] { SetRecordField(-1, 2, "x"); }), FailureKind::IllegalFunctionCall);
    EXPECT_EQ(std::filesystem::file_size(c + "/R.DAT"), 0u);
}

// Opening for records creates a missing file but never a missing folder, which the last check
// confirms.
TEST_F(RecordFile, OpenFailures) {
    std::filesystem::create_directories(c + "/folder");
    EXPECT_EQ(FailureOf([] { OpenRecordFile("NODIR\\MENU.ZEL", 240); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenRecordFile("Q:MENU.ZEL", 240); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenRecordFile("FOLDER", 240); }), FailureKind::PathFileAccessError);
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_FALSE(std::filesystem::exists(c + "/NODIR"));
}

// Root ignores file modes; an immutable file may be neither written nor opened for writing.
class ImmutableFile : public RecordFile {
protected:
    std::string path;
    void SetUp() override {
        RecordFile::SetUp();
        path = c + "/MENU.ZEL";
        WriteHostFile(path, std::string(240, 'r'));
        // The flag goes on after the file is written, since it would block that write. A failed
        // assertion here skips the test body, but TearDown still runs.
        ASSERT_EQ(std::system(("chattr +i '" + path + "'").c_str()), 0) << "chattr is needed for this test";
    }
    void TearDown() override {
        // The flag must come off before the base class cleans up, because an immutable file cannot
        // be deleted.
        std::system(("chattr -i '" + path + "' 2>/dev/null").c_str());
        RecordFile::TearDown();
    }
};

TEST_F(ImmutableFile, OpensForReadingOnlyAndRefusesWrites) {
    OpenRecordFile("MENU.ZEL", 240);
    ReadRecord(1);
    EXPECT_EQ(RecordField(0, 240), std::string(240, 'r'));
    EXPECT_EQ(FailureOf([] { WriteRecord(1); }), FailureKind::PermissionDenied);
    // A refused write leaves the file open, unlike a full disk, which closes it.
    EXPECT_EQ(OpenFileKind(), OpenFile::Record);
}

// Linux's /dev/full fails every write with "no space left". This test has no fixture, so it maps
// the drives itself and must reset them for the tests that follow.
TEST(FullDisk, AWriteIsReportedAsDiskFullAndTheFileIsClosed) {
    MapDrives({{'C', "/"}, {'D', "/dev"}});
    OpenRecordFile("D:\\FULL", 240);  // the host's /dev/full, found without regard to case
    SetRecordField(0, 240, "x");
    EXPECT_EQ(FailureOf([] { WriteRecord(1); }), FailureKind::DiskFull);
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_EQ(FailureOf([] { ReadRecord(1); }), FailureKind::IllegalFunctionCall);
    CloseFile();
    ResetDrives();
}

// Every field the file gives, up to the failure that ends them.
std::vector<std::string> AllFields(const std::string& folder, const std::string& bytes) {
    WriteHostFile(folder + "/T.TXT", bytes);
    OpenTextFile("T.TXT");
    std::vector<std::string> fields;
    for (;;) {
        try {
            fields.push_back(ReadTextField());
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Kind(), FailureKind::InputPastEndOfFile);
            break;
        }
        // Stops a reader that never reports the end from looping forever; no case expects more
        // than three fields.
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
    // Blanks and tabs before a field are dropped, but quotes protect commas and trailing blanks
    // inside them. Blanks between a closing quote and the comma vanish too. NUL bytes are skipped,
    // and the s suffix keeps the literal from ending at the first one. A final line end adds no
    // empty field.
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
    EXPECT_EQ(AllFields(c, "  " + longName + " ,\"" + longName + "\"\r\n"), (std::vector<std::string>{longName, longName}));
}

// Unlike a record file, a missing text file is not created, so a missing file and a missing folder
// give different failures. Closing with nothing open is harmless.
TEST_F(TextFile, OpenFailuresAndCloseAfterThem) {
    std::filesystem::create_directories(c + "/folder");
    EXPECT_EQ(FailureOf([] { OpenTextFile("MISSING.TXT"); }), FailureKind::FileNotFound);
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    CloseFile();
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_EQ(FailureOf([] { OpenTextFile("NODIR\\CD.DAT"); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenTextFile("D:\\NODIR\\CD.DAT"); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenTextFile("Z:CD.DAT"); }), FailureKind::PathNotFound);
    EXPECT_EQ(FailureOf([] { OpenTextFile("FOLDER"); }), FailureKind::PathFileAccessError);
    EXPECT_EQ(FailureOf([] { ReadTextField(); }), FailureKind::IllegalFunctionCall);
    CloseFile();
}

TEST_F(TextFile, AnEmptyFileOpensAndHasNoField) {
    WriteHostFile(c + "/MENU.ZEL", "");
    OpenTextFile("menu.zel");
    EXPECT_EQ(FailureOf([] { ReadTextField(); }), FailureKind::InputPastEndOfFile);
}

TEST_F(TextFile, OpeningAnotherFileClosesTheFirst) {
    WriteHostFile(c + "/A.TXT", "a\r\n");
    OpenTextFile("A.TXT");
    OpenRecordFile("B.DAT", 4);
    EXPECT_EQ(OpenFileKind(), OpenFile::Record);
    // The first file still had an unread field, so this failure comes from the kind of file now
    // open, not from reaching an end.
    EXPECT_EQ(FailureOf([] { ReadTextField(); }), FailureKind::IllegalFunctionCall);
}

}  // namespace
