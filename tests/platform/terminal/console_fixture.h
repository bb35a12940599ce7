// The console on a fresh virtual host, for the tests of its parts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/keys.h"
#include "support/virtual_host.h"

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override { host.Use(); }

    VirtualHost host;
};
