#include "platform/dos/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/failure.h"

namespace {

// The kinds of the errors that no test can make a host produce (no memory, no
// process slot, a quota, an I/O error, a read-only file system, a refused text
// file or command). The others are tested where a real file system gives them:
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

}  // namespace
