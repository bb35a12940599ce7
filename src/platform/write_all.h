// A buffer written whole to a file that may take it in parts. Nothing here
// but write or pwrite, so a signal handler may use it too.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "platform/retry.h"

// 0 when every byte went; else the errno of the write that stopped, a write
// that took nothing counting as a full disk (ENOSPC): the file cannot grow.
// `writePart(data, size, done)` writes some of the `size` bytes at `data`,
// the `done` bytes before them already written, as write does.
template <typename WritePart>
int WriteInParts(std::string_view bytes, WritePart writePart) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = RetryOnInterrupt([&] { return writePart(bytes.data() + done, bytes.size() - done, done); });
        if (count < 0) return errno;
        if (count == 0) return ENOSPC;
        done += static_cast<size_t>(count);
    }
    return 0;
}

// At the descriptor's position.
inline int WriteAll(int descriptor, std::string_view bytes) {
    return WriteInParts(bytes, [&](const char* data, size_t size, size_t) { return write(descriptor, data, size); });
}

// From `offset` of the file, its position left where it was.
inline int WriteAllAt(int descriptor, std::string_view bytes, off_t offset) {
    return WriteInParts(bytes, [&](const char* data, size_t size, size_t done) {
        return pwrite(descriptor, data, size, offset + static_cast<off_t>(done));
    });
}
