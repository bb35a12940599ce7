// The system services: the command interpreter, drives and directories, and
// the record and text files. Each either succeeds or throws Failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

// Runs a command line through the interpreter named by COMSPEC (the built-in
// one when unset or COMMAND.COM); the empty line opens an interactive session.
void RunCommand(const std::string& commandLine);
// Why the output file of the line RunCommand ran last could not be written
// whole, when the built-in interpreter redirected it; nothing when it could, or
// when an outside interpreter ran the line (it cannot tell).
std::optional<FailureKind> OutputFileFailure();
void ChangeDirectory(const std::string& path);
// The current drive and directory as CD prints it, without quotes: "C:\home\user".
std::string CurrentDirectory();
// Whether a path written from the root (with a drive or without) names the
// current directory of the current drive.
bool NamesCurrentDirectory(const std::string& path);

void OpenRecordFile(const std::string& name, int recordSize);
// A new, empty record file; fails when anything at all has the name, a
// dangling symlink included, so that nothing of the user's is ever replaced.
void CreateRecordFile(const std::string& name, int recordSize);
// The same file for reading only: never created, so a missing one fails.
void OpenRecordFileToRead(const std::string& name, int recordSize);
// The open record file's length in bytes, records past it reading as zeros.
long long RecordFileSize();
void ReadRecord(int recordNumber);
void WriteRecord(int recordNumber);
// The open record file's buffer, seen as consecutive fields.
std::string RecordField(int offset, int width);
void SetRecordField(int offset, int width, std::string_view text);

void OpenTextFile(const std::string& name);
std::string ReadTextField();
void CloseFile();

// The DOS machine as the program starts: no file open, the interpreter with no
// memory of an output file, the drives back to C: in the start directory
// (drives.h). What lets one process run the program, or a test, again.
void ResetSystem();

// Whether anything has the name in its directory: a file, a folder, a FIFO, a
// symlink even when it leads nowhere.
bool NameExists(const std::string& name);
