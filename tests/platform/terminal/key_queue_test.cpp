// The key queue in time: a key is there once it has come, and an Esc is
// decided alone or as Alt by the time between it and what follows.
#include <gtest/gtest.h>

#include "console_fixture.h"
#include "platform/terminal/console_clock.h"
#include "platform/terminal/keyboard.h"
#include "support/keys.h"

namespace {

class KeyQueue : public ConsoleFixture {};

TEST_F(KeyQueue, KeyNotYetArrivedIsNotThere) {
    host.keyboard.At(100, "a");
    EXPECT_EQ(ReadKey(), "");
    host.clock.Advance(100);
    EXPECT_EQ(ReadKey(), "a");
}

TEST_F(KeyQueue, LoneEscIsUndecidedForThirtyMilliseconds) {
    host.keyboard.Type(keys::Esc);
    EXPECT_EQ(ReadKey(), "");
    host.clock.Advance(29);
    EXPECT_EQ(ReadKey(), "");
    host.clock.Advance(1);
    EXPECT_EQ(ReadKey(), "\x1b");
}

TEST_F(KeyQueue, EscAndLetterFortyMillisecondsApartAreTwoKeys) {
    host.keyboard.Type(keys::Esc);
    host.keyboard.After(40, "g");
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(ReadKey(), "\x1b");
    WaitForKey(SecondsSinceMidnight() + 30);
    EXPECT_EQ(ReadKey(), "g");
}

}  // namespace
