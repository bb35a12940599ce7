#include "platform/dos/host_errors.h"

#include <cerrno>

namespace {

bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

bool IsRefusal(int error) { return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY; }

FailureKind HostFailure(HostCall call, int error, bool directoryMissing) {
    if (error == ENOMEM) return FailureKind::OutOfMemory;
    switch (call) {
    case HostCall::ChangeDirectory:
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
            return FailureKind::PathNotFound;
        return FailureKind::PathFileAccessError;
    case HostCall::OpenTextFile:
    case HostCall::OpenRecordFile:
        if (error == ENOENT) return directoryMissing ? FailureKind::PathNotFound : FailureKind::FileNotFound;
        if (error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP) return FailureKind::PathNotFound;
        if (IsRefusal(error)) return FailureKind::PermissionDenied;
        // A full disk or directory while creating the file is no write yet:
        // the file cannot be created.
        return FailureKind::PathFileAccessError;
    case HostCall::ReadFile:
        // A file opened for writing only cannot be read.
        if (error == EBADF || IsRefusal(error)) return FailureKind::PermissionDenied;
        return FailureKind::PathFileAccessError;
    case HostCall::WriteRecord:
        if (NoRoom(error)) return FailureKind::DiskFull;
        if (error == EBADF || IsRefusal(error)) return FailureKind::PermissionDenied;
        return FailureKind::PathFileAccessError;
    case HostCall::StartCommand:
        // fork reports a lack of memory or of process slots as EAGAIN.
        if (error == EAGAIN) return FailureKind::OutOfMemory;
        return FailureKind::IllegalFunctionCall;
    case HostCall::HostText:
    case HostCall::CommandOutput:
        if (error == ENOENT) return FailureKind::FileNotFound;
        if (error == ENOTDIR) return FailureKind::PathNotFound;
        if (error == EACCES || error == EPERM || error == EROFS) return FailureKind::PermissionDenied;
        if (NoRoom(error)) return FailureKind::DiskFull;
        return FailureKind::PathFileAccessError;
    }
    return FailureKind::IllegalFunctionCall;
}

void FailFromHost(HostCall call, int error, bool directoryMissing) {
    Fail(HostFailure(call, error, directoryMissing));
}
