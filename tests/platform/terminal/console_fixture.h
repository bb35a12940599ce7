// The console on a fresh virtual host, for the tests of its parts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/virtual_host.h"

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override { host.Use(); }

    VirtualHost host;
};

// The PC's code of a key without a character: character 0 and the scan code.
inline std::string X(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
