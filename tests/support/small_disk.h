// A small file system of the test's own, for full-disk cases: a tmpfs of a
// few kilobytes mounted in a mount namespace of this test process alone (as
// root; otherwise inside a user namespace), so that nothing stays mounted when
// the process ends, whatever happens to it. And a filler that uses up its room,
// and the mount made read-only.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace small_disk {

inline bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// "" when the process has a mount namespace of its own, else why not.
inline std::string PrivateMounts() {
    static std::string result = [] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (uid == 0) {
            if (unshare(CLONE_NEWNS) != 0) return std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        } else {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return std::string("unshare(CLONE_NEWUSER | CLONE_NEWNS): ") + std::strerror(errno);
            if (!WriteProcFile("/proc/self/setgroups", "deny") ||
                !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                return std::string("the user namespace's id maps cannot be written");
        }
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("mount --make-rprivate /: ") + std::strerror(errno);
        return std::string();
    }();
    return result;
}

// Mounts a tmpfs of `kilobytes` on the folder; "" on success, else why not.
inline std::string Mount(const std::string& folder, int kilobytes) {
    std::string why = PrivateMounts();
    if (!why.empty()) return why;
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return "mount -t tmpfs -o " + options + ": " + std::strerror(errno);
    return "";
}

// The mounted folder made read-only; "" on success, else why not.
inline std::string MakeReadOnly(const std::string& folder) {
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return "mount -o remount,ro: " + std::string(std::strerror(errno));
    return "";
}

inline void Unmount(const std::string& folder) { umount2(folder.c_str(), MNT_DETACH); }

// Writes a file until the file system has no room left for another byte.
inline void Fill(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return;
    const std::string block(4096, 'f');
    for (size_t size = block.size(); size > 0; size /= 2) {
        while (write(file, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    close(file);
}

}  // namespace small_disk
