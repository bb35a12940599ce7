#include "platform/dos/quoted_names.h"

#include <gtest/gtest.h>

#include "support/visible_bytes.h"

namespace {

struct Case {
    std::string name;
    HighBytes high;
    Quotes quotes;
    std::string shown;
};

TEST(ShellQuoted, NamesAsCoreutilsQuotesThem) {
    constexpr HighBytes ESCAPED = HighBytes::Escaped, UTF8 = HighBytes::Utf8, CP437 = HighBytes::Printable;
    constexpr Quotes BARE = Quotes::WhenNeeded, ALWAYS = Quotes::Always, SCREEN = Quotes::WhenUnprintable;
    const Case cases[] = {
        {"menu.txt", UTF8, BARE, "menu.txt"},
        {"menu.txt", UTF8, ALWAYS, "'menu.txt'"},
        {"C:\\DOS", UTF8, BARE, "'C:\\DOS'"},
        {"/tmp/a-b_c,d+e%f:g@h]", ESCAPED, BARE, "/tmp/a-b_c,d+e%f:g@h]"},
        {"", UTF8, BARE, "''"},
        {"", UTF8, ALWAYS, "''"},
        {"my file", UTF8, BARE, "'my file'"},
        {"a$b", UTF8, BARE, "'a$b'"},
        {"*", UTF8, BARE, "'*'"},
        // # and ~ only begin a comment or a home; { and } alone are a group.
        {"~home", UTF8, BARE, "'~home'"},
        {"a~b#c", UTF8, BARE, "a~b#c"},
        {"#x", UTF8, BARE, "'#x'"},
        {"{", UTF8, BARE, "'{'"},
        {"a{b}", UTF8, BARE, "a{b}"},
        // A quote ends the quoting, stands escaped and the quoting goes on.
        {"it's", UTF8, BARE, "'it'\\''s'"},
        {"'", UTF8, BARE, "\\'"},
        // The bytes a terminal obeys stand outside the quotes, escaped.
        {"a\x1b]0;x\a", UTF8, BARE, "'a'$'\\033'']0;x'$'\\a'"},
        {"\x1b[2J", UTF8, ALWAYS, "$'\\033''[2J'"},
        {"line\nbreak", UTF8, BARE, "'line'$'\\n''break'"},
        {"a\tb\r", UTF8, BARE, "'a'$'\\t''b'$'\\r'"},
        {"\b\v\f\x01\x7f", ESCAPED, BARE, "$'\\b\\v\\f\\001\\177'"},
        // Above 127: as the place that shows the message takes those bytes.
        {"caf\xc3\xa9", UTF8, BARE, "caf\xc3\xa9"},
        {"caf\xc3\xa9", ESCAPED, BARE, "'caf'$'\\303\\251'"},
        {"caf\xc3\xa9", CP437, BARE, "caf\xc3\xa9"},
        {"\xc2\x9b" "2J", UTF8, BARE, "$'\\302\\233''2J'"},  // U+009B, the 8-bit CSI
        {"x\xff", UTF8, BARE, "'x'$'\\377'"},
        {"CAF\x90.TXT", CP437, BARE, "CAF\x90.TXT"},
        {"\x9b" "2J", CP437, BARE, "\x9b" "2J"},
        // On the DOS screen only what the console would obey needs the quotes.
        {"C:\\MY DOCS\\A&B.TXT", CP437, SCREEN, "C:\\MY DOCS\\A&B.TXT"},
        {"", CP437, SCREEN, ""},
        {"A\bB\x1b[2J", CP437, SCREEN, "'A'$'\\b''B'$'\\033''[2J'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visible(ShellQuoted(c.name, c.high, c.quotes)), Visible(c.shown)) << "name " << Visible(c.name);
}

}  // namespace
