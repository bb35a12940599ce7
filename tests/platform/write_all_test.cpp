/*
 * Checks that writing goes on until every byte is out, and that a stop is reported as an errno
 * value, with 0 for success. WriteInParts is driven by a scripted write function that can take few
 * bytes, none, or fail; WriteAll and WriteAllAt then run on real descriptors.
 */
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

// One write of the script: how many bytes it takes, or -1 with the errno.
struct Part {
    // Zero is a case of its own: the write did not fail, yet took nothing, and the expected result
    // is ENOSPC.
    ssize_t taken;
    int error;
};

TEST(WriteInParts, WritesOnUntilDoneAndSaysWhyItStopped) {
    const struct {
        const char* what;
        std::vector<Part> parts;
        int result;
        std::string written;
    } cases[] = {
        {"at once", {{6, 0}}, 0, "abcdef"},
        {"in parts", {{2, 0}, {3, 0}, {1, 0}}, 0, "abcdef"},
        {"interrupted between parts", {{2, 0}, {-1, EINTR}, {4, 0}}, 0, "abcdef"},
        {"a write that takes nothing", {{2, 0}, {0, 0}}, ENOSPC, "ab"},
        {"a failed write", {{5, 0}, {-1, EDQUOT}}, EDQUOT, "abcde"},
        {"failed at once", {{-1, EIO}}, EIO, ""},
    };
    for (const auto& test : cases) {
        size_t calls = 0;
        std::string written;
        const int result = WriteInParts("abcdef", [&](const char* data, size_t size, size_t done) -> ssize_t {
            EXPECT_EQ(done, written.size()) << test.what;
            EXPECT_EQ(size, 6 - done) << test.what;
            // A call beyond the script makes at() throw; the count checked after the run catches
            // calls that are left out.
            const Part part = test.parts.at(calls++);
            errno = part.error;
            if (part.taken > 0) written.append(data, static_cast<size_t>(part.taken));
            return part.taken;
        });
        EXPECT_EQ(result, test.result) << test.what;
        EXPECT_EQ(written, test.written) << test.what;
        EXPECT_EQ(calls, test.parts.size()) << test.what;
    }
    // This function would fail if called, so the 0 shows that empty text needs no write.
    EXPECT_EQ(WriteInParts("", [](const char*, size_t, size_t) -> ssize_t { return -1; }), 0);
}

TEST(WriteAll, AtThePositionOrAtAnOffsetThatLeavesThePosition) {
    const std::string folder = MakeTemporaryFolder("menu-write-all-");
    const std::string path = folder + "/file";
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    EXPECT_EQ(WriteAll(file, "0123456789"), 0);
    // Overwrites the bytes at 3 and 4 while the position stays at 10, which is where the "!"
    // lands.
    EXPECT_EQ(WriteAllAt(file, "ab", 3), 0);
    EXPECT_EQ(WriteAll(file, "!"), 0);
    close(file);
    EXPECT_EQ(ReadFile(path), "012ab56789!");
    // The descriptor is closed by now. Its number must not have been opened again in between, or
    // the write would reach another file.
    EXPECT_EQ(WriteAll(file, "x"), EBADF);
    std::filesystem::remove_all(folder);

    // On Linux this device refuses writes with ENOSPC, which gives a full disk without filling
    // one.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0) << "/dev/full is needed";
    EXPECT_EQ(WriteAll(full, "x"), ENOSPC);
    close(full);
}

}  // namespace
