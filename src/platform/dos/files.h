// The record and text files of the system services, and the one file open at
// a time: a record file with its record buffer, or a text file read field by
// field. Each call either succeeds or throws Failure.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

void OpenRecordFile(const std::string& name, int recordSize);
// A new, empty record file; fails when anything at all has the name, a
// dangling symlink included, so that nothing of the user's is ever replaced.
void CreateRecordFile(const std::string& name, int recordSize);
// The same file for reading only: never created, so a missing one fails.
void OpenRecordFileToRead(const std::string& name, int recordSize);
// The open record file's length in bytes, records past it reading as zeros.
long long RecordFileSize();
void ReadRecord(int recordNumber);
// Records first.. first + count - 1 in one read, as ReadRecord reads each one
// (what lies past the file's end reads as zeros); the record buffer stays.
std::string ReadRecords(int firstRecord, int count);
void WriteRecord(int recordNumber);
// The open record file's buffer, seen as consecutive fields.
std::string RecordField(int offset, int width);
void SetRecordField(int offset, int width, std::string_view text);

void OpenTextFile(const std::string& name);
std::string ReadTextField();
void CloseFile();

// Whether anything has the name in its directory: a file, a folder, a FIFO, a
// symlink even when it leads nowhere.
bool NameExists(const std::string& name);

enum class OpenFile { None, Record, Text };

OpenFile OpenFileKind();
