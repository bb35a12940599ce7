// Drive letters on host folders: one current drive and a current directory
// for each drive, for the whole program. The host process's working directory
// always follows the current directory of the current drive, so that host
// commands start where the program stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DriveMapping {
    char letter;           // 'A'..'Z'
    std::string hostRoot;  // the host folder that is the drive's root
};

// The drive table as the program starts: C: on the host's "/", current, with
// the host's working directory at start as its current directory; the host's
// working directory goes back there once the drives have moved it.
void ResetDrives();
// Makes a host directory, as the user typed it, the one the program starts
// in: called before the drives are first looked at. The errno of a failing
// chdir, or 0.
int StartInHostDirectory(const std::string& hostPath);
// Another table (tests: C: and D: on two temporary folders): each drive at its
// root, the first one current; the host's working directory follows.
void MapDrives(const std::vector<DriveMapping>& drives);

// Letters only, as DOS upper-cases: the other characters of the code page stay.
char UpperCase(char c);
std::string UpperCase(std::string text);

// "X:" at the start of a path, whatever X is: what the interpreter answers
// about a drive and the menu's drive changes go by.
bool HasDrivePrefix(std::string_view path);
// The same with a letter before the colon: only that is read as a drive in a
// path ("1:X" is a name, as the host allows).
bool HasDriveLetter(std::string_view path);

bool DriveMapped(char letter);  // either letter case
char CurrentDrive();
// Makes a mapped drive current. A current directory that has gone away since
// falls back to the drive's root.
void SelectDrive(char letter);

// A path on one drive: the names below its root, with the letters they have
// on the host where such a name exists.
struct DosPath {
    char drive = 'C';
    std::vector<std::string> names;
};

// A DOS path (a drive or none, `\` or `/`, absolute or relative to the drive's
// current directory, `.` and `..`) on the drives; empty when it names a drive
// that is not mapped. A name that does not exist with its exact letters is
// looked up without regard to case; one that does not exist at all is kept.
// Where no name is found, the names after it that backslashes separate are
// tried as part of it: a host name may hold a backslash (C:\tmp\a\b finds
// the folder "a\b" in /tmp when there is no "a").
std::optional<DosPath> ResolvePath(const std::string& path);
std::string HostPath(const DosPath& path);
// Whether a file written at `hostPath` (the name that an open creating it
// makes, its symlinks followed) is one that the lookup of `path` can find: in
// the folder of path's last name, with the same letters apart from case.
bool WouldBeFoundAs(const std::string& hostPath, const DosPath& path);
// The folder that holds the path's last name (the drive's root for the root).
std::string HostParent(const DosPath& path);
// As DOS prints it: "C:\" or "C:\home\user".
std::string DosText(const DosPath& path);

DosPath DriveDirectory(char letter);
// The current drive and directory as CD prints it, without quotes: "C:\home\user".
std::string CurrentDirectory();
// Sets a drive's current directory, which the caller has checked; for the
// current drive the host's working directory follows. Returns the errno of a
// failing chdir (0 on success), in which case nothing changes.
int SetDriveDirectory(const DosPath& directory);
