/*
 * Reads and writes the one file the program may have open, either as fixed-size records or as text
 * fields. Both kinds share a single state object, so opening a file closes the previous one, and a
 * call meant for the other kind fails with IllegalFunctionCall. Record data passes through a
 * buffer: ReadRecord fills it, the field functions copy slices out or in, and only WriteRecord
 * sends it to disk. Text is read ahead in chunks and taken byte by byte, which lets ReadTextField
 * look at a separator before consuming it.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/drives.h"
#include "platform/failure.h"
#include "platform/host_errors.h"
#include "platform/system.h"

namespace {

constexpr int END_OF_FILE = -1;
constexpr size_t TEXT_CHUNK = 4096;

struct OpenedFile {
    OpenFile kind = OpenFile::None;
    int descriptor = -1;
    int recordSize = 0;
    std::string record;  // the record buffer
    std::string text;    // bytes read ahead from a text file
    // Index in text of the next byte not yet taken; the bytes before it are used up.
    size_t position = 0;
    bool atEnd = false;
};

OpenedFile file;

// The host path of a file name, or the failure for a drive that is not there.
DosPath ResolveFile(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    // A path without names is a drive's root, which cannot be opened as a file.
    if (!path || path->names.empty()) Fail(FailureKind::PathNotFound);
    return *path;
}

bool IsFolder(const std::string& hostPath) {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Retries when a signal interrupts open. O_CLOEXEC keeps the descriptor out of host commands
// started meanwhile.
int OpenDescriptor(const std::string& hostPath, int flags) {
    int descriptor;
    do {
        descriptor = open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// A folder opens for reading on the host but is no file here.
void RefuseFolder(int descriptor) {
    struct stat info;
    if (fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(descriptor);
        Fail(FailureKind::PathFileAccessError);
    }
}

// ENOENT alone does not say whether the file or its folder is missing, so the parent is checked
// and the answer passed along.
[[noreturn]] void FailToOpen(HostCall call, int error, const DosPath& path) {
    FailFromHost(call, error, error == ENOENT && !IsFolder(HostParent(path)));
}

// Errors that may depend on the access asked for, so a lesser mode is worth trying; ETXTBSY comes
// from writing to a running program.
bool Refused(int error) { return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY; }

void RequireRecordFile() {
    if (file.kind != OpenFile::Record) Fail(FailureKind::IllegalFunctionCall);
}

void RequireField(int offset, int width) {
    RequireRecordFile();
    // Subtracting instead of adding offset and width avoids integer overflow. With 128-byte
    // records, offset 120 and width 8 fit, offset 121 does not.
    if (offset < 0 || width < 0 || offset > file.recordSize - width) Fail(FailureKind::IllegalFunctionCall);
}

off_t RecordOffset(int recordNumber) {
    if (recordNumber < 1) Fail(FailureKind::BadRecordNumber);
    // Records count from 1: record 3 of 128 bytes starts at 256. The cast comes first so that the
    // product is computed as off_t, not int.
    return static_cast<off_t>(recordNumber - 1) * file.recordSize;
}

// The next byte of the text file, without taking it; NUL bytes do not count.
int PeekText() {
    for (;;) {
        while (file.position < file.text.size()) {
            // The unsigned cast keeps byte 255 distinct from END_OF_FILE, which is -1.
            if (file.text[file.position] != '\0') return static_cast<unsigned char>(file.text[file.position]);
            ++file.position;
        }
        if (file.atEnd) return END_OF_FILE;
        char chunk[TEXT_CHUNK];
        ssize_t count;
        do {
            count = read(file.descriptor, chunk, sizeof chunk);
        } while (count < 0 && errno == EINTR);
        if (count < 0) FailFromHost(HostCall::ReadFile, errno);
        if (count == 0) file.atEnd = true;
        // At the end of the file count is 0, which empties text, so the next pass falls through to
        // the atEnd test.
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

// Expects the opening quote to be taken already. Commas and line ends inside the quotes belong to
// the text, and the end of the file also closes it: "A,B" ,5 gives A,B and leaves 5 for the next
// call.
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
    // Trims trailing spaces, so "12 ,AB" gives "12". For an empty field the search returns npos,
    // and npos + 1 wraps to 0, which erases nothing.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

OpenFile OpenFileKind() { return file.kind; }

void OpenRecordFile(const std::string& name, int recordSize) {
    CloseFile();
    if (recordSize < 1) Fail(FailureKind::IllegalFunctionCall);
    const DosPath path = ResolveFile(name);
    const std::string hostPath = HostPath(path);
    // Read-write; when that is refused, write-only; then read-only, so that a
    // file that may only be read can still be loaded.
    int descriptor = OpenDescriptor(hostPath, O_RDWR | O_CREAT);
    // Kept because the retries overwrite errno; if they fail too, the error reported is that of
    // the read-write attempt.
    const int firstError = errno;
    if (descriptor < 0 && Refused(firstError)) descriptor = OpenDescriptor(hostPath, O_WRONLY | O_CREAT);
    if (descriptor < 0 && Refused(firstError)) descriptor = OpenDescriptor(hostPath, O_RDONLY);
    if (descriptor < 0) FailToOpen(HostCall::OpenRecordFile, firstError, path);
    RefuseFolder(descriptor);
    file.kind = OpenFile::Record;
    file.descriptor = descriptor;
    file.recordSize = recordSize;
    file.record.assign(static_cast<size_t>(recordSize), ' ');
}

void ReadRecord(int recordNumber) {
    RequireRecordFile();
    const off_t offset = RecordOffset(recordNumber);
    // Bytes past the end of the file stay NUL, so a short or absent record reads without failure.
    // The shared buffer is replaced only after a successful read.
    std::string record(static_cast<size_t>(file.recordSize), '\0');
    ssize_t count;
    do {
        count = pread(file.descriptor, record.data(), record.size(), offset);
    } while (count < 0 && errno == EINTR);
    if (count < 0) FailFromHost(HostCall::ReadFile, errno);
    file.record = record;
}

void WriteRecord(int recordNumber) {
    RequireRecordFile();
    const off_t offset = RecordOffset(recordNumber);
    ssize_t count;
    do {
        count = pwrite(file.descriptor, file.record.data(), file.record.size(), offset);
    } while (count < 0 && errno == EINTR);
    // A short write on a file means the disk ran full on the way.
    const int error = count < 0 ? errno : ENOSPC;
    if (count == static_cast<ssize_t>(file.record.size())) return;
    const FailureKind kind = HostFailure(HostCall::WriteRecord, error);
    // A full disk closes the file, so later record calls fail until another open. After other
    // failures the file and its buffer remain, and the write can be repeated.
    if (kind == FailureKind::DiskFull) CloseFile();
    Fail(kind);
}

std::string RecordField(int offset, int width) {
    RequireField(offset, width);
    return file.record.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

// Changes the buffer only. Text is cut or padded with spaces to exactly width, so neighbouring
// fields keep their place: "AB" in width 4 is stored as "AB  ".
void SetRecordField(int offset, int width, std::string_view text) {
    RequireField(offset, width);
    std::string field(text.substr(0, static_cast<size_t>(width)));
    field.resize(static_cast<size_t>(width), ' ');
    file.record.replace(static_cast<size_t>(offset), field.size(), field);
}

void OpenTextFile(const std::string& name) {
    CloseFile();
    const DosPath path = ResolveFile(name);
    const int descriptor = OpenDescriptor(HostPath(path), O_RDONLY);
    if (descriptor < 0) FailToOpen(HostCall::OpenTextFile, errno, path);
    RefuseFolder(descriptor);
    file.kind = OpenFile::Text;
    file.descriptor = descriptor;
}

std::string ReadTextField() {
    if (file.kind != OpenFile::Text) Fail(FailureKind::IllegalFunctionCall);
    int c = PeekText();
    // Leading blanks and line feeds are skipped before the end test, so a file with only these
    // left has no further field.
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
    // Resets the buffers and atEnd along with the kind, so nothing read ahead reaches the next
    // file.
    file = OpenedFile{};
}
