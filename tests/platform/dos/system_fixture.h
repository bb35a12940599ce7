// Real temporary folders as drives C: and D:, removed again after each test,
// and the drive table of the program's start put back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/drives.h"
#include "platform/failure.h"
#include "platform/dos/host_errors.h"
#include "platform/dos/system.h"
#include "support/files.h"

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string HostWorkingDirectoryNow() {
    return std::filesystem::current_path().string();
}

// The kind a call fails with, or nothing when it does not fail.
template <typename Call>
std::optional<FailureKind> FailureOf(Call call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.Kind();
    }
    return std::nullopt;
}

class TwoDrives : public ::testing::Test {
protected:
    std::string c;
    std::string d;

    void SetUp() override {
        c = MakeTemporaryFolder("menu-system-");
        d = MakeTemporaryFolder("menu-system-");
        MapDrives({{'C', c}, {'D', d}});
    }

    void TearDown() override {
        ResetSystem();
        std::filesystem::remove_all(c);
        std::filesystem::remove_all(d);
    }
};
