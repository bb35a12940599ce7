// Host error numbers as the failure kinds of the system services. Each
// operation has its own table, so one errno can mean different kinds: a
// refused directory is an access error for a directory change but a refused
// permission for a file.
#pragma once

#include <string>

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
// Throws the kind with the host's error kept.
[[noreturn]] void FailFromHost(HostCall call, int error, bool directoryMissing = false);

// Why, as a message of a command-line option says it: the kind's name, but the
// host's own words where the kind stands for a cause the user must tell apart
// to mend it (a read-only file system is no missing permission, a closed pipe
// no fault of a file).
std::string FailureReason(const Failure& failure);
