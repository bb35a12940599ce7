// One character of strict UTF-8: what it is and how many bytes it takes,
// for each way a form can be good, broken or cut short.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/utf8.h"

namespace {

// The length is compared for each kind, so for a Broken or Unfinished form it says how many bytes
// that form takes, not zero.
struct Utf8Case {
    const char* name;
    std::string bytes;
    Utf8Kind kind;
    char32_t character;  // for a Character
    size_t length;
};

// Some rows carry bytes past the form to show where it stops: "A!" has length 1. A lead that can
// begin no good form is broken alone, length 1. An overlong form or a surrogate has well-shaped
// continuation bytes and a wrong value, so it takes its full 3 or 4. In "\xe2\x94x" the x is no
// continuation: the length is 2 and the x is left for the next character.
const Utf8Case CASES[] = {
    {"ASCII", "A!", Utf8Kind::Character, U'A', 1},
    {"two bytes", "\xc3\xa9x", Utf8Kind::Character, U'\u00e9', 2},
    {"three bytes", "\xe2\x94\x80", Utf8Kind::Character, U'\u2500', 3},
    {"four bytes", "\xf0\x9f\x98\x80", Utf8Kind::Character, U'\U0001f600', 4},
    {"the last point", "\xf4\x8f\xbf\xbf", Utf8Kind::Character, U'\U0010ffff', 4},
    {"a continuation byte as lead", "\x80", Utf8Kind::Broken, 0, 1},
    {"lead C0 (always overlong)", "\xc0\x80", Utf8Kind::Broken, 0, 1},
    {"lead C1 (always overlong)", "\xc1\xbf", Utf8Kind::Broken, 0, 1},
    {"lead F5 (always past the last point)", "\xf5\x80\x80\x80", Utf8Kind::Broken, 0, 1},
    {"lead FF", "\xff", Utf8Kind::Broken, 0, 1},
    {"overlong three bytes", "\xe0\x9f\xbf", Utf8Kind::Broken, 0, 3},
    {"overlong four bytes", "\xf0\x8f\xbf\xbf", Utf8Kind::Broken, 0, 4},
    {"past U+10FFFF", "\xf4\x90\x80\x80", Utf8Kind::Broken, 0, 4},
    {"first surrogate", "\xed\xa0\x80", Utf8Kind::Broken, 0, 3},
    {"last surrogate", "\xed\xbf\xbf", Utf8Kind::Broken, 0, 3},
    {"no continuation after the lead", "\xe2x\x80", Utf8Kind::Broken, 0, 1},
    {"broken after one continuation", "\xe2\x94x", Utf8Kind::Broken, 0, 2},
    {"broken by a new lead", "\xf0\x9f\x98\xc3\xa9", Utf8Kind::Broken, 0, 3},
    {"cut short after the lead", "\xe2", Utf8Kind::Unfinished, 0, 1},
    {"cut short after a continuation", "\xf0\x9f\x98", Utf8Kind::Unfinished, 0, 3},
};

TEST(DecodeUtf8Character, TakesEachFormAsStrictUtf8Does) {
    for (const Utf8Case& c : CASES) {
        const Utf8Character decoded = DecodeUtf8Character(c.bytes);
        EXPECT_EQ(decoded.kind, c.kind) << c.name;
        EXPECT_EQ(decoded.length, c.length) << c.name;
        // Broken and Unfinished rows hold 0 only as a filler, so their character is not compared.
        if (c.kind == Utf8Kind::Character) {
            EXPECT_EQ(decoded.character, c.character) << c.name;
        }
    }
}

TEST(EncodeUtf8, GivesBackTheBytesOfEveryGoodForm) {
    for (const Utf8Case& c : CASES) {
        if (c.kind == Utf8Kind::Character) {
            // The cut to length drops the trailing bytes: "\xc3\xa9x" is compared as its first 2
            // bytes.
            EXPECT_EQ(EncodeUtf8(c.character), c.bytes.substr(0, c.length)) << c.name;
        }
    }
}

}  // namespace
