// The system services' directory change and command runs. The record and
// text files are in files.cpp.
#include "platform/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/drives.h"
#include "platform/failure.h"
#include "platform/host_errors.h"

// The checks run before SetDriveDirectory, so a path that fails one throws before the drive's
// directory is touched.
void ChangeDirectory(const std::string& path) {
    if (path.empty()) Fail(FailureKind::PathNotFound);
    const std::optional<DosPath> directory = ResolvePath(path);
    if (!directory) Fail(FailureKind::PathNotFound);
    const std::string hostPath = HostPath(*directory);
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0) FailFromHost(HostCall::ChangeDirectory, errno);
    // stat succeeds on a plain file too, leaving no errno to translate, so the failure kind is
    // given directly.
    if (!S_ISDIR(info.st_mode)) Fail(FailureKind::PathNotFound);
    // Entering a directory takes search permission only; one that cannot be listed still passes.
    if (access(hostPath.c_str(), X_OK) != 0) FailFromHost(HostCall::ChangeDirectory, errno);
    const int error = SetDriveDirectory(*directory);
    if (error != 0) FailFromHost(HostCall::ChangeDirectory, error);
}
