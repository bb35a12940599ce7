/*
 * Opens host files without waiting on them, and lets callers test what a descriptor or path refers
 * to before they restore blocking mode.
 */
#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/retry.h"

int OpenWithoutBlocking(const std::string& hostPath, int flags) {
    return RetryOnInterrupt([&] { return open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666); });
}

void BlockAgain(int descriptor) {
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and
    // O_APPEND, for one, survives.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

bool IsFolder(const std::string& hostPath) {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(int descriptor) {
    struct stat info;
    return fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}
