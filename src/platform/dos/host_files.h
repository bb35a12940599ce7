// How the DOS machine opens host files: the open never blocks (a FIFO
// without its other end, a device) and never makes a terminal the
// controlling one; whoever opened it makes it block again once it knows the
// file is one that ends.
#pragma once

#include <string>

// open(2) with those flags added (and 0666 for a new file); -1 and errno.
int OpenWithoutBlocking(const std::string& hostPath, int flags);
void BlockAgain(int descriptor);
// A folder, through links.
bool IsFolder(const std::string& hostPath);
// Only a regular file ends: not a folder, a FIFO, a device or a socket.
bool IsRegularFile(int descriptor);

// Waits for the advisory lock (fcntl) on the whole file: shared for reading,
// exclusive for writing. Where the file system keeps no locks, or the
// descriptor's access does not allow the kind, the file is used without one.
void LockWholeFile(int descriptor, bool exclusive);
// Whether the path still leads to the open file: a rename may have put
// another file in its place since it was opened.
bool NamesOpenFile(const std::string& hostPath, int descriptor);

// A new file in the folder of `hostPath`, to take that name once it is
// written: nameless where the file system allows (a kill then leaves nothing
// behind), else under a hidden name beside it. A descriptor of -1, and errno,
// when none can be made.
struct NewFile {
    int descriptor = -1;
    std::string temporary;  // the hidden name, while it has one
};
NewFile CreateBeside(const std::string& hostPath, unsigned mode);
// Gives the new file the name in one step: over whatever has it (`replace`),
// or only when nothing has it (EEXIST otherwise). 0, or the errno.
int NameNewFile(NewFile& file, const std::string& hostPath, bool replace);
// Closes it and takes away the hidden name it may still have.
void DiscardNewFile(NewFile& file);
// Takes away the hidden names beside `hostPath` of processes that have ended:
// a kill between naming a new file and renaming it leaves one behind.
void ClearLeftNewFiles(const std::string& hostPath);
// Best effort: the folder's new entry on the disk, not in memory alone.
void SyncFolderOf(const std::string& hostPath);
