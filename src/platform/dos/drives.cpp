#include "platform/dos/drives.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>

namespace {

// As the kernel follows them before it gives up (ELOOP).
constexpr int MAX_LINKS_FOLLOWED = 40;

struct Drive {
    std::string root;
    std::vector<std::string> directory;  // names below the root
    bool operator==(const Drive&) const = default;
};

// A host path's names: only / separates them, and a name may hold a backslash.
std::vector<std::string> HostNames(const std::string& path) {
    std::vector<std::string> names;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// A name of a DOS path and whether a backslash followed it: on the host that
// backslash may be part of the name (a directory called a\b), which a DOS
// path cannot write otherwise.
struct WrittenName {
    std::string name;
    bool backslashAfter;
};

std::vector<WrittenName> DosNames(const std::string& path) {
    std::vector<WrittenName> names;
    std::string name;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!name.empty()) names.push_back({name, c == '\\'});
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back({name, false});
    return names;
}

std::string HostWorkingDirectory() {
    std::string buffer(4096, '\0');
    for (;;) {
        // Going through c_str() ends the result at the path's terminating null instead of keeping
        // the whole buffer. A buffer too small is doubled and tried again; any other error falls
        // back to the root.
        if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

// The host's working directory when the drives are first looked at: C:'s
// current directory as the program starts, and after every reset.
const std::vector<std::string>& StartDirectory() {
    static const std::vector<std::string> start = HostNames(HostWorkingDirectory());
    return start;
}

struct DriveTable {
    std::map<char, Drive> drives = {{'C', Drive{"/", StartDirectory()}}};
    char current = 'C';
    bool operator==(const DriveTable&) const = default;
};

DriveTable& Table() {
    static DriveTable table;
    return table;
}

std::string Join(const std::string& root, const std::vector<std::string>& names, size_t count) {
    std::string path = root;
    for (size_t i = 0; i < count; ++i) {
        if (path.empty() || path.back() != '/') path += '/';
        path += names[i];
    }
    return path;
}

bool Exists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name.
    return lstat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (UpperCase(a[i]) != UpperCase(b[i])) return false;
    }
    return i == a.size() && b[i] == '\0';
}

// The host's name for `name` in `folder`: the exact one when it exists, else
// the first (in byte order) that differs only in letter case; empty when none.
std::string HostName(const std::string& folder, const std::string& name) {
    if (Exists(Join(folder, {name}, 1))) return name;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return "";
    std::string found;
    while (const dirent* entry = readdir(directory)) {
        // readdir promises no order, so the smallest match is kept: with "Readme" and "readme" in
        // the folder, "README" always finds "Readme".
        if (SameIgnoringCase(name, entry->d_name) && (found.empty() || found > entry->d_name)) found = entry->d_name;
    }
    closedir(directory);
    return found;
}

// An unmapped drive has no folder; callers look before they ask.
std::string RootOf(char letter) {
    const auto drive = Table().drives.find(letter);
    return drive == Table().drives.end() ? "/nonexistent-drive" : drive->second.root;
}

// A drive whose directory can no longer be entered falls back to its root, in the table as well as
// on the host, so that the two agree.
void FollowWithHost(DriveTable& table) {
    Drive& drive = table.drives[table.current];
    if (chdir(Join(drive.root, drive.directory, drive.directory.size()).c_str()) != 0) {
        drive.directory.clear();
        (void)chdir(drive.root.c_str());
    }
}

}  // namespace

void ResetDrives() {
    DriveTable& table = Table();
    // The host is moved back only when the table has moved it: the directory
    // the program was started in may be one that cannot be entered again by
    // its name (removed meanwhile, or below a folder that may not be searched).
    if (table == DriveTable{}) return;
    table = {};
    FollowWithHost(table);
}

int StartInHostDirectory(const std::string& hostPath) { return chdir(hostPath.c_str()) == 0 ? 0 : errno; }

void MapDrives(const std::vector<DriveMapping>& drives) {
    DriveTable& table = Table();
    table.drives.clear();
    // Every mapped drive starts at its root; when a letter comes twice, the later mapping replaces
    // the earlier.
    for (const DriveMapping& mapping : drives) table.drives[UpperCase(mapping.letter)] = Drive{mapping.hostRoot, {}};
    table.current = drives.empty() ? 'C' : UpperCase(drives.front().letter);
    FollowWithHost(table);
}

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string text) {
    for (char& c : text) c = UpperCase(c);
    return text;
}

