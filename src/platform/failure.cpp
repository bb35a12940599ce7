#include "platform/failure.h"

#include <cerrno>

const char* FailureKindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::IllegalFunctionCall: return "Illegal function call";
    case FailureKind::OutOfMemory: return "Out of memory";
    case FailureKind::FileNotFound: return "File not found";
    case FailureKind::PathNotFound: return "Path not found";
    case FailureKind::PermissionDenied: return "Permission denied";
    case FailureKind::PathFileAccessError: return "Path/File access error";
    case FailureKind::DiskFull: return "Disk full";
    case FailureKind::BadRecordNumber: return "Bad record number";
    case FailureKind::InputPastEndOfFile: return "Input past end of file";
    }
    return "Unknown failure";
}

void Fail(FailureKind kind) { throw Failure(kind); }

FailureKind FailureKindFromErrno(int error, FailureKind fallback) {
    switch (error) {
    case ENOENT: return fallback == FailureKind::PathNotFound ? FailureKind::PathNotFound : FailureKind::FileNotFound;
    case ENOTDIR: return FailureKind::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return FailureKind::PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return FailureKind::DiskFull;
    case ENOMEM: return FailureKind::OutOfMemory;
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EBUSY:
    case ETXTBSY:
    case EIO: return FailureKind::PathFileAccessError;
    default: return fallback;
    }
}
