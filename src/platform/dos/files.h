// The record and text files of the system services, and the one file open at
// a time: a record file with its record buffer, or a text file read field by
// field. Each call either succeeds or throws Failure, but CloseFile, which
// never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

// The advisory lock an open waits for, on the whole file: shared by readers,
// exclusive for one writer. Opened under a lock, the file is the one the name
// leads to once the lock is had (a writer may have renamed a new file over it
// meanwhile: that one is opened instead).
enum class RecordLock { None, Shared, Exclusive };

void OpenRecordFile(const std::string& name, int recordSize, RecordLock lock = RecordLock::None);
// The same file for reading only: never created, so a missing one fails.
void OpenRecordFileToRead(const std::string& name, int recordSize, RecordLock lock = RecordLock::None);
// Whether the open record file may be read: one opened for writing only may not.
bool RecordFileReadable();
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
void CloseFile() noexcept;

// Whether anything has the name in its directory: a file, a folder, a FIFO, a
// symlink even when it leads nowhere.
bool NameExists(const std::string& name);
// Whether the name leads to a regular file that opens for reading.
bool OpensToRead(const std::string& name);
// Whether the file may be opened for writing: false only when the host
// refuses it (its mode, an immutable file, a read-only file system); a
// missing file or one that fails otherwise is left to the write to report.
bool MayBeWritten(const std::string& name);

// What tells one state of a file from another: which file it is, its size,
// when its bytes and when its inode last changed (to the nanosecond).
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    long long changedSeconds = 0;
    long long changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp RecordFileStamp();  // of the open record file
// Of the file the name leads to now; nothing when there is none.
std::optional<FileStamp> StampOf(const std::string& name);

// Whole files, written all or nothing; none of these leaves a file open.
// The first bytes.size() bytes of the file replaced, the bytes after them
// kept; a missing file is made as PlaceNewFile makes it. A regular file with
// one link, whose owner and mode a new file can take, gets a new file written
// beside it (beside a symlink's target) and renamed over it, so that a kill at
// any moment leaves the old file or the new one whole. Any other file is
// written in place, its blocks reserved first, its old bytes put back when the
// write fails; it keeps its inode, and so its links, owner and mode.
void ReplaceFileStart(const std::string& name, std::string_view bytes);
// A new file of the bytes under the name, written beside and given the name
// only when nothing has it by then: false when something has, and then
// nothing of it is changed.
bool PlaceNewFile(const std::string& name, std::string_view bytes);

enum class OpenFile { None, Record, Text };

OpenFile OpenFileKind();
