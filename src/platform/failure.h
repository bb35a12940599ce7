// The program's one failure exception. Every failing console, command,
// directory or file operation throws it; only the traps of the application
// core catch it.
#pragma once

#include <exception>

enum class FailureKind {
    IllegalFunctionCall,
    OutOfMemory,
    FileNotFound,
    PathNotFound,
    PermissionDenied,
    PathFileAccessError,
    DiskFull,
    BadRecordNumber,
    InputPastEndOfFile,
};

// The kind's name as the report of an untrapped failure shows it,
// e.g. "Path not found".
const char* FailureKindName(FailureKind kind);

class Failure : public std::exception {
public:
    // `hostError`: the errno the host gave, 0 when the failure is the program's own.
    explicit Failure(FailureKind kind, int hostError = 0) : kind_(kind), hostError_(hostError) {}
    FailureKind Kind() const { return kind_; }
    int HostError() const { return hostError_; }
    const char* what() const noexcept override { return FailureKindName(kind_); }

private:
    FailureKind kind_;
    int hostError_;
};

[[noreturn]] void Fail(FailureKind kind);
