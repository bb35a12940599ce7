// The system services' command runs and directory changes (the record and
// text files are in files.h). Each either succeeds or throws Failure.
#pragma once

#include <string>

#include "platform/failure.h"

// Runs a command line through the interpreter named by COMSPEC (the built-in
// one when unset or COMMAND.COM); the empty line opens an interactive session.
void RunCommand(const std::string& commandLine);
// The same for an entry's command, run from the list: what it starts on the
// host gets the whole terminal (what runs from an interactive session's
// prompt keeps the console's rows), and the pause (--pause) follows it,
// except after an interactive session.
void RunEntryCommand(const std::string& commandLine);
void ChangeDirectory(const std::string& path);
// Whether a path written from the root (with a drive or without) names the
// current directory of the current drive.
bool NamesCurrentDirectory(const std::string& path);

// The DOS machine as the program starts: no file open, the interpreter with no
// memory of an output file, the drives back to C: in the start directory
// (drives.h). What lets one process run the program, or a test, again.
void ResetSystem();
