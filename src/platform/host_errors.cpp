#include "platform/host_errors.h"

#include <cerrno>

namespace {

// Refused for want of a permission: the user's, or the file system's. Only
// this is "Permission denied" for a file written whole (a host text, a
// command's output), where no other way of opening is tried; a running
// program file (ETXTBSY) is no missing permission, and there stays an access
// error. For the record files it counts as one more refusal (IsRefusal), since
// a running program file may still be opened to read.
bool DeniedPermission(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

bool IsRefusal(int error) { return DeniedPermission(error) || error == ETXTBSY; }

bool IsNoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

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
        if (IsNoRoom(error)) return FailureKind::DiskFull;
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
        if (DeniedPermission(error)) return FailureKind::PermissionDenied;
        if (IsNoRoom(error)) return FailureKind::DiskFull;
        return FailureKind::PathFileAccessError;
    }
    return FailureKind::IllegalFunctionCall;
}

void FailFromHost(HostCall call, int error, bool directoryMissing) {
    throw Failure(HostFailure(call, error, directoryMissing), error);
}

std::string FailureReason(const Failure& failure) {
    switch (failure.HostError()) {
    case EROFS: return "Read-only file system";
    case EPIPE: return "Broken pipe";
    default: return FailureKindName(failure.Kind());
    }
}
