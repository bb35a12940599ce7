// Real temporary folders as drives C: and D:, removed again after each test,
// and the drive table of the program's start put back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos/drives.h"
#include "platform/failure.h"
#include "platform/dos/system.h"
#include "support/failure_of.h"
#include "support/files.h"

inline std::string HostWorkingDirectoryNow() {
    return std::filesystem::current_path().string();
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
