#include "platform/dos/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/host_files.h"
#include "platform/failure.h"
#include "platform/host_errors.h"
#include "platform/retry.h"
#include "platform/write_all.h"

namespace {

constexpr int END_OF_FILE = -1;
constexpr size_t TEXT_CHUNK = 4096;
constexpr size_t COPY_CHUNK = 65536;
// A new file beside one it replaces is the writer's alone until it has the
// old one's mode; one that no file had before takes the mode a created file gets.
constexpr unsigned PRIVATE_MODE = 0600;
constexpr unsigned NEW_FILE_MODE = 0666;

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

// The file open at the moment: at most one is, and every open closes the one before.
OpenedFile openFile;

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
    if (openFile.kind != OpenFile::Record) Fail(FailureKind::IllegalFunctionCall);
}

void RequireField(int offset, int width) {
    RequireRecordFile();
    if (offset < 0 || width < 0 || offset > openFile.recordSize - width) Fail(FailureKind::IllegalFunctionCall);
}

off_t RecordOffset(int recordNumber) {
    if (recordNumber < 1) Fail(FailureKind::BadRecordNumber);
    return static_cast<off_t>(recordNumber - 1) * openFile.recordSize;
}

// The next byte of the text file, without taking it; NUL bytes do not count.
int PeekText() {
    for (;;) {
        while (openFile.position < openFile.text.size()) {
            if (openFile.text[openFile.position] != '\0') return static_cast<unsigned char>(openFile.text[openFile.position]);
            ++openFile.position;
        }
        if (openFile.atEnd) return END_OF_FILE;
        char chunk[TEXT_CHUNK];
        const ssize_t count = RetryOnInterrupt([&] { return read(openFile.descriptor, chunk, sizeof chunk); });
        if (count < 0) FailFromHost(HostCall::ReadFile, errno);
        if (count == 0) openFile.atEnd = true;
        openFile.text.assign(chunk, static_cast<size_t>(count));
        openFile.position = 0;
    }
}

int TakeText() {
    const int c = PeekText();
    if (c != END_OF_FILE) ++openFile.position;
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
    openFile.kind = OpenFile::Record;
    openFile.descriptor = descriptor;
    openFile.recordSize = recordSize;
    openFile.record.assign(static_cast<size_t>(recordSize), ' ');
}

// 0, or the errno that says the blocks cannot be had; -1 where the file
// system reserves none ahead.
int Preallocate(int descriptor, off_t offset, size_t size) {
    const int result = RetryOnInterrupt(
        [&] { return fallocate(descriptor, FALLOC_FL_KEEP_SIZE, offset, static_cast<off_t>(size)); });
    if (result == 0) return 0;
    return IsNoRoom(errno) ? errno : -1;
}