bool HasDrivePrefix(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

bool HasDriveLetter(std::string_view path) {
    return HasDrivePrefix(path) && UpperCase(path[0]) >= 'A' && UpperCase(path[0]) <= 'Z';
}

bool DriveMapped(char letter) { return Table().drives.count(UpperCase(letter)) != 0; }

char CurrentDrive() { return Table().current; }

void SelectDrive(char letter) {
    DriveTable& table = Table();
    if (!DriveMapped(letter)) return;
    table.current = UpperCase(letter);
    FollowWithHost(table);
}

std::optional<DosPath> ResolvePath(const std::string& path) {
    DriveTable& table = Table();
    DosPath result;
    result.drive = table.current;
    std::string rest = path;
    if (HasDriveLetter(rest)) {
        result.drive = UpperCase(rest[0]);
        rest = rest.substr(2);
    }
    auto drive = table.drives.find(result.drive);
    if (drive == table.drives.end()) return std::nullopt;
    const bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (!absolute) result.names = drive->second.directory;

    // Once a name does not exist, nothing below it can: the rest is kept as written.
    bool found = true;
    const std::vector<WrittenName> names = DosNames(rest);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i].name;
        if (name == ".") continue;
        if (name == "..") {
            if (!result.names.empty()) result.names.pop_back();
            continue;
        }
        if (!found) {
            result.names.push_back(name);
            continue;
        }
        const std::string folder = Join(drive->second.root, result.names, result.names.size());
        std::string hostName = HostName(folder, name);
        // A name that is not there may go on over the backslashes after it.
        std::string joined = name;
        for (size_t next = i; hostName.empty() && names[next].backslashAfter && next + 1 < names.size(); ++next) {
            joined += "\\" + names[next + 1].name;
            hostName = HostName(folder, joined);
            if (!hostName.empty()) i = next + 1;
        }
        found = !hostName.empty();
        result.names.push_back(found ? hostName : name);
    }
    return result;
}

std::string HostPath(const DosPath& path) { return Join(RootOf(path.drive), path.names, path.names.size()); }

bool WouldBeFoundAs(const std::string& hostPath, const DosPath& path) {
    if (path.names.empty()) return false;
    // The name an open that creates the file makes: its symlinks followed.
    std::string target = hostPath;
    for (int link = 0; link < MAX_LINKS_FOLLOWED; ++link) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::string text(PATH_MAX, '\0');
        const ssize_t length = readlink(target.c_str(), text.data(), text.size());
        if (length <= 0) break;
        text.resize(static_cast<size_t>(length));
        const size_t slash = target.rfind('/');
        target = text.front() == '/' || slash == std::string::npos ? text : target.substr(0, slash + 1) + text;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat written, searched;
    return SameIgnoringCase(name, path.names.back().c_str()) && stat(folder.c_str(), &written) == 0 &&
           stat(HostParent(path).c_str(), &searched) == 0 && written.st_dev == searched.st_dev &&
           written.st_ino == searched.st_ino;
}

// For the drive's root, which has no last name to leave off, this is the root itself.
std::string HostParent(const DosPath& path) {
    return Join(RootOf(path.drive), path.names, path.names.empty() ? 0 : path.names.size() - 1);
}

std::string DosText(const DosPath& path) {
    std::string text = std::string(1, path.drive) + ":";
    if (path.names.empty()) return text + "\\";
    for (const std::string& name : path.names) text += "\\" + name;
    return text;
}

DosPath DriveDirectory(char letter) {
    const auto drive = Table().drives.find(UpperCase(letter));
    // An unmapped drive looks like one standing at its root; DriveMapped tells the two apart.
    if (drive == Table().drives.end()) return DosPath{UpperCase(letter), {}};
    return DosPath{UpperCase(letter), drive->second.directory};
}

std::string CurrentDirectory() { return DosText(DriveDirectory(CurrentDrive())); }

// Expects the letter in upper case, as ResolvePath gives it. For the current drive chdir comes
// first, so a failure returns its errno with the table unchanged; another drive's directory is
// only noted and is tried when SelectDrive goes there.
int SetDriveDirectory(const DosPath& directory) {
    DriveTable& table = Table();
    if (!DriveMapped(directory.drive)) return ENOENT;
    if (directory.drive == table.current && chdir(HostPath(directory).c_str()) != 0) return errno;
    table.drives[directory.drive].directory = directory.names;
    return 0;
}
