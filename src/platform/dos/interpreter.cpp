#include "platform/dos/interpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "platform/dos/command_parsing.h"
#include "platform/dos/dos_console_driver.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_files.h"
#include "platform/dos/quoted_names.h"
#include "platform/failure.h"
#include "platform/host.h"
#include "platform/host_errors.h"
#include "platform/retry.h"
#include "platform/write_all.h"
#include "platform/terminal/command_cursor.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/line_editor.h"
#include "platform/terminal/screen_model.h"

namespace {

const std::string LINE_END = "\r\n";
const std::string INVALID_DRIVE = "Invalid drive specification";
const std::string INVALID_DIRECTORY = "Invalid directory";
const std::string FILE_NOT_FOUND = "File not found - ";
const std::string PARAMETER_MISSING = "Required parameter missing";
const std::string ACCESS_DENIED = "Access denied";
const std::string FILE_CREATION_ERROR = "File creation error";
const std::string BREAK_ECHO = "^C";
const std::string CLEAR_SEQUENCE = "\x1b[2J";  // what CLS writes into a file
constexpr char CTRL_Z = '\x1a';
constexpr size_t TYPE_CHUNK = 65536;

enum class Outcome { Done, Exit };

// Where a built-in's output goes: the screen through the DOS console driver
// (started only when something is written, so a silent command leaves the
// cursor alone), or a file.
struct Output {
    int file = -1;
    // Cut to what was written when the command ends, instead of emptied when
    // opened: truncating a file that has blocks costs the file system up to half
    // a millisecond, and every start of the menu replaces CD.DAT so.
    bool cutAtClose = false;
    // A symlink is never written through: the output goes to a new file beside
    // it, which takes the link's name when the command ends.
    std::string temporary;
    std::string replaced;
    int error = 0;  // the first write that failed; nothing is written after it
    std::optional<DosConsole> console;
};

struct InterpreterState {
    // Why the last redirected built-in's output file could not be written whole.
    std::optional<FailureKind> outputFailure;
    unsigned temporaryCount = 0;  // names the files beside symlinks apart
    bool entryCommand = false;    // the line is an entry's command, run from the list
    bool pauseFollows = false;    // and it opens no interactive session
    int sessions = 0;             // interactive sessions open within the line
    bool failed = false;          // a host command's status was not 0, or a built-in complained
};

InterpreterState interpreter;

// The last file typed to the screen whole, and the screen before and after:
// the background picture is typed at every return from an entry, and its
// file and the screen it starts from are mostly the same as last time.
// Same device, inode, size and modification time count as the same file.
struct TypedFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool checksBreak = false;  // the typing looked for Ctrl+C between reads
    // It drew something, and its first bytes put the cursor somewhere first:
    // where it stood before makes then no difference.
    bool said = false;
    bool placesCursorFirst = false;
    ScreenModel before;
    ScreenModel after;
};

std::optional<TypedFile> typed;

