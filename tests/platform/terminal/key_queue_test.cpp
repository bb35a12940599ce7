// The key queue in time: a key is there once it has come, and an Esc is
// decided alone or as Alt by the time between it and what follows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/terminal/console_clock.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/screen_flush.h"
#include "support/keys.h"
#include "support/mouse_bytes.h"
#include "support/visible_bytes.h"

namespace {

class KeyQueue : public ConsoleFixture {};

constexpr TerminalSize TOO_SMALL{24, 80};
constexpr TerminalSize LARGE_ENOUGH{25, 80};

// Bytes typed now, and an Esc among them decided.
void TypeDecided(VirtualHost& host, const std::string& bytes) {
    host.keyboard.Type(bytes);
    GatherInput();
    host.clock.Advance(LONE_ESC_MS);
    GatherInput();
}

// When a key comes, against the notice for a terminal too small for the screen.
enum class When {
    AtTheNotice,                 // typed while it stands
    WaitingWhenItGoesUp,         // typed and queued before, not yet read
    TooSmallBeforeItIsDrawn,     // the terminal shrank after the last output
    LargeAgainBeforeTheRepaint,  // typed at it, read after the terminal grew
    AfterTheRepaint,             // typed once the screen is back
};

void TypeWhen(VirtualHost& host, When when, const std::string& key) {
    switch (when) {
    case When::AtTheNotice:
        host.terminal.size = TOO_SMALL;
        FlushScreen();
        TypeDecided(host, key);
        break;
    case When::WaitingWhenItGoesUp:
        TypeDecided(host, key);
        host.terminal.size = TOO_SMALL;
        FlushScreen();
        break;
    case When::TooSmallBeforeItIsDrawn:
        FlushScreen();
        host.terminal.size = TOO_SMALL;
        TypeDecided(host, key);
        break;
    case When::LargeAgainBeforeTheRepaint:
        host.terminal.size = TOO_SMALL;
        FlushScreen();
        host.keyboard.Type(key);
        host.clock.Advance(LONE_ESC_MS);
        host.terminal.size = LARGE_ENOUGH;
        break;
    case When::AfterTheRepaint:
        host.terminal.size = TOO_SMALL;
        FlushScreen();
        host.terminal.size = LARGE_ENOUGH;
        FlushScreen();
        TypeDecided(host, key);
        break;
    }
}

struct Reader {
    const char* name;
    std::function<std::string()> read;  // what came, "" for nothing
    bool takesEscapeAtNotice;
};

// What a few polls give, as the program's loops poll: a read that finds
// nothing sends the screen, and the wait after it lets an Esc be decided.
std::string Polled(VirtualHost& host, const Reader& reader) {
    for (int poll = 0; poll < 3; ++poll) {
        if (std::string key = reader.read(); !key.empty()) return key;
        host.clock.Advance(LONE_ESC_MS);
    }
    return "";
}

// Every way the program reads the keyboard goes through the key queue; the
// line editor's own read is tested with the line editor.
TEST(KeyQueueAtTheNotice, KeysAreDroppedWhileItStandsButTheListsEsc) {
    const Reader readers[] = {
        {"ReadKey", [] { return ReadKey(); }, false},
        {"ReadInput", [] { return ReadInput().key; }, false},
        {"ReadListInput", [] { return ReadListInput().key; }, true},
        {"TakeBreakKey", [] { return TakeBreakKey() ? std::string(CTRL_C_KEY) : std::string(); }, false},
    };
    const struct {
        const char* name;
        When when;
    } moments[] = {
        {"typed at the notice", When::AtTheNotice},
        {"waiting when it goes up", When::WaitingWhenItGoesUp},
        {"too small, the notice not yet drawn", When::TooSmallBeforeItIsDrawn},
        {"large again, read before the repaint", When::LargeAgainBeforeTheRepaint},
        {"typed after the repaint", When::AfterTheRepaint},
    };
    const std::string typed[] = {keys::Enter, keys::CtrlEnter, keys::Down, "a", std::string(CTRL_C_KEY), keys::Esc};
    for (const auto& moment : moments) {
        for (const Reader& reader : readers) {
            for (const std::string& key : typed) {
                const bool breakKey = std::string(reader.name) == "TakeBreakKey";
                if (breakKey && key != CTRL_C_KEY) continue;  // it looks for Ctrl+C alone
                SCOPED_TRACE(std::string(moment.name) + ", " + reader.name + ", " + Visible(key));
                VirtualHost host;
                host.Use();
                TypeWhen(host, moment.when, key);
                const bool comes =
                    moment.when == When::AfterTheRepaint || (key == keys::Esc && reader.takesEscapeAtNotice);
                const std::string expected = key == keys::Down ? X(80) : key;
                EXPECT_EQ(Visible(Polled(host, reader)), Visible(comes ? expected : ""));
                EXPECT_EQ(Visible(Polled(host, reader)), "") << "once";
            }
        }
    }
}

TEST(KeyQueueAtTheNotice, ClicksAreDroppedWhileItStands) {
    for (When when : {When::AtTheNotice, When::WaitingWhenItGoesUp, When::TooSmallBeforeItIsDrawn,
                      When::LargeAgainBeforeTheRepaint}) {
        SCOPED_TRACE(static_cast<int>(when));
        VirtualHost host;
        host.Use();
        ReportMouse(true);
        TypeWhen(host, when, mouse::LeftPress(60, 5));
        EXPECT_FALSE(ReadListInput().mouse);
    }
}

// A character that code page 437 lacks comes to the line editor alone.
TEST_F(KeyQueue, AForeignCharacterIsNoKeyForTheOtherReaders) {
    host.keyboard.Type("a\xe2\x82\xac" "b\xe2\x82\xac" "c\xe2\x82\xac" "d");
    EXPECT_EQ(ReadKey(), "a");
    EXPECT_EQ(ReadInput().key, "b");
    EXPECT_EQ(ReadListInput().key, "c");
    EXPECT_EQ(TakeKey(InputReader{.foreignCharacters = true}), FOREIGN_CHARACTER_KEY);
    EXPECT_EQ(ReadKey(), "d");
}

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
