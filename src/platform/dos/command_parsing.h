// The built-in interpreter's reading of a command line, as pure functions:
// which built-in it asks for, its argument and where its output goes. Nothing
// here looks at the drives or the screen.
#pragma once

#include <string>

enum class CommandKind {
    Empty,        // blanks at most: nothing to do
    DriveChange,  // a drive letter and a colon alone
    Cd,           // CD or CHDIR, with or without a path
    Type,
    Cls,
    Exit,
    OneCommand,   // COMMAND (or a path ending in COMMAND.COM) with /C and a line
    Session,      // COMMAND without /C: an interactive session
    HostCommand,  // everything else, for the host's shell as written
};

// `>` or `>>` and the file name after it; the last one counts.
struct Redirection {
    std::string target;  // empty: none
    bool append = false;
    bool missingTarget = false;  // a `>` with no name after it
};

struct ParsedCommand {
    CommandKind kind = CommandKind::Empty;
    // DriveChange: the letter and colon; Cd, Type: the path without its double
    // quotes; OneCommand: the line after /C; HostCommand: the whole line as given.
    std::string argument;
    Redirection redirection;
};

ParsedCommand ParseCommand(const std::string& line);

// A drive letter and a colon, nothing else.
bool IsDriveOnly(const std::string& text);

// COMMAND.COM by name, alone or after a drive or path, in any letter case:
// the built-in interpreter itself, as a command word or as COMSPEC. The
// menu's EXIT hint goes by a rule of its own (run_entry.cpp).
bool NamesCommandCom(const std::string& path);

// A directory as CD prints it: between double quotes when its text would not
// come back whole through the reading of a text field.
std::string CdQuoted(const std::string& directory);