bool SameFile(const TypedFile& file, const struct stat& info) {
    return file.device == info.st_dev && file.inode == info.st_ino && file.size == info.st_size &&
           file.modified.tv_sec == info.st_mtim.tv_sec && file.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// The screen the file starts on is the one it started on last time; where
// the cursor stands counts only for a file that draws from there.
bool StartsAsBefore(const TypedFile& file) {
    ScreenModel& screen = TheScreen();
    if (file.said && !file.placesCursorFirst) {
        ReadCursorBack();
        return screen == file.before;
    }
    const int row = screen.row, column = screen.column;
    screen.row = file.before.row;
    screen.column = file.before.column;
    const bool same = screen == file.before;
    screen.row = row;
    screen.column = column;
    return same;
}

void Say(Output& output, std::string_view bytes) {
    if (output.file >= 0) {
        // A redirected answer that does not fit on the disk is lost, as on DOS.
        if (output.error == 0) output.error = WriteAll(output.file, bytes);
        return;
    }
    if (!output.console) {
        // After a host command its cursor is read back only for output that starts there.
        if (PlacesCursorBeforeUse(bytes)) {
            CursorPlacedAnew();
        } else {
            ReadCursorBack();
        }
        output.console = StartDosConsole(TheScreen());
    }
    DosConsoleWrite(*output.console, bytes);
}

// Complaints always go to the screen, as DOS writes them to its error output.
void Complain(const std::string& complaint) {
    interpreter.failed = true;
    Output screen;
    Say(screen, complaint + LINE_END);
}

bool IsSymlink(const std::string& hostPath) {
    struct stat info;
    return lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A new file in the link's folder, for the output that will take the link's name.
int OpenBeside(const std::string& link, Output& output) {
    const size_t slash = link.rfind('/');
    const std::string folder = link.substr(0, slash + 1);
    const std::string name = link.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary =
            folder + "." + name + "." + std::to_string(getpid()) + "." + std::to_string(++interpreter.temporaryCount);
        const int file = OpenWithoutBlocking(temporary, O_WRONLY | O_CREAT | O_EXCL);
        if (file >= 0) {
            output.temporary = temporary;
            output.replaced = link;
            return file;
        }
        if (errno != EEXIST) return file;
    }
    return -1;
}

// lazyCut: the command reads no file but its source (CD, CLS, TYPE), so the
// output file may be cut at the end rather than emptied at once. The open
// cannot block (a FIFO without a reader is refused); 0, or why it failed.
int OpenRedirection(const Redirection& redirection, Output& output, bool lazyCut) {
    if (redirection.target.empty() && !redirection.missingTarget) return 0;
    const std::optional<DosPath> path = ResolvePath(redirection.target);
    if (redirection.missingTarget || !path || path->names.empty()) return ENOENT;
    const std::string hostPath = HostPath(*path);
    output.cutAtClose = !redirection.append && lazyCut;
    const int flags = O_WRONLY | O_CREAT | (redirection.append ? O_APPEND : O_NOFOLLOW) |
                      (redirection.append || output.cutAtClose ? 0 : O_TRUNC);
    output.file = OpenWithoutBlocking(hostPath, flags);
    if (output.file < 0 && errno == ELOOP && !redirection.append && IsSymlink(hostPath)) {
        output.cutAtClose = false;
        output.file = OpenBeside(hostPath, output);
    }
    if (output.file < 0) return errno != 0 ? errno : EEXIST;
    BlockAgain(output.file);
    return 0;
}

void CutAtPosition(int file) {
    const off_t end = lseek(file, 0, SEEK_CUR);
    if (end >= 0) RetryOnInterrupt([&] { return ftruncate(file, end); });
}

// The file cut and closed, the new file put in the link's place; what went
// wrong on the way is kept for OutputFailure.
void CloseOutput(Output& output) {
    if (output.file < 0) return;
    if (output.cutAtClose) CutAtPosition(output.file);
    if (close(output.file) != 0 && output.error == 0) output.error = errno;
    output.file = -1;
    if (!output.temporary.empty()) {
        if (output.error == 0 && rename(output.temporary.c_str(), output.replaced.c_str()) != 0) output.error = errno;
        if (output.error != 0) unlink(output.temporary.c_str());
    }
    if (output.error != 0) interpreter.outputFailure = HostFailure(HostCall::CommandOutput, output.error);
}

// TYPE X > X: the output was emptied before TYPE read it, as with a cut at once.
void EmptyIfSameFile(int source, Output& output) {
    struct stat in, out;
    if (output.cutAtClose && fstat(source, &in) == 0 && fstat(output.file, &out) == 0 &&
        in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
        CutAtPosition(output.file);
    }
}

std::string CdText() { return CdQuoted(CurrentDirectory()); }

void ChangeDrive(const std::string& text) {
    if (!DriveMapped(text[0])) {
        Complain(INVALID_DRIVE);
        return;
    }
    SelectDrive(text[0]);
}

void Cd(const std::string& path, Output& output) {
    if (path.empty()) {
        Say(output, CdText() + LINE_END);
        return;
    }
    if (HasDrivePrefix(path) && !DriveMapped(path[0])) {
        Complain(INVALID_DRIVE);
        return;
    }
    if (IsDriveOnly(path)) {
        Say(output, DosText(DriveDirectory(path[0])) + LINE_END);
        return;
    }
    const std::optional<DosPath> directory = ResolvePath(path);
    const std::string hostPath = directory ? HostPath(*directory) : "";
    if (!directory || !IsFolder(hostPath) || access(hostPath.c_str(), X_OK) != 0 || SetDriveDirectory(*directory) != 0)
        Complain(INVALID_DIRECTORY);
}

void Type(const std::string& name, Output& output) {
    if (name.empty()) {
        Complain(PARAMETER_MISSING);
        return;
    }
    if (HasDrivePrefix(name) && !DriveMapped(name[0])) {
        Complain(INVALID_DRIVE);
        return;
    }
    const std::optional<DosPath> path = ResolvePath(name);
    int file = -1;
    int error = ENOENT;
    if (path && !path->names.empty()) {
        file = OpenWithoutBlocking(HostPath(*path), O_RDONLY);
        error = errno;
    }
    if (file < 0) {
        // Whatever is there but cannot be opened (a socket, say) is refused.
        const bool missing = error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
        Complain(missing ? FILE_NOT_FOUND + ShellQuoted(name, HighBytes::Printable, Quotes::WhenUnprintable)
                         : ACCESS_DENIED);
        return;
    }
    if (!IsRegularFile(file)) {
        close(file);
        Complain(ACCESS_DENIED);
        return;
    }
    BlockAgain(file);
    EmptyIfSameFile(file, output);
    struct stat info;
    const bool toScreen = output.file < 0 && fstat(file, &info) == 0;
    // The same file onto the same screen: the screen it gave last time. Its
    // checks for Ctrl+C would all have come at once: one stands for them.
    bool breakTaken = false;
    if (toScreen && typed && SameFile(*typed, info) && StartsAsBefore(*typed)) {
        breakTaken = typed->checksBreak && TakeBreakKey();
        if (!breakTaken) {
            // A file that drew nothing changed nothing, its cursor neither.
            if (typed->said) {
                TheScreen() = typed->after;
                CursorPlacedAnew();
            }
            close(file);
            return;
        }
    }
    // Kept in place, not on the stack: the two screens are 20 KB.
    if (toScreen) {
        if (!typed) typed.emplace();
        typed->before = TheScreen();
    }
    // Up to the first Ctrl+Z, so that a picture's SAUCE record is not shown.
    // Ctrl+C between the chunks stops it, as Ctrl+Break does on DOS.
    std::string chunk(TYPE_CHUNK, '\0');
    bool checksBreak = false;
    bool said = false;
    bool placesCursorFirst = false;
    for (bool first = true;; first = false) {
        if (!first) checksBreak = true;
        if (!first && (breakTaken || TakeBreakKey())) {
            Complain(BREAK_ECHO);
            typed.reset();
            close(file);
            return;
        }
        const ssize_t count = RetryOnInterrupt([&] { return read(file, chunk.data(), chunk.size()); });
        if (count < 0) {
            typed.reset();
            close(file);
            return;
        }
        if (count == 0) break;
        const std::string_view bytes(chunk.data(), static_cast<size_t>(count));
        const size_t end = bytes.find(CTRL_Z);
        if (!said && end != 0) {
            said = true;
            placesCursorFirst = PlacesCursorBeforeUse(bytes.substr(0, end));
        }
        Say(output, bytes.substr(0, end));
        if (end != std::string_view::npos) break;
    }
    close(file);
    if (toScreen) {
        typed->said = said;
        typed->placesCursorFirst = placesCursorFirst;
        typed->device = info.st_dev;
        typed->inode = info.st_ino;
        typed->size = info.st_size;
        typed->modified = info.st_mtim;
        typed->checksBreak = checksBreak;
        typed->after = TheScreen();
    }
}

void Cls(Output& output) {
    if (output.file >= 0) {
        Say(output, CLEAR_SEQUENCE);
        return;
    }
    ClearScreen();
}

Outcome Interpret(const std::string& line) {
    const ParsedCommand command = ParseCommand(line);
    switch (command.kind) {
    case CommandKind::Empty: return Outcome::Done;
    case CommandKind::DriveChange: ChangeDrive(command.argument); return Outcome::Done;
    case CommandKind::HostCommand: PassToHostCommands(command.argument); return Outcome::Done;
    case CommandKind::Exit: return Outcome::Exit;
    default: break;
    }
    Output output;
    const bool lazyCut =
        command.kind == CommandKind::Cd || command.kind == CommandKind::Type || command.kind == CommandKind::Cls;
    const int openError = OpenRedirection(command.redirection, output, lazyCut);
    if (openError != 0) {
        interpreter.outputFailure = HostFailure(HostCall::CommandOutput, openError);
        Complain(FILE_CREATION_ERROR);
        return Outcome::Done;
    }
    switch (command.kind) {
    case CommandKind::Cd: Cd(command.argument, output); break;
    case CommandKind::Type: Type(command.argument, output); break;
    case CommandKind::Cls: Cls(output); break;
    case CommandKind::OneCommand: InterpretCommand(command.argument); break;
    default: RunInteractiveSession(); break;
    }
    CloseOutput(output);
    return Outcome::Done;
}

}  // namespace

