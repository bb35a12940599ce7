// ReadKey and ReadInput: the keys one at a time as the PC gives them, and the
// mouse reports among them while they are asked for.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_event.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/mouse.h"
#include "support/keys.h"
#include "support/mouse_bytes.h"

namespace {

class Keyboard : public ConsoleFixture {};

TEST_F(Keyboard, NoKeyGivesEmptyAtOnce) {
    EXPECT_EQ(ReadKey(), "");
    EXPECT_EQ(host.clock.NowMs(), 0);
    EXPECT_EQ(host.keyboard.waits, 0);
}

TEST_F(Keyboard, DownGivesZeroAndEighty) {
    host.keyboard.Type(keys::Down);
    const std::string key = ReadKey();
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], '\0');
    EXPECT_EQ(key[1], 'P');  // 80
    EXPECT_EQ(ReadKey(), "");  // taken out of the buffer
}

TEST_F(Keyboard, KeysComeOneAtATimeInOrder) {
    host.keyboard.Type("ab" + keys::Enter + keys::Up);
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadKey(), "b");
    EXPECT_EQ(ReadKey(), "\r");
    EXPECT_EQ(ReadKey(), X(72));
    EXPECT_EQ(ReadKey(), "");
}

TEST_F(Keyboard, AltGFromEscAndLetter) {
    host.keyboard.Type(keys::Esc + "g");
    EXPECT_EQ(ReadKey(), X(34));
    EXPECT_EQ(ReadKey(), "");
}

TEST_F(Keyboard, MouseReportsComeInOrderAmongTheKeysOnlyWhileAskedFor) {
    host.keyboard.Type("a" + mouse::LeftPress(60, 5) + "b");
    EXPECT_EQ(ReadInput().key, "a");  // not asked for: the report is dropped
    EXPECT_EQ(ReadInput().key, "b");
    EXPECT_FALSE(ReadInput().mouse);

    ReportMouse(true);
    host.clock.Advance(250);
    host.keyboard.Type("a" + mouse::RightPress(60, 5) + "b");
    EXPECT_EQ(ReadInput().key, "a");
    const ConsoleEvent report = ReadInput();
    ASSERT_TRUE(report.mouse);
    EXPECT_EQ(report.key, "");
    EXPECT_EQ(report.mouse->button, MouseButton::Right);
    EXPECT_EQ(report.mouse->column, 60);
    EXPECT_EQ(report.mouse->row, 5);
    EXPECT_EQ(report.atMs, 250);
    EXPECT_EQ(ReadInput().key, "b");

    // ReadKey and the line editor pass over reports.
    host.keyboard.Type(mouse::LeftPress(1, 1) + "c");
    EXPECT_EQ(ReadKey(), "c");
    // No longer asked for: those waiting are dropped.
    host.keyboard.Type(mouse::LeftPress(1, 1) + "d");
    WaitForKey(SecondsSinceMidnight() + 1);
    ReportMouse(false);
    EXPECT_EQ(ReadInput().key, "d");
    EXPECT_FALSE(ReadInput().mouse);
}

}  // namespace