// The file's bytes in [offset, offset + size) that lie before its end, as
// many of them as can be read.
std::string BytesAt(int descriptor, off_t offset, size_t size, off_t fileSize) {
    if (offset >= fileSize) return {};
    std::string bytes(std::min<size_t>(size, static_cast<size_t>(fileSize - offset)), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = RetryOnInterrupt([&] {
            return pread(descriptor, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        });
        if (count <= 0) break;
        done += static_cast<size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

// A write that could not be done whole leaves the file as it was: the old
// bytes back where part of the new ones went, and the old size.
void PutBack(int descriptor, const std::string& before, off_t offset, off_t oldSize) {
    WriteAllAt(descriptor, before, offset);
    RetryOnInterrupt([&] { return ftruncate(descriptor, oldSize); });
}

// Every open first closes the file open before and checks the record size,
// then finds the name on the drives; `open(path)` gives the descriptor, or -1
// and the errno to fail with.
template <typename Open>
void OpenRecords(const std::string& name, int recordSize, RecordLock lock, Open open) {
    CloseFile();
    if (recordSize < 1) Fail(FailureKind::IllegalFunctionCall);
    const DosPath path = ResolveFile(name);
    for (;;) {
        const int descriptor = open(path);
        if (descriptor < 0) FailToOpen(HostCall::OpenRecordFile, errno, path);
        UseRecordFile(descriptor, recordSize);
        if (lock == RecordLock::None) return;
        LockWholeFile(descriptor, lock == RecordLock::Exclusive);
        if (NamesOpenFile(HostPath(path), descriptor)) return;
        CloseFile();
    }
}

FileStamp StampFrom(const struct stat& info) {
    return FileStamp{info.st_dev,          info.st_ino,           info.st_size,         info.st_mtim.tv_sec,
                     info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

// Read-write, else write-only; never created, never blocking.
int OpenToWrite(const std::string& hostPath) {
    const int descriptor = OpenWithoutBlocking(hostPath, O_RDWR);
    if (descriptor >= 0 || !IsRefusal(errno)) return descriptor;
    const int firstError = errno;
    const int writeOnly = OpenWithoutBlocking(hostPath, O_WRONLY);
    if (writeOnly < 0) errno = firstError;
    return writeOnly;
}

// The bytes of `from` after `start` (`size` bytes long) copied to `to` at
// the same offsets; false when they cannot all be read or written.
bool CopyTail(int from, int to, off_t start, off_t size) {
    if (start >= size) return true;
    std::string chunk(COPY_CHUNK, '\0');
    for (off_t offset = start;;) {
        const ssize_t count = RetryOnInterrupt([&] { return pread(from, chunk.data(), chunk.size(), offset); });
        if (count < 0) return false;
        if (count == 0) return true;
        if (WriteAllAt(to, std::string_view(chunk.data(), static_cast<size_t>(count)), offset) != 0) return false;
        offset += count;
    }
}

bool HasExtendedAttributes(int descriptor) { return flistxattr(descriptor, nullptr, 0) > 0; }

bool KeepsOwnerAndMode(int descriptor, const struct stat& old) {
    struct stat now;
    if (fstat(descriptor, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(descriptor, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner, which clears the set-id bits; the host may refuse a
    // set-group-id bit silently, which the check below sees.
    if (fchmod(descriptor, old.st_mode & 07777) != 0 || fstat(descriptor, &now) != 0) return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// A new file beside the old one (beside a symlink's target), renamed over it
// once it is whole and on the disk. Only where the new file is the same file
// to its users: one link, the owner and mode kept, no extended attributes (an
// ACL, say) that it would lack. False, with nothing changed, where it cannot
// be done so.
bool ReplacedBeside(int descriptor, const struct stat& old, const std::string& hostPath, std::string_view bytes) {
    if (old.st_nlink != 1 || HasExtendedAttributes(descriptor)) return false;
    char* resolved = realpath(hostPath.c_str(), nullptr);
    if (resolved == nullptr) return false;
    const std::string target = resolved;
    free(resolved);
    ClearLeftNewFiles(target);
    NewFile fresh = CreateBeside(target, PRIVATE_MODE);
    if (fresh.descriptor < 0) return false;
    const bool done = WriteAllAt(fresh.descriptor, bytes, 0) == 0 &&
                      CopyTail(descriptor, fresh.descriptor, static_cast<off_t>(bytes.size()), old.st_size) &&
                      KeepsOwnerAndMode(fresh.descriptor, old) && fsync(fresh.descriptor) == 0 &&
                      NamesOpenFile(target, descriptor) && NameNewFile(fresh, target, true) == 0;
    DiscardNewFile(fresh);
    if (done) SyncFolderOf(target);
    return done;
}

// Where no new file can stand in for the old one. The blocks are reserved
// first, so that a full disk is found before a byte changes; where the file
// system reserves none ahead, the part past the old end is written first
// (taken back when it does not fit), and what is then written over the old
// bytes needs no new room. 0, or the errno of the failure, after which the
// old bytes are back.
int WriteInPlace(int descriptor, const struct stat& old, std::string_view bytes) {
    const off_t oldSize = old.st_size;
    const off_t end = static_cast<off_t>(bytes.size());
    int error = Preallocate(descriptor, 0, bytes.size());
    if (error > 0) return error;
    if (error < 0 && end > oldSize) {
        error = WriteAllAt(descriptor, bytes.substr(static_cast<size_t>(oldSize)), oldSize);
        if (error != 0) {
            RetryOnInterrupt([&] { return ftruncate(descriptor, oldSize); });
            return error;
        }
    }
    const std::string before = BytesAt(descriptor, 0, bytes.size(), oldSize);
    error = WriteAllAt(descriptor, bytes, 0);
    if (error == 0 && fdatasync(descriptor) != 0) error = errno;
    if (error != 0) PutBack(descriptor, before, 0, oldSize);
    return error;
}

// The bytes as a new file under a name that nothing has: true; false when
// something has come meanwhile. Written, synced and locked (as every writer
// of such a file holds its lock) before it takes the name.
bool PlaceNew(const std::string& hostPath, std::string_view bytes) {
    NewFile fresh = CreateBeside(hostPath, NEW_FILE_MODE);
    if (fresh.descriptor < 0) FailFromHost(HostCall::OpenRecordFile, errno);
    LockWholeFile(fresh.descriptor, true);
    int error = WriteAllAt(fresh.descriptor, bytes, 0);
    if (error == 0 && fsync(fresh.descriptor) != 0) error = errno;
    if (error == 0) error = NameNewFile(fresh, hostPath, false);
    DiscardNewFile(fresh);
    if (error == EEXIST) return false;
    if (error != 0) FailFromHost(HostCall::WriteRecord, error);
    SyncFolderOf(hostPath);
    return true;
}

// Nothing at all has the name: not even a symlink that leads nowhere.
bool NameIsFree(const std::string& hostPath) {
    struct stat info;
    return lstat(hostPath.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

OpenFile OpenFileKind() { return openFile.kind; }

void OpenRecordFile(const std::string& name, int recordSize, RecordLock lock) {
    int refusal = 0;
    OpenRecords(name, recordSize, lock, [&refusal](const DosPath& path) {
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
    openFile.writeRefusal = refusal;
}

void OpenRecordFileToRead(const std::string& name, int recordSize, RecordLock lock) {
    OpenRecords(name, recordSize, lock,
                [](const DosPath& path) { return OpenWithoutBlocking(HostPath(path), O_RDONLY); });
}

bool RecordFileReadable() {
    RequireRecordFile();
    return (fcntl(openFile.descriptor, F_GETFL) & O_ACCMODE) != O_WRONLY;
}

long long RecordFileSize() {
    RequireRecordFile();
    struct stat info;
    if (fstat(openFile.descriptor, &info) != 0) FailFromHost(HostCall::ReadFile, errno);
    return static_cast<long long>(info.st_size);
}

void ReadRecord(int recordNumber) {
    RequireRecordFile();
    const off_t offset = RecordOffset(recordNumber);
    std::string record(static_cast<size_t>(openFile.recordSize), '\0');
    const ssize_t count = RetryOnInterrupt([&] { return pread(openFile.descriptor, record.data(), record.size(), offset); });
    if (count < 0) FailFromHost(HostCall::ReadFile, errno);
    openFile.record = record;
}

std::string ReadRecords(int firstRecord, int count) {
    RequireRecordFile();
    if (count < 1) Fail(FailureKind::BadRecordNumber);
    const off_t offset = RecordOffset(firstRecord);
    std::string records(static_cast<size_t>(count) * static_cast<size_t>(openFile.recordSize), '\0');
    const ssize_t read = RetryOnInterrupt([&] { return pread(openFile.descriptor, records.data(), records.size(), offset); });
    if (read < 0) FailFromHost(HostCall::ReadFile, errno);
    return records;
}

void WriteRecord(int recordNumber) {
    RequireRecordFile();
    const off_t offset = RecordOffset(recordNumber);
    struct stat info;
    if (fstat(openFile.descriptor, &info) != 0) FailFromHost(HostCall::WriteRecord, errno);
    const off_t oldSize = info.st_size;
    // Past the end of a short file the records between are written blank, as
    // an empty entry is, rather than left to read as zero bytes.
    const off_t start = std::min(offset, oldSize);
    const std::string bytes = std::string(static_cast<size_t>(offset - start), ' ') + openFile.record;
    // The blocks first, so that a full disk is found before a byte changes;
    // file systems without preallocation fall back on the undo below.
    int error = std::max(Preallocate(openFile.descriptor, start, bytes.size()), 0);
    if (error == 0) {
        const std::string before = BytesAt(openFile.descriptor, start, bytes.size(), oldSize);
        error = WriteAllAt(openFile.descriptor, bytes, start);
        if (error != 0) PutBack(openFile.descriptor, before, start, oldSize);
    }
    if (error == 0) return;
    if (error == EBADF && openFile.writeRefusal != 0) error = openFile.writeRefusal;
    const FailureKind kind = HostFailure(HostCall::WriteRecord, error);
    if (kind == FailureKind::DiskFull) CloseFile();
    throw Failure(kind, error);
}

std::string RecordField(int offset, int width) {
    RequireField(offset, width);
    return openFile.record.substr(static_cast<size_t>(offset), static_cast<size_t>(width));
}

void SetRecordField(int offset, int width, std::string_view text) {
    RequireField(offset, width);
    std::string field(text.substr(0, static_cast<size_t>(width)));
    field.resize(static_cast<size_t>(width), ' ');
    openFile.record.replace(static_cast<size_t>(offset), field.size(), field);
}

void OpenTextFile(const std::string& name) {
    CloseFile();
    const DosPath path = ResolveFile(name);
    const int descriptor = OpenWithoutBlocking(HostPath(path), O_RDONLY);
    if (descriptor < 0) FailToOpen(HostCall::OpenTextFile, errno, path);
    RequireRegularFile(descriptor);
    openFile.kind = OpenFile::Text;
    openFile.descriptor = descriptor;
}

std::string ReadTextField() {
    if (openFile.kind != OpenFile::Text) Fail(FailureKind::IllegalFunctionCall);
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

void CloseFile() noexcept {
    if (openFile.kind == OpenFile::None) return;
    close(openFile.descriptor);
    openFile = {};
}

bool NameExists(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    struct stat info;
    return path && !path->names.empty() && lstat(HostPath(*path).c_str(), &info) == 0;
}

bool OpensToRead(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    if (!path || path->names.empty()) return false;
    const int descriptor = OpenWithoutBlocking(HostPath(*path), O_RDONLY);
    if (descriptor < 0) return false;
    const bool regular = IsRegularFile(descriptor);
    close(descriptor);
    return regular;
}

bool MayBeWritten(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    if (!path || path->names.empty()) return true;
    const int descriptor = OpenWithoutBlocking(HostPath(*path), O_WRONLY);
    if (descriptor < 0) return !IsRefusal(errno);
    close(descriptor);
    return true;
}

FileStamp RecordFileStamp() {
    RequireRecordFile();
    struct stat info;
    if (fstat(openFile.descriptor, &info) != 0) FailFromHost(HostCall::ReadFile, errno);
    return StampFrom(info);
}

std::optional<FileStamp> StampOf(const std::string& name) {
    const std::optional<DosPath> path = ResolvePath(name);
    struct stat info;
    if (!path || path->names.empty() || stat(HostPath(*path).c_str(), &info) != 0) return std::nullopt;
    return StampFrom(info);
}

void ReplaceFileStart(const std::string& name, std::string_view bytes) {
    CloseFile();
    const DosPath path = ResolveFile(name);
    const std::string hostPath = HostPath(path);
    for (;;) {
        const int descriptor = OpenToWrite(hostPath);
        if (descriptor < 0) {
            const int error = errno;
            const bool directoryMissing = !IsFolder(HostParent(path));
            if (error == ENOENT && !directoryMissing) {
                // A symlink that leads nowhere never has its target made.
                if (!NameIsFree(hostPath)) Fail(FailureKind::PathFileAccessError);
                if (PlaceNew(hostPath, bytes)) return;
                continue;  // one came meanwhile: that one is written
            }
            FailFromHost(HostCall::OpenRecordFile, error, directoryMissing);
        }
        RequireRegularFile(descriptor);
        LockWholeFile(descriptor, true);
        if (!NamesOpenFile(hostPath, descriptor)) {
            close(descriptor);
            continue;
        }
        struct stat old;
        int error = fstat(descriptor, &old) != 0 ? errno : 0;
        if (error == 0 && !ReplacedBeside(descriptor, old, hostPath, bytes)) error = WriteInPlace(descriptor, old, bytes);
        close(descriptor);
        if (error != 0) FailFromHost(HostCall::WriteRecord, error);
        return;
    }
}

bool PlaceNewFile(const std::string& name, std::string_view bytes) {
    CloseFile();
    const DosPath path = ResolveFile(name);
    const std::string hostPath = HostPath(path);
    if (!IsFolder(HostParent(path))) Fail(FailureKind::PathNotFound);
    return PlaceNew(hostPath, bytes);
}
