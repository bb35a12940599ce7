/*
 * Moves whole texts between strings and host descriptors. Both readers open the path through one
 * helper and hand the descriptor to another that closes it, while standard input goes straight to
 * the read loop and stays open. Failed opens, reads and writes turn their errno into a Failure by
 * the HostText table, except where a missing file or standard error is concerned.
 */
#include "platform/host_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/host_errors.h"
#include "platform/retry.h"
#include "platform/write_all.h"

namespace {

constexpr size_t CHUNK = 65536;

std::string ReadAll(int descriptor, size_t limit) {
    std::string text;
    char chunk[CHUNK];
    while (text.size() <= limit) {
        // Asks for one byte past the limit at most: with a limit of 100000 the first read wants
        // 65536 bytes, and once those have come the next wants 34465. Short reads, as from a pipe,
        // just go round again.
        const size_t wanted = std::min(sizeof chunk, limit + 1 - text.size());
        const ssize_t count = RetryOnInterrupt([&] { return read(descriptor, chunk, wanted); });
        if (count < 0) FailFromHost(HostCall::HostText, errno);
        if (count == 0) break;
        text.append(chunk, static_cast<size_t>(count));
    }
    return text;
}

int OpenToRead(const std::string& path) {
    return RetryOnInterrupt([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
}

// Owns the descriptor from here on, and closes it also when the read throws.
std::string ReadAndClose(int descriptor, size_t limit) {
    try {
        std::string text = ReadAll(descriptor, limit);
        close(descriptor);
        return text;
    } catch (...) {
        close(descriptor);
        throw;
    }
}

}  // namespace

std::string ReadHostText(const std::string& path, size_t limit) {
    if (path == "-") return ReadAll(STDIN_FILENO, limit);
    const int descriptor = OpenToRead(path);
    if (descriptor < 0) FailFromHost(HostCall::HostText, errno);
    return ReadAndClose(descriptor, limit);
}

std::optional<std::string> ReadHostTextIfThere(const std::string& path, size_t limit) {
    const int descriptor = OpenToRead(path);
    if (descriptor < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::nullopt;
    if (descriptor < 0) FailFromHost(HostCall::HostText, errno);
    return ReadAndClose(descriptor, limit);
}

void WriteHostText(const std::string& path, std::string_view text) {
    if (path == "-") {
        if (const int error = WriteAll(STDOUT_FILENO, text)) FailFromHost(HostCall::HostText, error);
        return;
    }
    // O_TRUNC empties the old file at once, so a write that fails later leaves it cut short.
    const int descriptor =
        RetryOnInterrupt([&] { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666); });
    if (descriptor < 0) FailFromHost(HostCall::HostText, errno);
    int error = WriteAll(descriptor, text);
    // A full disk may only show when the file is closed (NFS, quotas).
    if (close(descriptor) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) FailFromHost(HostCall::HostText, error);
}

bool SameHostFile(const std::string& one, const std::string& other) {
    struct stat a, b;
    // Inode numbers are unique only within one device, so both must match; a path that cannot be
    // examined gives false.
    return stat(one.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void WriteStandardError(std::string_view text) { (void)WriteAll(STDERR_FILENO, text); }
