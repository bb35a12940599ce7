#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos/drives.h"
#include "platform/failure.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/host_files.h"
#include "platform/retry.h"
#include "platform/write_all.h"

namespace {

constexpr int END_OF_FILE = -1;
constexpr size_t TEXT_CHUNK = 4096;

struct OpenedFile {
    OpenFile kind = OpenFile::None;
    int descriptor = -1;
    int recordSize = 0;
    std::string record;  // the record buffer
    std::string text;    // bytes read ahead from a text file
    size_t position = 0;
    bool atEnd = false;
    int writeRefusal = 0;  // why a record file open for reading only is not open for writing
};

OpenedFile file;

// The host path of a file name, or the failure for a drive that is not there.
DosPath ResolveFile(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    if (!path || path->names.empty()) Fail(FailureKind::PathNotFound);
    return *path;
}

// Only a regular file is a file here: a folder, a FIFO, a device or a socket
// is refused before anything is read from it or written to it.
void RequireRegularFile(int descriptor) {
    if (!IsRegularFile(descriptor)) {
        close(descriptor);
        Fail(FailureKind::PathFileAccessError);
    }
    BlockAgain(descriptor);
}

// A missing name is created, exclusively, so that a dangling symlink never has
// its target made; an existing name is opened as it is, links followed.
int OpenOrCreate(const std::string& hostPath, int flags, bool& danglingName) {
    danglingName = false;
    int descriptor = OpenWithoutBlocking(hostPath, flags);
    if (descriptor >= 0 || errno != ENOENT) return descriptor;
    descriptor = OpenWithoutBlocking(hostPath, flags | O_CREAT | O_EXCL);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
    // The name exists without a file behind it, or came meanwhile.
    descriptor = OpenWithoutBlocking(hostPath, flags);
    danglingName = descriptor < 0 && errno == ENOENT;
    return descriptor;
}

[[noreturn]] void FailToOpen(HostCall call, int error, const DosPath& path) {
    FailFromHost(call, error, error == ENOENT && !IsFolder(HostParent(path)));
}

void RequireRecordFile() {
    if (file.kind != OpenFile::Record) Fail(FailureKind::IllegalFunctionCall);
}

void RequireField(int offset, int width) {
    RequireRecordFile();
    if (offset < 0 || width < 0 || offset > file.recordSize - width) Fail(FailureKind::IllegalFunctionCall);
}

off_t RecordOffset(int recordNumber) {
    if (recordNumber < 1) Fail(FailureKind::BadRecordNumber);
    return static_cast<off_t>(recordNumber - 1) * file.recordSize;
}

// The next byte of the text file, without taking it; NUL bytes do not count.
int PeekText() {
    for (;;) {
        while (file.position < file.text.size()) {
            if (file.text[file.position] != '\0') return static_cast<unsigned char>(file.text[file.position]);
            ++file.position;
        }
        if (file.atEnd) return END_OF_FILE;
        char chunk[TEXT_CHUNK];
        const ssize_t count = RetryOnInterrupt([&] { return read(file.descriptor, chunk, sizeof chunk); });
        if (count < 0) FailFromHost(HostCall::ReadFile, errno);
        if (count == 0) file.atEnd = true;
        file.text.assign(chunk, static_cast<size_t>(count));
        file.position = 0;
    }
}

int TakeText() {
    const int c = PeekText();
    if (c != END_OF_FILE) ++file.position;
    return c;
}

// The comma or the line end after a field. A lone line feed ends a line too,
// so that a file written on the host reads the same.
void TakeFieldEnd() {
    const int c = PeekText();
    if (c == ',' || c == '\n') {
        TakeText();
    } else if (c == '\r') {
        TakeText();
        if (PeekText() == '\n') TakeText();
    }
}

std::string QuotedField() {
    std::string text;
    for (int c = TakeText(); c != '"' && c != END_OF_FILE; c = TakeText()) text += static_cast<char>(c);
    while (PeekText() == ' ' || PeekText() == '\t') TakeText();
    TakeFieldEnd();
    return text;
}

std::string PlainField() {
    std::string text;
    for (int c = PeekText(); c != ',' && c != '\r' && c != '\n' && c != END_OF_FILE; c = PeekText())
        text += static_cast<char>(TakeText());
    TakeFieldEnd();
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void UseRecordFile(int descriptor, int recordSize) {
    RequireRegularFile(descriptor);
    file.kind = OpenFile::Record;
    file.descriptor = descriptor;
    file.recordSize = recordSize;
    file.record.assign(static_cast<size_t>(recordSize), ' ');
}

// 0, or the errno that says the record's blocks cannot be had.
int Preallocate(off_t offset, size_t size) {
    const int result = RetryOnInterrupt(
        [&] { return fallocate(file.descriptor, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size)); });
    if (result == 0) return 0;
    return IsNoRoom(errno) ? errno : 0;
}

// The file's bytes in [offset, offset + size) that lie before its end.
std::string BytesAt(off_t offset, size_t size, off_t fileSize) {
    if (offset >= fileSize) return {};
    std::string bytes(std::min<size_t>(size, static_cast<size_t>(fileSize - offset)), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = RetryOnInterrupt([&] {
            return pread(file.descriptor, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        });
        if (count <= 0) break;
        done += static_cast<size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

// A record that could not be written whole leaves the file as it was: the
// old bytes back where part of the new ones went, and the old size.
void PutBack(const std::string& before, off_t offset, off_t oldSize) {
    WriteAllAt(file.descriptor, before, offset);
    RetryOnInterrupt([&] { return ftruncate(file.descriptor, oldSize); });
}

// Every open first closes the file open before and checks the record size,
// then finds the name on the drives; `open(path)` gives the descriptor, or -1
// and the errno to fail with.
template <typename Open>
void OpenRecords(const std::string& name, int recordSize, Open open) {
    CloseFile();
    if (recordSize < 1) Fail(FailureKind::IllegalFunctionCall);
    const DosPath path = ResolveFile(name);
    const int descriptor = open(path);
    if (descriptor < 0) FailToOpen(HostCall::OpenRecordFile, errno, path);
    UseRecordFile(descriptor, recordSize);
}

}  // namespace

OpenFile OpenFileKind() { return file.kind; }

void OpenRecordFile(const std::string& name, int recordSize) {
    int refusal = 0;
    OpenRecords(name, recordSize, [&refusal](const DosPath& path) {
        const std::string hostPath = HostPath(path);
        // Read-write; when that is refused, write-only; then read-only, so
        // that a file that may only be read can still be loaded.
        bool dangling = false;
        int descriptor = OpenOrCreate(hostPath, O_RDWR, dangling);
        const int firstError = errno;
        if (descriptor < 0 && IsRefusal(firstError)) descriptor = OpenOrCreate(hostPath, O_WRONLY, dangling);
        if (descriptor < 0 && IsRefusal(firstError)) {
            descriptor = OpenWithoutBlocking(hostPath, O_RDONLY);
            refusal = firstError;
        }
        if (descriptor < 0 && dangling) Fail(FailureKind::PathFileAccessError);
        // The first refusal is the one the user is told of.
        if (descriptor < 0) errno = firstError;
        return descriptor;
    });
    // A write then fails for the reason the file was not opened for writing (a
    // read-only file system, say), not for the descriptor that only reads.
    file.writeRefusal = refusal;
}

void CreateRecordFile(const std::string& name, int recordSize) {
    // Exclusively: whatever already has the name, even a dangling symlink, stays.
    OpenRecords(name, recordSize,
                [](const DosPath& path) { return OpenWithoutBlocking(HostPath(path), O_RDWR | O_CREAT | O_EXCL); });
}

void OpenRecordFileToRead(const std::string& name, int recordSize) {
    OpenRecords(name, recordSize, [](const DosPath& path) { return OpenWithoutBlocking(HostPath(path), O_RDONLY); });
}

long long RecordFileSize() {
    RequireRecordFile();
    struct stat info;
    if (fstat(file.descriptor, &info) != 0) FailFromHost(HostCall::ReadFile, errno);
    return static_cast<long long>(info.st_size);
}

void ReadRecord(int recordNumber) {
    RequireRecordFile();
    const off_t offset = RecordOffset(recordNumber);
    std::string record(static_cast<size_t>(file.recordSize), '\0');
    const ssize_t count = RetryOnInterrupt([&] { return pread(file.descriptor, record.data(), record.size(), offset); });
    if (count < 0) FailFromHost(HostCall::ReadFile, errno);
    file.record = record;
}

std::string ReadRecords(int firstRecord, int count) {
    RequireRecordFile();
    if (count < 1) Fail(FailureKind::BadRecordNumber);
    const off_t offset = RecordOffset(firstRecord);
    std::string records(static_cast<size_t>(count) * static_cast<size_t>(file.recordSize), '\0');
    const ssize_t read = RetryOnInterrupt([&] { return pread(file.descriptor, records.data(), records.size(), offset); });
    if (read < 0) FailFromHost(HostCall::ReadFile, errno);
    return records;
}

void WriteRecord(int recordNumber) {
    RequireRecordFile();
    const off_t offset = RecordOffset(recordNumber);
    struct stat info;
    if (fstat(file.descriptor, &info) != 0) FailFromHost(HostCall::WriteRecord, errno);
    const off_t oldSize = info.st_size;
    // Past the end of a short file the records between are written blank, as
    // an empty entry is, rather than left to read as zero bytes.
    const off_t start = std::min(offset, oldSize);
    const std::string bytes = std::string(static_cast<size_t>(offset - start), ' ') + file.record;
    // The blocks first, so that a full disk is found before a byte changes;
    // file systems without preallocation fall back on the undo below.
    int error = Preallocate(start, bytes.size());
    std::string before;
    if (error == 0) {
        before = BytesAt(start, bytes.size(), oldSize);
        error = WriteAllAt(file.descriptor, bytes, start);
        if (error != 0) PutBack(before, start, oldSize);
    }
    if (error == 0) return;
    if (error == EBADF && file.writeRefusal != 0) error = file.writeRefusal;
    const FailureKind kind = HostFailure(HostCall::WriteRecord, error);
    if (kind == FailureKind::DiskFull) CloseFile();
    throw Failure(kind, error);
}

std::string RecordField(int offset, int width) {
    RequireField(offset, width);
    return file.record.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

void SetRecordField(int offset, int width, std::string_view text) {
    RequireField(offset, width);
    std::string field(text.substr(0, static_cast<size_t>(width)));
    field.resize(static_cast<size_t>(width), ' ');
    file.record.replace(static_cast<size_t>(offset), field.size(), field);
}

void OpenTextFile(const std::string& name) {
    CloseFile();
    const DosPath path = ResolveFile(name);
    const int descriptor = OpenWithoutBlocking(HostPath(path), O_RDONLY);
    if (descriptor < 0) FailToOpen(HostCall::OpenTextFile, errno, path);
    RequireRegularFile(descriptor);
    file.kind = OpenFile::Text;
    file.descriptor = descriptor;
}

std::string ReadTextField() {
    if (file.kind != OpenFile::Text) Fail(FailureKind::IllegalFunctionCall);
    int c = PeekText();
    while (c == ' ' || c == '\t' || c == '\n') {
        TakeText();
        c = PeekText();
    }
    if (c == END_OF_FILE) Fail(FailureKind::InputPastEndOfFile);
    if (c == '"') {
        TakeText();
        return QuotedField();
    }
    return PlainField();
}

void CloseFile() {
    if (file.kind == OpenFile::None) return;
    close(file.descriptor);
    file = {};
}

bool NameExists(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    struct stat info;
    return path && !path->names.empty() && lstat(HostPath(*path).c_str(), &info) == 0;
}
