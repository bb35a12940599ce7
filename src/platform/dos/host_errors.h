// Host error numbers as the failure kinds of the system services. Each
// operation has its own table, so one errno can mean different kinds: a
// refused directory is an access error for a directory change but a refused
// permission for a file.
#pragma once

#include "platform/failure.h"

enum class HostCall {
    ChangeDirectory,
    OpenTextFile,
    OpenRecordFile,
    ReadFile,  // a record or a text field
    WriteRecord,
    StartCommand,
    // Files read or written whole: one a command-line option names, and the
    // output file of a built-in command.
    HostText,
    CommandOutput,
};

// The host refused the access (permissions, a read-only file system, a
// program file that is running): another way of opening may still work.
bool IsRefusal(int error);
// The disk, the user's quota or the file's size limit has no room for more.
bool IsNoRoom(int error);

// `directoryMissing` tells apart the two meanings of ENOENT on an open: the
// file or the folder it should be in.
FailureKind HostFailure(HostCall call, int error, bool directoryMissing = false);
[[noreturn]] void FailFromHost(HostCall call, int error, bool directoryMissing = false);
