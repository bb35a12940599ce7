#include <gtest/gtest.h>

#include <string>

#include "render/width.h"

namespace {

const std::string EDITOR_NAME = "`%M`7S-`%D`7OS `%E`7ditor";

TEST(CodeCharCount, TwoForEveryBacktickAnywhere) {
    struct Case {
        std::string text;
        int count;
    };
    const Case cases[] = {
        {"", 0}, {"Windows", 0}, {EDITOR_NAME, 12}, {"``", 4}, {"ab`", 2}, {"`", 2}, {"```1", 6},
    };
    for (const auto& c : cases) EXPECT_EQ(CodeCharCount(c.text), c.count) << "\"" << c.text << "\"";
}

TEST(FitToWidth, CutsOrPadsToExactlyTheWidth) {
    struct Case {
        std::string text;
        int width;
        std::string fitted;
    };
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    const Case cases[] = {
        {"", 23, std::string(23, ' ')},
        {thirty, 23, thirty.substr(0, 23)},
        {thirty.substr(0, 23), 23, thirty.substr(0, 23)},
        {thirty, 0, ""},
        {"", 0, ""},
        {"Q-Basic", 10, "Q-Basic   "},
        {" lead", 7, " lead  "},
        {EDITOR_NAME, 35, EDITOR_NAME + std::string(10, ' ')},
        // The cut may split a code and leave its backtick last.
        {"abc`4def", 4, "abc`"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitToWidth(c.text, c.width), c.fitted) << "\"" << c.text << "\" to " << c.width;
}

TEST(StripCodes, RemovesEachBacktickAndTheCharacterAfterIt) {
    struct Case {
        std::string text;
        std::string stripped;
    };
    const Case cases[] = {
        {"", " "},
        {"Windows", "Windows "},
        {EDITOR_NAME, "MS-DOS Editor "},
        {"`@S`3hell `@t`3o `@D`3os", "Shell to Dos "},
        // The blank added at the end is the partner of a last backtick.
        {"Help`", "Help"},
        {"`", ""},
        // Marks come from the unchanged text: the second backtick removes the "1" too.
        {"``1", " "},
        {"``1x", "x "},
        {"a```b", "a "},
        {"`\x1b[2Jx", "[2Jx "},
    };
    for (const auto& c : cases) EXPECT_EQ(StripCodes(c.text), c.stripped) << "\"" << c.text << "\"";
}

}  // namespace
