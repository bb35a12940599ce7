#include "platform/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/failure.h"

namespace {

// The kinds of the errors that no test can make a host produce (no memory, no
// process slot, a quota, an I/O error, a refused text file or command). The
// others are tested where a real file system gives them (a read-only one in
// files_test's ReadOnlyFileSystem):
// a missing directory (drives_test's DriveRules table), a refused one
// (ARefusedDirectoryIsAnAccessError), a missing file and folder (files_test's
// text and record files), a folder as a record file, a full disk (FullDisk) and
// a write to a file opened for reading (ImmutableFile).
TEST(HostErrors, EachOperationHasItsOwnKinds) {
    struct Case {
        HostCall call;
        int error;
        bool directoryMissing;
        FailureKind kind;
    };
    const Case cases[] = {
        {HostCall::OpenTextFile, EACCES, false, FailureKind::PermissionDenied},
        {HostCall::OpenRecordFile, EROFS, false, FailureKind::PermissionDenied},
        {HostCall::OpenRecordFile, ENOSPC, false, FailureKind::PathFileAccessError},
        {HostCall::WriteRecord, EDQUOT, false, FailureKind::DiskFull},
        {HostCall::WriteRecord, EIO, false, FailureKind::PathFileAccessError},
        {HostCall::ReadFile, EIO, false, FailureKind::PathFileAccessError},
        {HostCall::StartCommand, ENOMEM, false, FailureKind::OutOfMemory},
        {HostCall::StartCommand, EAGAIN, false, FailureKind::OutOfMemory},
        {HostCall::StartCommand, ENOENT, false, FailureKind::IllegalFunctionCall},
        {HostCall::ReadFile, ENOMEM, false, FailureKind::OutOfMemory},
        {HostCall::HostText, ENOENT, false, FailureKind::FileNotFound},
        {HostCall::HostText, ENOTDIR, false, FailureKind::PathNotFound},
        {HostCall::HostText, EROFS, false, FailureKind::PermissionDenied},
        {HostCall::HostText, ETXTBSY, false, FailureKind::PathFileAccessError},
        {HostCall::HostText, EFBIG, false, FailureKind::DiskFull},
        {HostCall::CommandOutput, ENOENT, false, FailureKind::FileNotFound},
        {HostCall::CommandOutput, EACCES, false, FailureKind::PermissionDenied},
        {HostCall::CommandOutput, ENOSPC, false, FailureKind::DiskFull},
        {HostCall::CommandOutput, ELOOP, false, FailureKind::PathFileAccessError},
        {HostCall::CommandOutput, ENXIO, false, FailureKind::PathFileAccessError},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(HostFailure(test.call, test.error, test.directoryMissing), test.kind)
            << static_cast<int>(test.call) << " errno " << test.error;
    }
}

// The messages of --export and --import say why in the kind's words, but in
// the host's where the kind would hide what to mend.
TEST(HostErrors, AReasonNamesAReadOnlyFileSystemAndAClosedPipe) {
    struct Case {
        HostCall call;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {HostCall::HostText, EROFS, "Read-only file system"},
        {HostCall::HostText, EPIPE, "Broken pipe"},
        {HostCall::WriteRecord, EROFS, "Read-only file system"},
        {HostCall::OpenRecordFile, EROFS, "Read-only file system"},
        {HostCall::HostText, EACCES, "Permission denied"},
        {HostCall::HostText, ENOENT, "File not found"},
        {HostCall::HostText, ENOSPC, "Disk full"},
        {HostCall::HostText, EISDIR, "Path/File access error"},
    };
    for (const Case& test : cases) {
        try {
            FailFromHost(test.call, test.error);
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.HostError(), test.error);
            EXPECT_EQ(FailureReason(failure), test.reason) << "errno " << test.error;
        }
    }
    // A failure of the program's own has no host error and says its kind.
    EXPECT_EQ(FailureReason(Failure(FailureKind::BadRecordNumber)), "Bad record number");
}

}  // namespace
