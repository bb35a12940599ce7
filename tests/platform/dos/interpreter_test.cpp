/*
 * Runs command lines through the DOS interpreter and checks what they leave behind. A test
 * prepares files in the host folders c and d that stand for the two drives, calls RunCommand, and
 * then reads the screen model, the cursor, the drive state or the files on disk. Sessions take
 * their lines from keys typed ahead into the virtual keyboard before the command starts. The
 * screen, the current drive, COMSPEC and the remembered last typed file are shared state, so tests
 * that run several commands clear, restore or forget the part they are not about.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

#include "picture.h"
#include "platform/dos/dos_console_driver.h"
#include "platform/dos/files.h"
#include "platform/dos/interpreter.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_model.h"
#include "support/headless_commands.h"
#include "support/read_calls.h"
#include "support/screen_text.h"
#include "support/virtual_host.h"
#include "system_fixture.h"

namespace {

// Two drives, a virtual console and keyboard, and host commands that really
// run through /bin/sh with their output on the screen model.
class Interpreter : public TwoDrives {
protected:
    // The Host installed in SetUp points at these two members, so they must live as long as
    // commands run.
    VirtualHost host;
    HeadlessCommands commands;

    void SetUp() override {
        TwoDrives::SetUp();
        // A COMSPEC inherited from the caller's environment could hand the lines to another
        // interpreter. Tests about COMSPEC set it themselves.
        unsetenv("COMSPEC");
        host.Use();
        UseHost(Host{&host.terminal, &host.keyboard, &host.clock, &commands});
    }
    void TearDown() override {
        // The environment belongs to the process: a value set by one test would reach whatever
        // runs next, even when an ASSERT ended that test early.
        unsetenv("COMSPEC");
        TwoDrives::TearDown();
    }

    // The row without the blanks after its text.
    static std::string Line(int row) {
        std::string text = RowText(row);
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased and the result is empty.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    static void ExpectCursor(int row, int column) {
        EXPECT_EQ(TheScreen().row, row);
        EXPECT_EQ(TheScreen().column, column);
    }
};

TEST_F(Interpreter, ADriveChangeStaysInForceForTheProgramAndTheNextCommand) {
    std::filesystem::create_directories(d + "/work");
    // C: is still current here, so this moves only D:'s own directory. The drive change on the
    // next line is what enters it.
    ChangeDirectory("D:\\WORK");
    RunCommand("D:");
    EXPECT_EQ(CurrentDrive(), 'D');
    EXPECT_EQ(HostWorkingDirectoryNow(), d + "/work");
    RunCommand("CD > CD.DAT");
    EXPECT_EQ(ReadFile(d + "/work/CD.DAT"), "D:\\work\r\n");
    RunCommand("pwd > where.txt");
    // The host's pwd ends its line with a bare line feed, where the built-in CD above writes CR
    // LF.
    EXPECT_EQ(ReadFile(d + "/work/where.txt"), d + "/work\n");
    RunCommand("c:");
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_EQ(HostWorkingDirectoryNow(), c);
    EXPECT_TRUE(Line(1).empty());  // a drive change says nothing
    ExpectCursor(1, 1);
}

TEST_F(Interpreter, AnUnmappedDriveIsComplainedAbout) {
    RunCommand("Q:");
    EXPECT_EQ(Line(1), "Invalid drive specification");
    ExpectCursor(2, 1);
    EXPECT_EQ(CurrentDrive(), 'C');
}

TEST_F(Interpreter, AWordThatNamesNoProgramShowsTheShellsComplaint) {
    RunCommand("nosuchprogram_zq");
    // Shells word this complaint differently, so just the name and "not found" are required.
    EXPECT_NE(Line(1).find("nosuchprogram_zq"), std::string::npos) << Line(1);
    EXPECT_NE(Line(1).find("not found"), std::string::npos) << Line(1);
    ExpectCursor(2, 1);
}

TEST_F(Interpreter, HostCommandOutputGoesOnTheScreenThroughTheDosConsole) {
    MoveCursor(3, 5);
    RunCommand("printf abc");
    // Output starts at the cursor: abc fills columns 5 to 7 after four blanks, and the cursor
    // waits in column 8.
    EXPECT_EQ(RowText(3, 1, 8), "    abc ");
    ExpectCursor(3, 8);
    RunCommand("printf 'one\\ntwo\\r\\n'");  // line feeds become line ends, as the terminal makes them
    EXPECT_EQ(RowText(3, 8, 10), "one");
    EXPECT_EQ(Line(4), "two");
    ExpectCursor(5, 1);
    RunCommand("true");  // silent: the cursor stays
    RunCommand("exit 3");
    RunCommand("cat");   // reads nothing: its input is empty
    ExpectCursor(5, 1);
}

// Colours set by a command start from the program's and end with the command. 31 turns 14 (bright)
// on 1 into 12 on 1, as red is 4 and the brightness of 8 stays; 0 then gives 7 on 0. The program's
// 14 on 1 is in force again afterwards.
TEST_F(Interpreter, HostCommandColoursAreItsOwn) {
    SetColor(14, 1);
    RunCommand("printf '\\033[31mR\\033[0mG\\033]0;title\\007'");
    const ScreenModel& screen = TheScreen();
    EXPECT_EQ(screen.cells[0][0], (Cell{'R', Attribute{12, 1, false}}));
    EXPECT_EQ(screen.cells[0][1], (Cell{'G', Attribute{7, 0, false}}));
    EXPECT_EQ(screen.foreground, 14);
    EXPECT_EQ(screen.background, 1);
    EXPECT_EQ(host.terminal.written.find("title"), std::string::npos);
    RunCommand("printf X");
    // RG takes columns 1 and 2, the escape byte with ]0;title the nine columns 3 to 11, and the
    // bell draws nothing. X therefore lands in column 12, which is cells[0][11].
    EXPECT_EQ(RowText(1, 1, 12), "RG\x1b]0;titleX");  // an escape that is no ANSI.SYS sequence is drawn
    EXPECT_EQ(screen.cells[0][11].attribute, (Attribute{14, 1, false}));
}

TEST_F(Interpreter, CdPrintsTheCurrentDirectory) {
    std::filesystem::create_directories(c + "/Sub/deeper");
    std::filesystem::create_directories(d + "/there");
    struct Case {
        const char* line;
        const char* shown;  // the row CD leaves, or "" for none
        // C:'s directory after the line. Asking about D:, moving D: and a refused change all leave
        // it as it was.
        const char* directory;
    };
    // The rows run in order and build on each other: each starts in the directory the one before
    // left. Names are found without regard to case but shown as they are on disk, so "cd sub"
    // leads to C:\Sub.
    const Case cases[] = {
        {"CD", "C:\\", "C:\\"},
        {"cd sub", "", "C:\\Sub"},
        {"CD", "C:\\Sub", "C:\\Sub"},
        {"chdir DEEPER", "", "C:\\Sub\\deeper"},
        {"CD..", "", "C:\\Sub"},
        {"cd\\", "", "C:\\"},
        {"CD/sub/deeper", "", "C:\\Sub\\deeper"},
        {"CHDIR..", "", "C:\\Sub"},
        {"  cd   \"deeper\"  ", "", "C:\\Sub\\deeper"},
        {"CD D:\\THERE", "", "C:\\Sub\\deeper"},
        {"CD D:", "D:\\there", "C:\\Sub\\deeper"},
        {"CD \\missing", "Invalid directory", "C:\\Sub\\deeper"},
        {"CD Q:\\", "Invalid drive specification", "C:\\Sub\\deeper"},
        {"CD Q:", "Invalid drive specification", "C:\\Sub\\deeper"},
        {"CD 1:\\", "Invalid drive specification", "C:\\Sub\\deeper"},
    };
    for (const Case& test : cases) {
        ClearScreen();
        RunCommand(test.line);
        EXPECT_EQ(Line(1), test.shown) << test.line;
        // A silent CD leaves the cursor at the top. A printed row ends with a line end, which puts
        // it at row 2, column 1.
        ExpectCursor(std::string(test.shown).empty() ? 1 : 2, 1);
        EXPECT_EQ(DosText(DriveDirectory('C')), test.directory) << test.line;
        EXPECT_EQ(CurrentDrive(), 'C');
    }
    // "CD D:\THERE" moved D: while C: stayed the current drive.
    EXPECT_EQ(DosText(DriveDirectory('D')), "D:\\there");
}

// What start-up does: CD into CD.DAT, then its first field, which must be the directory exactly.
TEST_F(Interpreter, CdIntoAFileReadsBackExactly) {
    // Names that a field reader could split at a comma, trim at a blank or tab, or cut at a quote.
    for (const std::string name : {"work", "a,b", "trail ", "two  blanks", " lead", "tab\t", "x\"y"}) {
        std::filesystem::create_directories(c + "/" + name);
        // The leading backslash starts at the root. Without it the second name would be looked up
        // inside the first folder, where the previous pass left C:.
        ChangeDirectory("\\" + name);
        RunCommand("CD > CD.DAT");
        const std::string bytes = ReadFile(c + "/" + name + "/CD.DAT");
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        OpenTextFile("CD.DAT");
        EXPECT_EQ(ReadTextField(), "C:\\" + name) << testing::PrintToString(bytes);
        CloseFile();
    }
    EXPECT_EQ(ReadFile(c + "/work/CD.DAT"), "C:\\work\r\n");
    EXPECT_EQ(ReadFile(c + "/a,b/CD.DAT"), "\"C:\\a,b\"\r\n");
    EXPECT_TRUE(Line(1).empty());
}

TEST_F(Interpreter, Redirection) {
    std::filesystem::create_directories(c + "/folder");
    RunCommand("CD>one.txt");
    RunCommand("CD >> ONE.TXT");  // appended to the same file, found without regard to case
    EXPECT_EQ(ReadFile(c + "/one.txt"), "C:\\\r\nC:\\\r\n");
    RunCommand("CD > one.txt");
    EXPECT_EQ(ReadFile(c + "/one.txt"), "C:\\\r\n");
    // The screen is not cleared between the failures from here on, so each complaint takes the
    // next row, 1 to 4.
    RunCommand("cd > NODIR\\X.DAT");
    EXPECT_EQ(Line(1), "File creation error");
    RunCommand("CD >");
    EXPECT_EQ(Line(2), "File creation error");
    RunCommand("CD > FOLDER");
    EXPECT_EQ(Line(3), "File creation error");
    RunCommand("TYPE missing.txt > out.txt");  // complaints still go to the screen
    EXPECT_EQ(Line(4), "File not found - missing.txt");
    EXPECT_EQ(ReadFile(c + "/out.txt"), "");
}

TEST_F(Interpreter, RedirectionReplacesWhatTheFileHeld) {
    // The built-ins cut their output file when they end; the result is as if it
    // had been emptied first.
    WriteFile(c + "/long.txt", std::string(10000, 'x'));
    // The new text is 5 bytes long. Without the cut at the end, 9995 of the old x would follow it.
    RunCommand("CD > long.txt");
    EXPECT_EQ(ReadFile(c + "/long.txt"), "C:\\\r\n");
    WriteFile(c + "/self.txt", "some text");
    // Source and target are one file. Emptied first, it has nothing left to type, so none of its 9
    // bytes may survive.
    RunCommand("TYPE self.txt > self.txt");
    EXPECT_EQ(ReadFile(c + "/self.txt"), "");
    WriteFile(c + "/a.txt", "AAAA");
    WriteFile(c + "/b.txt", "bbbbbbbb");
    // Four bytes go over eight: a missing cut would leave AAAAbbbb.
    RunCommand("TYPE a.txt > b.txt");
    EXPECT_EQ(ReadFile(c + "/b.txt"), "AAAA");
    RunCommand("CLS > b.txt");
    // Redirected, CLS sends its clear-screen sequence to the file like any other output.
    EXPECT_EQ(ReadFile(c + "/b.txt"), "\x1b[2J");
    WriteFile(c + "/c.txt", "cccc");
    RunCommand("COMMAND /C TYPE c.txt > c.txt");
    EXPECT_EQ(ReadFile(c + "/c.txt"), "");
}

TEST_F(Interpreter, TypeShowsAPictureUpToTheFirstCtrlZ) {
    WriteFile(c + "/zelmenu1.ans", Picture() + SauceTail());
    SetColor(14, 1);
    MoveCursor(20, 40);
    RunCommand("TYPE ZELMENU1.ANS");
    const std::vector<std::string> expected = PictureRows();
    for (int row = 1; row <= SCREEN_ROWS; ++row) EXPECT_EQ(RowText(row), expected[row - 1]) << "row " << row;
    ExpectCursor(21, 2);
    EXPECT_EQ(TheScreen().foreground, 14);
    EXPECT_EQ(TheScreen().background, 1);
    RunCommand("TYPE ZELMENU1.ANS > COPY.ANS");
    // The copy ends where the display ended: the tail is held back from a file as well as from the
    // screen.
    EXPECT_EQ(ReadFile(c + "/COPY.ANS"), Picture());
}

// The pictures the tests hold, and random ones: every kind of byte a picture
// may have, the tail TYPE hides included.
std::vector<std::string> PicturesToType() {
    std::vector<std::string> pictures = {Picture() + SauceTail(), Picture(), ""};
    // The demo's picture, beside the sources of this test.
    const std::filesystem::path demo = std::filesystem::path(__FILE__).parent_path() / "../../../demo/ZELMENU1.ANS";
    // EXPECT, because a failing ASSERT returns without a value and does not compile in a function
    // that returns one.
    EXPECT_TRUE(std::filesystem::exists(demo)) << demo;
    pictures.push_back(ReadFile(demo));
    // The fixed seed makes a failing picture come up again on the next run.
    std::mt19937 random(5);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int n = 0; n < 12; ++n) {
        std::string picture;
        for (int piece = pick(0, 200); piece > 0; --piece) {
            switch (pick(0, 4)) {
            case 0: picture += "\x1b[" + std::to_string(pick(0, 47)) + ";" + std::to_string(pick(30, 47)) + "m"; break;
            // Row 26 and column 81 are one past a 25 by 80 screen, so positions outside it come up
            // too.
            case 1: picture += "\x1b[" + std::to_string(pick(1, 26)) + ";" + std::to_string(pick(1, 81)) + "H"; break;
            case 2: picture += std::string(1, "\r\n\t\b\a"[pick(0, 4)]); break;
            case 3: picture += "\x1b[" + std::string(1, "ABCDJKsu"[pick(0, 7)]); break;
            default:
                // Bytes from 32 up hold no escape and no Ctrl+Z, so text cannot start a sequence
                // or end the picture early. Runs of up to 100 are longer than a row and can wrap.
                for (int k = pick(1, 100); k > 0; --k) picture += static_cast<char>(pick(32, 255));
                break;
            }
        }
        // About one picture in three gets the tail.
        if (pick(0, 2) == 0) picture += SauceTail();
        pictures.push_back(picture);
    }
    return pictures;
}

// A screen to type onto: random cells, cursor, colours and change marks.
ScreenModel RandomScreen(std::mt19937& random) {
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    ScreenModel screen;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column) {
            screen.cells[row][column] = Cell{static_cast<uint8_t>(pick(0, 255)),
                                             Attribute{static_cast<uint8_t>(pick(0, 15)), static_cast<uint8_t>(pick(0, 7)), pick(0, 1) == 1}};
            screen.touched[row][column] = pick(0, 1) == 1;
        }
    screen.row = pick(1, SCREEN_ROWS);
    screen.column = pick(1, SCREEN_COLUMNS);
    // Being past the end makes sense just in the last column. Elsewhere the flag stays false and
    // no random number is drawn for it.
    screen.pastEnd = screen.column == SCREEN_COLUMNS && pick(0, 1) == 1;
    screen.foreground = pick(0, 31);
    screen.background = pick(0, 15);
    screen.clearedSinceFlush = pick(0, 1) == 1;
    screen.scrollsSinceFlush = pick(0, 3);
    screen.beepsSinceFlush = pick(0, 1);
    return screen;
}

// The screen typing the picture onto `start` gives, the file read as it is.
ScreenModel TypedOnto(const ScreenModel& start) {
    // Without this the result could come from the remembered file instead of a real typing, and
    // the tests would compare the shortcut with itself. The command below leaves the file
    // remembered together with `start`.
    ForgetTypedFile();
    TheScreen() = start;
    RunCommand("TYPE ZELMENU1.ANS");
    return TheScreen();
}

TEST_F(Interpreter, TheSameFileOntoTheSameScreenIsNotReadAgainAndGivesWhatTypingGives) {
    std::mt19937 random(11);
    for (const std::string& picture : PicturesToType()) {
        SCOPED_TRACE(testing::PrintToString(picture.substr(0, 60)));
        WriteFile(c + "/ZELMENU1.ANS", picture);
        const ScreenModel start = RandomScreen(random);
        const ScreenModel typed = TypedOnto(start);
        // Typing has changed the screen. The remembered result applies only onto the same one, so
        // it is put back before the command is repeated.
        TheScreen() = start;
        EXPECT_EQ(ReadCallsOf([] { RunCommand("TYPE ZELMENU1.ANS"); }), 0) << "the file was read again";
        EXPECT_TRUE(TheScreen() == typed) << "a screen other than typing gives";
        // Onto another screen it is typed again: a cell changed; the cursor one
        // row on, unless the file puts the cursor somewhere before it draws.
        const std::string first = picture.substr(0, picture.find('\x1a'));
        // When no text comes before the Ctrl+Z, nothing is drawn and the cursor's row cannot
        // matter.
        const bool drawsFromTheCursor = !first.empty() && !PlacesCursorBeforeUse(first);
        ScreenModel changedCell = start;
        // Flipping the lowest bit is sure to give another character. PutCell counts from 1 and
        // cells from 0, so 13, 13 is cells[12][12].
        PutCell(changedCell, 13, 13, changedCell.cells[12][12].character ^ 1, changedCell.cells[12][12].attribute);
        ScreenModel cursorOn = start;
        // Moves one row down and wraps: row 7 becomes 8, and the last row becomes 1, so the row
        // differs whatever it was.
        cursorOn.row = cursorOn.row % SCREEN_ROWS + 1;
        for (const auto& [other, readAgain] : {std::pair{changedCell, true}, std::pair{cursorOn, drawsFromTheCursor}}) {
            // The pass before ended by typing onto its own `other`, so what is remembered must be
            // set back to `start` first.
            TypedOnto(start);
            TheScreen() = other;
            // How many reads a file takes depends on its size, so the check is whether there was
            // one.
            EXPECT_EQ(ReadCallsOf([] { RunCommand("TYPE ZELMENU1.ANS"); }) >= 1, readAgain);
            const ScreenModel onOther = TheScreen();
            // onOther is a copy taken beforehand, because TypedOnto overwrites the screen.
            EXPECT_TRUE(onOther == TypedOnto(other));
        }
    }
}

TEST_F(Interpreter, AFileChangedInAnyWayIsReadAgain) {
    const std::string path = c + "/ZELMENU1.ANS";
    const std::string first = E + "2J" + E + "5;5Hfirst";
    const std::string second = E + "2J" + E + "5;5Hother";  // the same size
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"new bytes, a new modification time", [&] {
             WriteFile(path, second);
             // Two writes in quick succession may get the same time. Setting a fixed old one makes
             // sure it differs, and UTIME_OMIT leaves the access time alone.
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             utimensat(AT_FDCWD, path.c_str(), times, 0);
         }},
        {"another file in its place, the same size and time", [&] {
             struct stat old;
             stat(path.c_str(), &old);
             WriteFile(path + ".new", second);
             // The new file takes over the old one's modification time, and its size is equal too,
             // so comparing those two cannot tell the files apart.
             const timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
             utimensat(AT_FDCWD, (path + ".new").c_str(), times, 0);
             std::filesystem::rename(path + ".new", path);
         }},
        {"longer", [&] { WriteFile(path, second + "!"); }},
    };
    // In this loop c is the case and hides the fixture's folder of that name; the changes reach
    // the file through path.
    for (const auto& c : cases) {
        WriteFile(path, first);
        ForgetTypedFile();
        ClearScreen(TheScreen());
        const ScreenModel start = TheScreen();
        RunCommand("TYPE ZELMENU1.ANS");
        EXPECT_EQ(RowText(5).substr(4, 5), "first") << c.what;
        c.change();
        // With the same screen as the first time, a changed file is the one reason left to read
        // again.
        TheScreen() = start;
        RunCommand("TYPE ZELMENU1.ANS");
        EXPECT_EQ(RowText(5).substr(4, 5), "other") << c.what;
    }
}

TEST_F(Interpreter, TypeComplaints) {
    std::filesystem::create_directories(c + "/folder");
    struct Case {
        const char* line;
        const char* complaint;
    };
    // A name with control bytes is shown in shell quoting: plain stretches stand in '...', the
    // others in $'...' with the escape byte as \033.
    const Case cases[] = {
        {"TYPE ZELMENU1.ANS", "File not found - ZELMENU1.ANS"},
        {"type \\nodir\\pic.ans", "File not found - \\nodir\\pic.ans"},
        // What the console would obey in a name is shown, not obeyed.
        {"TYPE A\x1b[2JB\b\bC", "File not found - 'A'$'\\033''[2JB'$'\\b\\b''C'"},
        {"TYPE", "Required parameter missing"},
        {"TYPE   ", "Required parameter missing"},
        {"TYPE FOLDER", "Access denied"},
        {"TYPE Q:X.ANS", "Invalid drive specification"},
        // No regular file, so nothing that could keep TYPE from ending: a FIFO
        // without a writer (the open does not wait for one), a device.
        {"TYPE PIPE", "Access denied"},
        {"TYPE ZERO", "Access denied"},
    };
    ASSERT_EQ(mkfifo((c + "/pipe").c_str(), 0666), 0);
    // A device that yields zeros without end, so typing it would not finish.
    std::filesystem::create_symlink("/dev/zero", c + "/zero");
    alarm(60);  // the old TYPE waited for ever on the FIFO
    for (const Case& test : cases) {
        ClearScreen();
        RunCommand(test.line);
        EXPECT_EQ(Line(1), test.complaint) << test.line;
        ExpectCursor(2, 1);
    }
    // A pending alarm would end the process in the middle of a later test.
    alarm(0);
}

TEST_F(Interpreter, CtrlCStopsTypeAndTheSessionGoesOn) {
    // 256 MB that read as zeros and never hit a Ctrl+Z: the Ctrl+C typed after
    // the line stops it after its first part; the next line is run as usual.
    WriteFile(c + "/big.dat", "");
    std::filesystem::resize_file(c + "/big.dat", 256u << 20);
    // The literal is split after \x03 because a hex escape takes all hex digits that follow: C and
    // D would become part of the number.
    host.keyboard.Type("TYPE BIG.DAT\r\x03" "CD\rEXIT\r");
    RunCommand("");
    int breakRow = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
        const std::string line = Line(row);
        // The size check keeps size() - 2 from wrapping on a short row. The search is needed
        // because the row where TYPE stops depends on how much it had shown.
        if (line.size() >= 2 && line.substr(line.size() - 2) == "^C") breakRow = row;
    }
    ASSERT_NE(breakRow, 0) << "^C where TYPE stopped";
    EXPECT_EQ(Line(breakRow + 1), "C:\\>CD");
    EXPECT_EQ(Line(breakRow + 2), "C:\\");
    EXPECT_EQ(Line(breakRow + 3), "C:\\>EXIT");
    EXPECT_TRUE(host.keyboard.Finished());
}

TEST_F(Interpreter, RedirectionNeverWritesThroughASymlink) {
    // The link gets a new file of its own; what it led to stays as it was.
    WriteFile(c + "/notes.txt", "my notes\n");
    std::filesystem::create_symlink("notes.txt", c + "/CD.DAT");
    std::filesystem::create_symlink(c + "/nowhere/X", c + "/dangling");
    std::filesystem::create_symlink("/dev/full", c + "/full");
    // A link to a file, one into a folder that does not exist and one to a device that refuses
    // writes as full. Following either of the last two would fail, so a clean result means the
    // link itself was replaced.
    for (const char* name : {"CD.DAT", "dangling", "full"}) {
        SCOPED_TRACE(name);
        RunCommand(std::string("CD > ") + name);
        EXPECT_EQ(OutputFailure(), std::nullopt);
        EXPECT_FALSE(std::filesystem::is_symlink(c + "/" + name));
        EXPECT_EQ(ReadFile(c + "/" + name), "C:\\\r\n");
    }
    EXPECT_EQ(ReadFile(c + "/notes.txt"), "my notes\n");
    EXPECT_FALSE(std::filesystem::exists(c + "/nowhere"));
    // Appending follows the link, as it always did.
    std::filesystem::create_symlink("notes.txt", c + "/more");
    RunCommand("CD >> more");
    EXPECT_EQ(ReadFile(c + "/notes.txt"), "my notes\nC:\\\r\n");
    int names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(c)) ++names;
    // The five are notes.txt, CD.DAT, dangling, full and more. A temporary file left behind would
    // be a sixth.
    EXPECT_EQ(names, 5) << "nothing left beside the links";
}

TEST_F(Interpreter, AnOutputFileThatCannotBeWrittenSaysWhy) {
    ASSERT_EQ(mkfifo((c + "/pipe").c_str(), 0666), 0);
    alarm(60);  // the old redirection waited for ever for a reader
    RunCommand("CD > PIPE");
    alarm(0);
    EXPECT_EQ(Line(1), "File creation error");
    // The screen shows the same words for each cause; OutputFailure tells them apart.
    EXPECT_EQ(OutputFailure(), FailureKind::PathFileAccessError);
    RunCommand("CD > NODIR\\X.DAT");
    EXPECT_EQ(OutputFailure(), FailureKind::FileNotFound);
    // The failure belongs to the last command alone, so one without redirection clears it.
    RunCommand("CD");
    EXPECT_EQ(OutputFailure(), std::nullopt);
    RunCommand("CD > ok.txt");
    EXPECT_EQ(OutputFailure(), std::nullopt);
}

// One process runs the program again and again (tests, the fuzz target): a
// reset leaves nothing of the last run in the DOS machine.
TEST_F(Interpreter, ResetSystemLeavesNothingOfTheLastRun) {
    std::filesystem::create_directories(d + "/work");
    WriteFile(c + "/MENU.DAT", "");
    RunCommand("D:");
    ChangeDirectory("D:\\WORK");
    RunCommand("CD > NODIR\\X.DAT");
    // By now there is something of each kind to lose: another current drive, a changed directory,
    // a recorded output failure and an open file.
    OpenRecordFile("C:\\MENU.DAT", 10);
    ASSERT_EQ(OutputFailure(), FailureKind::FileNotFound);
    ResetSystem();
    EXPECT_EQ(OpenFileKind(), OpenFile::None);
    EXPECT_EQ(OutputFailure(), std::nullopt);
    EXPECT_EQ(CurrentDrive(), 'C');
    EXPECT_FALSE(DriveMapped('D'));
    // After a reset C: starts at the host's root, so its directory is the host's with the slashes
    // turned: /tmp/x reads as C:\tmp\x.
    std::string start = "C:" + HostWorkingDirectoryNow();
    std::replace(start.begin(), start.end(), '/', '\\');
    EXPECT_EQ(DosText(DriveDirectory('C')), start);
}

TEST_F(Interpreter, ClsClearsInTheCurrentColours) {
    WriteText("something");
    SetColor(14, 1);
    RunCommand("cls");
    EXPECT_TRUE(Line(1).empty());
    // The last cell of the screen, row 25 and column 80: the clear reached the corner.
    EXPECT_EQ(TheScreen().cells[24][79].attribute, (Attribute{14, 1, false}));
    ExpectCursor(1, 1);
}

TEST_F(Interpreter, CommandLinesOver124CharactersFail) {
    // "printf " is 7 characters, so 118 more make 125 and fail, while the 117 below make exactly
    // 124 and run.
    EXPECT_EQ(FailureOf([] { RunCommand("printf " + std::string(118, 'a')); }), FailureKind::IllegalFunctionCall);
    EXPECT_TRUE(Line(1).empty());
    RunCommand("printf " + std::string(117, 'a'));
    EXPECT_EQ(RowText(1, 1, 3), "aaa");
}

TEST_F(Interpreter, TheEmptyLineOpensASessionUntilExit) {
    std::filesystem::create_directories(c + "/sub");
    // The cursor is in the middle of a row, so the session begins on the next one: row 5 stays
    // blank and the first prompt is on row 6.
    MoveCursor(5, 10);
    host.keyboard.Type("cd sub\rprintf hi\rQ:\rCD\rEXIT\r");
    RunCommand("");
    EXPECT_EQ(Line(5), "");
    EXPECT_EQ(Line(6), "C:\\>cd sub");
    EXPECT_EQ(Line(7), "C:\\sub>printf hi");
    EXPECT_EQ(Line(8), "hi");
    EXPECT_EQ(Line(9), "C:\\sub>Q:");  // the prompt comes on a new line after "hi"
    EXPECT_EQ(Line(10), "Invalid drive specification");
    EXPECT_EQ(Line(11), "C:\\sub>CD");
    EXPECT_EQ(Line(12), "C:\\sub");
    EXPECT_EQ(Line(13), "C:\\sub>EXIT");
    ExpectCursor(14, 1);
    EXPECT_TRUE(host.keyboard.Finished());
    EXPECT_EQ(DosText(DriveDirectory('C')), "C:\\sub");  // the session's change stays
}

TEST_F(Interpreter, CommandOpensANestedSession) {
    host.keyboard.Type("command\rD:\rexit\rEXIT\r");
    RunCommand("COMMAND");
    EXPECT_EQ(Line(1), "C:\\>command");
    EXPECT_EQ(Line(2), "C:\\>D:");
    EXPECT_EQ(Line(3), "D:\\>exit");
    EXPECT_EQ(Line(4), "D:\\>EXIT");
    EXPECT_TRUE(host.keyboard.Finished());
    EXPECT_EQ(CurrentDrive(), 'D');
    // The interpreter is known by the last part of the path, after either kind of slash and in any
    // case.
    for (const char* line : {"command.com", "C:\\DOS\\COMMAND.COM", "/bin/Command.Com"}) {
        ClearScreen();
        host.keyboard.Type("exit\r");
        RunCommand(line);
        EXPECT_EQ(Line(1), "D:\\>exit") << line;
        EXPECT_TRUE(host.keyboard.Finished()) << line;
    }
    ClearScreen();
    RunCommand("COMMAND /C CD");  // runs the line and returns
    EXPECT_EQ(Line(1), "D:\\");
    RunCommand("EXIT");  // outside a session: nothing
    ExpectCursor(2, 1);
}

TEST_F(Interpreter, ComspecNamingCommandComIsTheBuiltInInterpreter) {
    for (const char* comspec : {"C:\\COMMAND.COM", "command.com", "/usr/lib/COMMAND.COM", ""}) {
        setenv("COMSPEC", comspec, 1);
        RunCommand("D:");
        // A separate process could not change this program's drive, so the change shows that the
        // built-in ran.
        EXPECT_EQ(CurrentDrive(), 'D') << comspec;
        RunCommand("C:");
    }
}

TEST_F(Interpreter, ComspecNamingAnotherProgramStartsItWithSlashC) {
    // The script prints its argument count and the first two arguments, each set off by bars.
    WriteFile(c + "/outer.sh", "#!/bin/sh\nprintf '[%s|%s|%s]' \"$#\" \"$1\" \"$2\"\n");
    std::filesystem::permissions(c + "/outer.sh", std::filesystem::perms::owner_all);
    setenv("COMSPEC", "C:\\OUTER.SH", 1);
    // The whole line arrives as one argument, so && and the lone quote reach the script untouched
    // and the count is 2.
    RunCommand("D: && it's");
    EXPECT_EQ(Line(1), "[2|/C|D: && it's]");
    EXPECT_EQ(CurrentDrive(), 'C');  // an outside interpreter's changes cannot flow back
    ClearScreen();
    // An empty line starts the program with no arguments, not even /C, so that it can open a
    // session of its own.
    RunCommand("");
    EXPECT_EQ(Line(1), "[0||]");
}

TEST_F(Interpreter, ComspecNamingAMissingProgramFails) {
    WriteFile(c + "/plain.txt", "not a program");
    // A missing folder, a name not found on the path, a file that is no program and an unmapped
    // drive. All raise the same failure, for a command and for a session alike.
    for (const char* comspec : {"C:\\NOWHERE\\SHELL.EXE", "no_such_shell_zq", "C:\\PLAIN.TXT", "Q:\\X"}) {
        setenv("COMSPEC", comspec, 1);
        EXPECT_EQ(FailureOf([] { RunCommand("CD"); }), FailureKind::IllegalFunctionCall) << comspec;
        EXPECT_EQ(FailureOf([] { RunCommand(""); }), FailureKind::IllegalFunctionCall) << comspec;
    }
    EXPECT_TRUE(Line(1).empty());
}

TEST_F(Interpreter, ComspecFoundOnThePath) {
    setenv("COMSPEC", "sh", 1);
    RunCommand("printf viash");
    // sh takes /C for a script it cannot open: its complaint, and no failure.
    EXPECT_NE(Line(1).find("/C"), std::string::npos) << Line(1);
}

}  // namespace
