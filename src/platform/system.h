// The system services: the command interpreter, drives and directories, and
// the record and text files. Each either succeeds or throws Failure.
#pragma once

#include <string>
#include <string_view>

// Runs a command line through the interpreter named by COMSPEC (the built-in
// one when unset or COMMAND.COM); the empty line opens an interactive session.
void RunCommand(const std::string& commandLine);
void ChangeDirectory(const std::string& path);

void OpenRecordFile(const std::string& name, int recordSize);
void ReadRecord(int recordNumber);
void WriteRecord(int recordNumber);
// The open record file's buffer, seen as consecutive fields.
std::string RecordField(int offset, int width);
void SetRecordField(int offset, int width, std::string_view text);

void OpenTextFile(const std::string& name);
std::string ReadTextField();
void CloseFile();
