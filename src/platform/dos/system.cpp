#include "platform/dos/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "platform/dos/command_parsing.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/interpreter.h"
#include "platform/failure.h"
#include "platform/host_errors.h"

namespace {

// Counted in bytes: a line of 124 is accepted, one of 125 fails with IllegalFunctionCall.
constexpr size_t LONGEST_COMMAND_LINE = 124;

bool Runnable(const std::string& hostPath) {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}

// The host file of an outside interpreter: a bare name is looked for on the
// PATH, anything else is a path on the drives. Empty when there is none to run.
std::string InterpreterFile(const std::string& comspec) {
    if (comspec.find_first_of("\\/:") == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path != nullptr ? path : "");
        for (std::string folder; std::getline(folders, folder, ':');) {
            // An empty entry stands for the host's current directory, so "/bin::/usr/bin" tries
            // "./name" second.
            const std::string file = (folder.empty() ? "." : folder) + "/" + comspec;
            if (Runnable(file)) return file;
        }
        return "";
    }
    const std::optional<DosPath> path = ResolvePath(comspec);
    if (!path || !Runnable(HostPath(*path))) return "";
    return HostPath(*path);
}

// Makes one literal word for the shell. A single quote cannot appear inside single quotes, so each
// one closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// An outside interpreter gets /C and the line, or nothing for interactive
// use; the directory changes it makes cannot flow back into the program.
void RunOutsideInterpreter(const std::string& comspec, const std::string& commandLine) {
    const std::string file = InterpreterFile(comspec);
    if (file.empty()) FailToStart(FailureKind::IllegalFunctionCall);
    std::string line = "exec " + ShellQuoted(file);
    if (!commandLine.empty()) line += " /C " + ShellQuoted(commandLine);
    PassToHostCommands(line);
}

// The line, by the interpreter that COMSPEC names, on the interpreter's state
// as the caller has set it up.
void RunLine(const std::string& commandLine) {
    if (commandLine.size() > LONGEST_COMMAND_LINE) FailToStart(FailureKind::IllegalFunctionCall);
    const char* comspec = std::getenv("COMSPEC");
    // COMMAND.COM, or none named: the built-in interpreter stands in for it.
    if (comspec != nullptr && *comspec != '\0' && !NamesCommandCom(comspec)) {
        RunOutsideInterpreter(comspec, commandLine);
    } else if (commandLine.empty()) {
        RunInteractiveSession();
    } else {
        InterpretCommand(commandLine);
    }
}

}  // namespace

void RunCommand(const std::string& commandLine) {
    ResetInterpreter();
    RunLine(commandLine);
}

void RunEntryCommand(const std::string& commandLine) {
    ResetInterpreter();
    BeginEntryCommand(commandLine);
    RunLine(commandLine);
    EndEntryCommand();
}

void ResetSystem() {
    CloseFile();
    ResetInterpreter();
    ForgetTypedFile();
    ResetDrives();
}

bool NamesCurrentDirectory(const std::string& path) {
    // Skips a drive prefix: "C:\GAMES" is tested at index 2, "\GAMES" at 0, while "C:GAMES" and
    // "C:" have no slash there and give false.
    const size_t root = HasDrivePrefix(path) ? 2 : 0;
    if (path.size() <= root || (path[root] != '\\' && path[root] != '/')) return false;
    const std::optional<DosPath> named = ResolvePath(path);
    const DosPath current = DriveDirectory(CurrentDrive());
    return named && named->drive == current.drive && named->names == current.names;
}

void ChangeDirectory(const std::string& path) {
    if (path.empty()) Fail(FailureKind::PathNotFound);
    const std::optional<DosPath> directory = ResolvePath(path);
    if (!directory) Fail(FailureKind::PathNotFound);
    const std::string hostPath = HostPath(*directory);
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0) FailFromHost(HostCall::ChangeDirectory, errno);
    if (!S_ISDIR(info.st_mode)) Fail(FailureKind::PathNotFound);
    // A folder needs search permission (X_OK) to be entered; existing is not enough.
    if (access(hostPath.c_str(), X_OK) != 0) FailFromHost(HostCall::ChangeDirectory, errno);
    const int error = SetDriveDirectory(*directory);
    if (error != 0) FailFromHost(HostCall::ChangeDirectory, error);
}