// With no command runner there is nothing to run it.
void PassToHostCommands(const std::string& line) {
    CommandHost* commands = CurrentHost().commands;
    if (commands == nullptr) FailToStart(FailureKind::IllegalFunctionCall);
    const bool fromList = interpreter.entryCommand && interpreter.sessions == 0;
    const CommandEnd end =
        commands->RunHostCommand(line, fromList ? CommandScreen::WholeTerminal : CommandScreen::ConsoleRows);
    if (end.startError != 0) FailToStart(HostFailure(HostCall::StartCommand, end.startError));
    if (end.status != 0) interpreter.failed = true;
}

void BeginEntryCommand(const std::string& line) {
    interpreter.entryCommand = true;
    interpreter.pauseFollows = !line.empty() && ParseCommand(line).kind != CommandKind::Session;
}

void EndEntryCommand() {
    if (interpreter.pauseFollows) PauseAfterCommand(interpreter.failed);
}

void FailToStart(FailureKind kind) {
    if (interpreter.pauseFollows && interpreter.sessions == 0) PauseAfterCommand(true);
    Fail(kind);
}

void InterpretCommand(const std::string& line) { Interpret(line); }

std::optional<FailureKind> OutputFailure() { return interpreter.outputFailure; }

void ResetInterpreter() { interpreter = {}; }

void ForgetTypedFile() { typed.reset(); }

// What runs from the session's prompt keeps the console's rows. A failure
// on the way abandons the line, and the next one starts afresh.
void RunInteractiveSession() {
    ++interpreter.sessions;
    for (;;) {
        ReadCursorBack();  // the prompt goes where a command's output ended
        ScreenModel& screen = TheScreen();
        // Row 25 never scrolls: a prompt there would stay behind while the
        // lines after it scroll up past it.
        if (screen.pastEnd || screen.column != 1 || screen.row > SCROLL_ROWS) LineEnd(screen);
        const std::string line = ReadLine(CurrentDirectory() + ">");
        if (Interpret(line) == Outcome::Exit) break;
    }
    --interpreter.sessions;
}
