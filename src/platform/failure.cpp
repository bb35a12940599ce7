/*
 * Gives each failure kind its message text and throws the exception that carries a kind; what()
 * returns that same text.
 */
#include "platform/failure.h"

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
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // about an unhandled kind.
    return "Unknown failure";
}

void Fail(FailureKind kind) { throw Failure(kind); }
