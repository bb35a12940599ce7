#include "platform/dos/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/retry.h"

namespace {

constexpr int HIDDEN_NAME_ATTEMPTS = 100;

std::string FolderOf(const std::string& hostPath) { return hostPath.substr(0, hostPath.rfind('/') + 1); }

// The hidden names beside a file begin ".MENU.ZEL." (for MENU.ZEL).
std::string HiddenPrefix(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return "." + hostPath.substr(slash + 1) + ".";
}

// ".MENU.ZEL.<pid>.<attempt>" beside the name: a name left by a process of the
// same number that was killed is passed over.
template <typename MakeName>
std::string MakeHiddenName(const std::string& hostPath, MakeName make) {
    const std::string prefix = FolderOf(hostPath) + HiddenPrefix(hostPath) + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < HIDDEN_NAME_ATTEMPTS; ++attempt) {
        const std::string name = prefix + std::to_string(attempt);
        if (make(name) == 0) return name;
        if (errno != EEXIST) break;
    }
    return "";
}

std::string ProcessLink(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process that made a hidden name "<prefix><pid>.<attempt>"; 0 for any
// other name. A pid has at most 7 digits.
pid_t MakerOf(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return 0;
    const std::string_view rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot > 7) return 0;
    const std::string_view pid = rest.substr(0, dot);
    if (!AllDigits(pid) || !AllDigits(rest.substr(dot + 1))) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

}  // namespace

int OpenWithoutBlocking(const std::string& hostPath, int flags) {
    return RetryOnInterrupt([&] { return open(hostPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666); });
}

void BlockAgain(int descriptor) {
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and
    // O_APPEND, for one, survives.
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
}

bool IsFolder(const std::string& hostPath) {
    struct stat info;
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(int descriptor) {
    struct stat info;
    return fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

void LockWholeFile(int descriptor, bool exclusive) {
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;  // from 0, l_len 0: the whole file, however it grows
    RetryOnInterrupt([&] { return fcntl(descriptor, F_SETLKW, &lock); });
}

bool NamesOpenFile(const std::string& hostPath, int descriptor) {
    struct stat named, open;
    return stat(hostPath.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

NewFile CreateBeside(const std::string& hostPath, unsigned mode) {
    NewFile file;
    // A nameless file can be given a name only through /proc.
    if (access("/proc/self/fd", X_OK) == 0) {
        file.descriptor =
            RetryOnInterrupt([&] { return open(FolderOf(hostPath).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode); });
        if (file.descriptor >= 0) return file;
    }
    file.temporary = MakeHiddenName(hostPath, [&](const std::string& name) {
        file.descriptor = RetryOnInterrupt(
            [&] { return open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode); });
        return file.descriptor >= 0 ? 0 : -1;
    });
    return file;
}

int NameNewFile(NewFile& file, const std::string& hostPath, bool replace) {
    if (file.temporary.empty()) {
        const std::string self = ProcessLink(file.descriptor);
        if (!replace)
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hostPath.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        // A name of its own first, which the rename then puts over the old one.
        file.temporary = MakeHiddenName(hostPath, [&](const std::string& name) {
            return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
        });
        if (file.temporary.empty()) return errno;
    }
    if (replace) {
        if (rename(file.temporary.c_str(), hostPath.c_str()) != 0) return errno;
        file.temporary.clear();
        return 0;
    }
    if (renameat2(AT_FDCWD, file.temporary.c_str(), AT_FDCWD, hostPath.c_str(), RENAME_NOREPLACE) == 0) {
        file.temporary.clear();
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without it: a link fails in the same way where a name is
    // there, and the hidden name goes with DiscardNewFile.
    return link(file.temporary.c_str(), hostPath.c_str()) == 0 ? 0 : errno;
}

void DiscardNewFile(NewFile& file) {
    if (file.descriptor >= 0) close(file.descriptor);
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
    file = {};
}

void ClearLeftNewFiles(const std::string& hostPath) {
    const std::string folder = FolderOf(hostPath);
    const std::string prefix = HiddenPrefix(hostPath);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = readdir(listing)) {
        const pid_t maker = MakerOf(entry->d_name, prefix);
        // Only a process that is gone: one of another user's still answers EPERM.
        if (maker > 0 && maker != getpid() && kill(maker, 0) != 0 && errno == ESRCH)
            unlink((folder + entry->d_name).c_str());
    }
    closedir(listing);
}

void SyncFolderOf(const std::string& hostPath) {
    const int folder = RetryOnInterrupt(
        [&] { return open(FolderOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folder < 0) return;
    fsync(folder);
    close(folder);
}
