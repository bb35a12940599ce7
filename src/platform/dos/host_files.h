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
