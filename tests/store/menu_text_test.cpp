/*
 * Checks the text form of the menu in memory, in both directions. ExportMenuText turns file bytes
 * into text, and ImportMenuText turns text into 50 records with warnings, or into an error with a
 * line and a reason. The round-trip tests chain the two and compare RecordBytes of the result with
 * the input, so any byte the text loses shows up. The export tests then pin the exact wording, and
 * the import tests pin what hand-written text may look like and how each fault is reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "store/menu_text.h"
#include "support/menu_records.h"

using namespace std::string_literals;

namespace {

// 50 records of 240 bytes each; what follows them in a file has no place in the text.
constexpr size_t MENU_BYTES = 12000;

// A 12,000-byte file whose record n (1-based) is the given bytes, all others blank.
std::string FileWith(int n, const std::string& record) {
    std::string file = MenuFile({});
    // The record must be exactly 240 bytes, or the file changes its length and later records
    // shift. For n = 7 it replaces bytes 1440 to 1679.
    file.replace(static_cast<size_t>(n - 1) * MENU_RECORD_SIZE, MENU_RECORD_SIZE, record);
    return file;
}

std::string Printable(const std::string& bytes) {
    std::string shown;
    // Reading as unsigned char keeps bytes from 80 (hex) up positive; as negative numbers they
    // would print as longer hex values. The backslash itself is not escaped, so the result suits
    // messages and cannot be turned back into bytes.
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown;
}

// Where two byte strings first differ, for a message that shows the fault.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // Reaching both ends together means equal bytes and equal lengths. If one string is the start
    // of the other, i is the shorter length, and substr at that position gives an empty piece
    // instead of throwing.
    if (i == a.size() && i == b.size()) return "same";
    // Counted from 1 like the entry headers: byte 245 gives 245 / 240 + 1 = 2.
    const size_t record = i / MENU_RECORD_SIZE + 1;
    return "first difference at byte " + std::to_string(i) + " (record " + std::to_string(record) + "): " +
           Printable(a.substr(i, 16)) + " vs " + Printable(b.substr(i, 16)) + "; sizes " + std::to_string(a.size()) +
           " and " + std::to_string(b.size());
}

// What the import gives for the export of a file: its first 12,000 bytes, or
// a short file with blanks after it, as the editor pads.
std::string RoundTrip(const std::string& file) {
    const ImportedMenu imported = ImportMenuText(ExportMenuText(file));
    // A refusal comes back as text in place of the bytes, so the caller's comparison fails and its
    // message carries the line and reason.
    if (!imported.records) return "refused at line " + std::to_string(imported.error->line) + ": " + imported.error->reason;
    return RecordBytes(*imported.records);
}

std::string Expected(const std::string& file) {
    // At most one of the two steps has an effect: a long file is cut, a short one padded. The
    // padding is blanks, unlike the zeros that LoadMenu gives for the missing part.
    std::string expected = file.substr(0, MENU_BYTES);
    expected.resize(MENU_BYTES, ' ');
    return expected;
}

// A cycle of 256 does not line up with fields of 80, so the fields begin with different values.
// From start 0, the field at byte 800 begins with 800 - 768 = 32, a blank. Other starts shift the
// values against the field borders.
std::string EveryByteCycling(size_t size, int start) {
    std::string file(size, '\0');
    for (size_t i = 0; i < size; ++i) file[i] = static_cast<char>((start + i) % 256);
    return file;
}

// The same seed gives the same file on each run, so a failure can be repeated: the output of
// mt19937 is fixed by the standard. The alphabet must not be empty, since its size is the divisor.
// A character listed twice comes up twice as often, as the blank does in "  a".
std::string Random(size_t size, unsigned seed, const std::string& alphabet) {
    std::mt19937 generator(seed);
    std::string file(size, ' ');
    for (char& c : file) c = alphabet[generator() % alphabet.size()];
    return file;
}

std::string AllBytes() {
    std::string bytes;
    // The counter is an int because a char could not reach 256, and the loop would not end.
    for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
    return bytes;
}

// The bytes of one input file, with a label that names the case in a failure message.
struct FileCase {
    const char* what;
    std::string file;
};

TEST(MenuTextRoundTrip, HostileFilesComeBackByteForByte) {
    // The cases aim at what a text form loses easily: blanks at the edges of a value, zeros
    // against blanks, line ends and control codes, braces that look like escapes, and high bytes
    // that have to pass through UTF-8. Literals that contain a zero byte need the s suffix, or
    // they would end at it.
    const std::vector<FileCase> cases = {
        {"12,000 blanks", MenuFile({})},
        {"12,000 zero bytes", std::string(MENU_BYTES, '\0')},
        {"every byte value, cycling from 0", EveryByteCycling(MENU_BYTES, 0)},
        {"every byte value, cycling from 31", EveryByteCycling(MENU_BYTES, 31)},
        {"every byte value, cycling from 255", EveryByteCycling(MENU_BYTES, 255)},
        {"ESC sequences in a name", FileWith(7, Record("`@X\x1b[H\x1b]0;title\x07\x1b[2J", "EDIT", "C:\\"))},
        {"a name that is only ESC", FileWith(1, Record("\x1b", "", ""))},
        {"blanks before a value", FileWith(2, Record("  Name", "  EDIT", " C:\\DOS"))},
        {"a blank alone before zero bytes", FileWith(3, Record("ab \0\0"s, "x" + std::string(79, ' '), ""))},
        {"zero bytes in the middle of a file", FileWith(50, std::string(240, '\0'))},
        {"a field of 80 letters", FileWith(4, Record(std::string(80, 'N'), std::string(80, 'C'), ""))},
        {"fields of 80 blanks then a last letter", FileWith(5, std::string(239, ' ') + "z")},
        {"braces that look like escapes", FileWith(6, Record("{1B}{{}}{", "find . -exec {} \\;", "${HOME}/{a,b}"))},
        {"tabs, line ends and form feeds", FileWith(8, Record("a\tb", "c\r\nd", "\f\v"))},
        {"255 and 0, which the screen shows as blanks", FileWith(9, Record("\xff\xff", "\0 \0"s, "\xff"))},
        {"DEL and the PC symbols 1..31", FileWith(10, Record("\x7f\x01\x02\x1f", "\x10\x11", "\x18\x19\x1a\x1b"))},
        {"code page 437 letters and box drawing", FileWith(11, Record("\x80\x81\x82\xe1\xe2\xfe", "\xb0\xb1\xb2\xdb", "\xc9\xcd\xbb"))},
        {"the default menu", MenuFile({{"`@S`3hell `@t`3o `@D`3os", "COMMAND", "C:\\"},
                                       {"`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"},
                                       {"`#Q`5-Basic", "QBASIC", "C:\\DOS"},
                                       {"`$D`6os `$H`6elp", "HELP", "C:\\DOS"},
                                       {"`7W`2indows", "WIN", "C:\\WINDOWS"}})},
        {"random bytes", Random(MENU_BYTES, 1, AllBytes())},
        {"random blanks, braces, NULs and ESC", Random(MENU_BYTES, 2, " {}\x1b\0a"s)},
        {"random blanks and letters", Random(MENU_BYTES, 3, "  a")},
    };
    for (const FileCase& c : cases) {
        // A record built with the wrong length would make the comparison pointless, so the size of
        // the input is checked first.
        ASSERT_EQ(c.file.size(), MENU_BYTES) << c.what;
        const std::string back = RoundTrip(c.file);
        // The comparison is exact, leading blanks included; unlike LoadMenu, the text path does
        // not trim what the file holds.
        EXPECT_EQ(back, c.file) << c.what << ": " << FirstDifference(back, c.file);
    }
}

TEST(MenuTextRoundTrip, LongerFilesGiveTheirFirst12000Bytes) {
    // The writer keeps the bytes after record 50; the text does not carry them.
    const std::vector<FileCase> cases = {
        {"one byte more", MenuFile({}) + "x"},
        {"a record more", EveryByteCycling(MENU_BYTES + 240, 7)},
        {"twice as long", Random(2 * MENU_BYTES, 4, AllBytes())},
    };
    for (const FileCase& c : cases) {
        const std::string back = RoundTrip(c.file);
        EXPECT_EQ(back, c.file.substr(0, MENU_BYTES)) << c.what << ": " << FirstDifference(back, c.file);
        // The texts must match as well, so bytes after record 50 leave no trace such as a note or
        // an extra entry.
        EXPECT_EQ(ExportMenuText(c.file), ExportMenuText(c.file.substr(0, MENU_BYTES))) << c.what;
    }
}

// A cut can fall anywhere: 300 bytes end 60 bytes into the second name, and 100 zeros fill the
// first name and 20 bytes of the command. The bytes present must come back as they are, with
// blanks from there to byte 12000.
TEST(MenuTextRoundTrip, ShortFilesComeBackPaddedWithBlanks) {
    const std::vector<FileCase> cases = {
        {"an empty file", ""},
        {"one letter", "A"},
        {"one zero byte", "\0"s},
        {"300 bytes: record 2 cut in its name", EveryByteCycling(300, 40)},
        {"a cut right after a blank", Record("Name", "", "") + "ab "},
        {"a cut inside zero bytes", std::string(100, '\0')},
        {"11,999 bytes", EveryByteCycling(MENU_BYTES - 1, 3)},
        {"two whole records", Record("One", "ONE", "C:\\") + Record("Two", "TWO", "C:\\")},
    };
    for (const FileCase& c : cases) {
        const std::string back = RoundTrip(c.file);
        EXPECT_EQ(back, Expected(c.file)) << c.what << ": " << FirstDifference(back, Expected(c.file));
    }
}

TEST(MenuTextExport, DefaultMenuReadsAsWritten) {
    // Entries 3 and 4 are blank and leave no lines in the text, yet the fifth keeps its number.
    // This is why each entry carries a header instead of relying on its position.
    const std::string file = MenuFile({{"`@S`3hell `@t`3o `@D`3os", "COMMAND", "C:\\"},
                                       {"`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"},
                                       {},
                                       {},
                                       {"`7W`2indows", "WIN", "C:\\WINDOWS"}});
    EXPECT_EQ(ExportMenuText(file),
              "# ZEL-MENU entries: the text form of MENU.ZEL, read back by menu --import.\n"
              "# Entries not listed are blank. {1B} is the byte 1B (hex), {{ is {.\n"
              "\n"
              "[1]\n"
              "name      = `@S`3hell `@t`3o `@D`3os\n"
              "command   = COMMAND\n"
              "directory = C:\\\n"
              "\n"
              "[2]\n"
              "name      = `%M`7S-`%D`7OS `%E`7ditor\n"
              "command   = EDIT\n"
              "directory = C:\\DOS\n"
              "\n"
              "[5]\n"
              "name      = `7W`2indows\n"
              "command   = WIN\n"
              "directory = C:\\WINDOWS\n");
}

// A text without entries is refused, so a blank menu keeps its entry 1, blank.
TEST(MenuTextExport, ABlankMenuIsTheHeaderAndABlankEntryOne) {
    // A blank value ends right at the equals sign, with no blank after it.
    const std::string text =
        "# ZEL-MENU entries: the text form of MENU.ZEL, read back by menu --import.\n"
        "# Entries not listed are blank. {1B} is the byte 1B (hex), {{ is {.\n"
        "\n"
        "[1]\n"
        "name      =\n"
        "command   =\n"
        "directory =\n";
    EXPECT_EQ(ExportMenuText(MenuFile({})), text);
    EXPECT_EQ(ExportMenuText(""), text);
    EXPECT_EQ(ExportMenuText(MenuFile({}) + "tail after record 50"), text);
    // The text of a blank menu must be accepted by the import, which refuses a text without an
    // entry header.
    EXPECT_EQ(FirstDifference(RoundTrip(MenuFile({})), MenuFile({})), "same");
    // Only then: a menu with any entry lists that one alone.
    EXPECT_EQ(ExportMenuText(FileWith(2, Record("Two", "", ""))).find("[1]"), std::string::npos);
}

// The longest text an export writes, every byte an escape, stays far below
// the bound on what an import reads.
TEST(MenuTextExport, TheLongestTextIsAFractionOfTheImportsBound) {
    // Each byte becomes four characters, {01}, so the values alone take 48,000. Headers, keys and
    // line ends of the 50 entries and the opening comment bring the total just above 50,000.
    const std::string text = ExportMenuText(std::string(MENU_BYTES, '\x01'));
    EXPECT_GT(text.size(), 50'000u);
    EXPECT_LT(text.size(), 52'000u);
    // Twenty such texts together would still fit the limit.
    EXPECT_LT(text.size() * 20, MENU_TEXT_LIMIT);
}

// The body of entry 1's lines in the export of one record.
std::string ExportedLines(const std::string& record) {
    const std::string text = ExportMenuText(FileWith(1, record));
    const size_t start = text.find("[1]\n");
    // Skips the four characters of the header line. The other 49 records are blank and not listed,
    // so the rest of the text is just the three lines of entry 1. If the header is missing, the
    // returned message makes the comparison fail and shows the text.
    return start == std::string::npos ? "no entry 1 in: " + text : text.substr(start + 4);
}

TEST(MenuTextExport, BytesWithoutAPrintableFormAreEscapes) {
    struct Case {
        // A std::string because some names contain a zero byte; the expected line is printable or
        // UTF-8 text and can be a plain literal.
        std::string name;
        const char* line;
    };
    // Of two leading blanks just the first becomes {20}: the import trims blanks up to the brace,
    // and the second blank then lies inside the value. An opening brace is doubled, while a
    // closing one needs no escape. Bytes of code page 437 that have a character of their own are
    // written as UTF-8, so 82 (hex) becomes é.
    const std::vector<Case> cases = {
        {"\x1b[H", "{1B}[H"},
        {"  EDIT", "{20} EDIT"},  // the field's own blanks before the value
        {"a\0b"s, "a{00}b"},
        {"\xff", "{FF}"},
        {"\x7f", "{7F}"},
        {"\t\r\n", "{09}{0D}{0A}"},
        {"\x01\x1f", "{01}{1F}"},
        {"{1B}", "{{1B}"},
        {"}{", "}{{"},
        {"\x82t\xe9", "\xc3\xa9t\xce\x98"},  // é t Θ
        {"\xb0\xdb\xc9", "\xe2\x96\x91\xe2\x96\x88\xe2\x95\x94"},  // ░ █ ╔
        {"a  b", "a  b"},
        {"` `", "` `"},
    };
    for (const Case& c : cases) {
        // Record pads the name to 80 bytes, and this padding must not show up in the line.
        EXPECT_EQ(ExportedLines(Record(c.name, "", "")), "name      = "s + c.line + "\ncommand   =\ndirectory =\n")
            << Printable(c.name);
    }
}

const std::string HEADER_1 = "[1]\n";

std::string ImportedName(const std::string& text) {
    const ImportedMenu imported = ImportMenuText(text);
    // The refusal is returned as a string that none of the expected names equals, so a failing
    // case prints why the text was refused.
    if (!imported.records) return "refused: " + imported.error->reason;
    // Index 0 is entry 1, whatever the order of the headers in the text.
    return (*imported.records)[0].Name;
}

TEST(MenuTextImport, ValuesReadAsTheirBytes) {
    struct Case {
        const char* text;
        std::string name;
    };
    // Blanks and tabs around headers, keys and values are dropped, so a value's own outer blanks
    // must be written as {20}. A # or [ has its special meaning at the start of a line and is
    // plain text inside a value. Hex digits may be of either case, and a last line needs no line
    // end.
    const std::vector<Case> cases = {
        {"[1]\nname = Word Pro\n", "Word Pro"},
        {"[1]\nname=Word Pro", "Word Pro"},  // no blanks, no line end
        {"[1]\r\nname = Word Pro\r\n", "Word Pro"},
        {"  [ 1 ]  \n\t name \t=\t  Word Pro  \t\n", "Word Pro"},
        {"[01]\nname = x\n", "x"},
        {"[1]\nname =\n", ""},
        {"[1]\nname = {20}{20}x{20}\n", "  x "},
        {"[1]\nname = a=b # not a comment\n", "a=b # not a comment"},
        {"[1]\nname = # a value\n", "# a value"},
        {"[1]\nname = [2]\n", "[2]"},
        {"[1]\nname = {1b}{1B}{00}{ff}{{}\n", "\x1b\x1b\0\xff{}"s},
        {"[1]\nname = \xc3\xa9\xce\x98\xe2\x96\x91\n", "\x82\xe9\xb0"},
        // As typed at the keyboard: Greek beta is the PC's sharp s, a no-break space is 255.
        {"[1]\nname = \xce\xb2\xc2\xa0\n", "\xe1\xff"},
        {"# comment\n\n   # indented comment with \xe2\x82\xac and \t\n[1]\nname = n\n", "n"},
        {"[2]\nname = two\n[1]\nname = one\n", "one"},
    };
    for (const Case& c : cases) EXPECT_EQ(ImportedName(c.text), c.name) << Printable(c.text);
}

TEST(MenuTextImport, EntriesNotGivenAreBlank) {
    // Entry 3 has one key and entry 4 none. Missing keys and missing entries both come out as
    // blanks, so an import describes the whole menu and is not merged into an existing one.
    const ImportedMenu imported = ImportMenuText("[3]\ncommand = EDIT\n[4]\n");
    ASSERT_TRUE(imported.records);
    EXPECT_EQ(RecordBytes(*imported.records), FileWith(3, Record("", "EDIT", "")));
}

// An empty input is a failed copy far more often than a wish: only a text
// with an entry header blanks the menu, "[1]" alone on purpose.
TEST(MenuTextImport, ATextWithoutAnEntryHeaderIsRefused) {
    const std::string reason =
        "no entry header [n] in the text, so nothing to import (a text of \"[1]\" alone blanks the menu)";
    for (const std::string& text : {""s, "\n"s, "  \r\n\t\n"s, "# only\n# comments\n"s, "# no line end"s}) {
        const ImportedMenu imported = ImportMenuText(text);
        EXPECT_FALSE(imported.records) << Printable(text);
        ASSERT_TRUE(imported.error) << Printable(text);
        EXPECT_EQ(imported.error->line, 0) << Printable(text);
        EXPECT_EQ(imported.error->reason, reason) << Printable(text);
    }
    // A header is enough, even without keys or with an empty value, and whichever entry it names.
    for (const std::string& text : {"[1]"s, "# blank\n[1]\n"s, "[7]\nname =\n"s}) {
        const ImportedMenu blank = ImportMenuText(text);
        ASSERT_TRUE(blank.records) << Printable(text);
        EXPECT_EQ(RecordBytes(*blank.records), MenuFile({})) << Printable(text);
    }
}

// An endless input stops one byte past the bound; that byte is refused.
TEST(MenuTextImport, ATextLongerThanTheBoundIsRefused) {
    // The text ends in an open comment, so filling it up with # keeps it valid at any length. Its
    // size is then the one thing that can get it refused.
    std::string text = "[1]\nname = x\n#";
    text.resize(MENU_TEXT_LIMIT, '#');
    // A text of exactly the limit is still accepted; one character more is not.
    EXPECT_TRUE(ImportMenuText(text).records);
    text += '#';
    const ImportedMenu imported = ImportMenuText(text);
    EXPECT_FALSE(imported.records);
    ASSERT_TRUE(imported.error);
    EXPECT_EQ(imported.error->line, 0);
    EXPECT_EQ(imported.error->reason,
              "longer than 1 MiB, which no menu's text comes near (50 entries take about 50 KB)");
}

TEST(MenuTextImport, FieldsHoldEightyBytes) {
    const std::string eighty(80, 'x');
    EXPECT_EQ(ImportedName(HEADER_1 + "name = " + eighty), eighty);
    std::string escapes;
    // The limit counts bytes after decoding: 80 escapes are 320 characters of text and fill the
    // field exactly.
    for (int i = 0; i < 80; ++i) escapes += "{00}";
    EXPECT_EQ(ImportedName(HEADER_1 + "name = " + escapes), std::string(80, '\0'));
    // A character of two UTF-8 bytes is one byte of the field.
    std::string accents;
    // These are 160 bytes of UTF-8 that become 80 bytes of code page 437.
    for (int i = 0; i < 80; ++i) accents += "\xc3\xa9";
    EXPECT_EQ(ImportedName(HEADER_1 + "name = " + accents), std::string(80, '\x82'));
}

TEST(MenuTextImport, BadTextIsRefusedWithItsLineAndReason) {
    struct Case {
        std::string text;
        // Counted from 1, with comments and blank lines included.
        int line;
        std::string reason;
    };
    // One byte more than a field holds. An overlong value is refused here, while SaveEntry cuts it
    // to 80 without an error.
    const std::string eightyOne(81, 'x');
    // Messages repeat what was typed within bounds: 000 keeps its zeros, 30 nines are cut to 24
    // and dots, and an escape character in a key shows as a question mark. Screen pictures of
    // control codes, such as U+2190 for 1B, are refused with the escape to write instead, so a
    // copied picture does not silently become a control byte.
    const std::vector<Case> cases = {
        {HEADER_1 + "name = " + eightyOne, 2, "the name of entry 1 is 81 bytes long; a field holds 80"},
        {"# long\n[3]\ncommand = " + std::string(79, 'c') + "{00}{00}\n", 3,
         "the command of entry 3 is 81 bytes long; a field holds 80"},
        {"[7]\ndirectory = " + std::string(80, 'd') + "\xc3\xa9\n", 2,
         "the directory of entry 7 is 81 bytes long; a field holds 80"},
        {"[0]\n", 1, "entry number 0 is outside 1 to 50"},
        {"[51]\n", 1, "entry number 51 is outside 1 to 50"},
        {"[000]\n", 1, "entry number 000 is outside 1 to 50"},
        {"[" + std::string(30, '9') + "]\n", 1, "entry number " + std::string(24, '9') + "... is outside 1 to 50"},
        {"[-1]\n", 1, "an entry header is [n], with n from 1 to 50"},
        {"[one]\n", 1, "an entry header is [n], with n from 1 to 50"},
        {"[]\n", 1, "an entry header is [n], with n from 1 to 50"},
        {"[1\n", 1, "an entry header is [n], with n from 1 to 50"},
        {"[\n", 1, "an entry header is [n], with n from 1 to 50"},
        {"[1] # first\n", 1, "an entry header is [n], with n from 1 to 50"},
        {"[1]\n[2]\n[1]\n", 3, "entry 1 is given twice (first on line 1)"},
        {"[1]\ntitle = x\n", 2, "unknown key \"title\" (the keys are name, command and directory)"},
        {"[1]\nName = x\n", 2, "unknown key \"Name\" (the keys are name, command and directory)"},
        {"[1]\n= x\n", 2, "unknown key \"\" (the keys are name, command and directory)"},
        {"[1]\nna\x1bme = x\n", 2, "unknown key \"na?me\" (the keys are name, command and directory)"},
        {"[1]\nname x\n", 2, "expected an entry header [n], a line key = value, a comment or a blank line"},
        {"name = x\n[1]\n", 1, "name before the first entry header [n]"},
        {"[1]\ncommand = a\n\ncommand = b\n", 4, "command of entry 1 is given twice (first on line 2)"},
        {HEADER_1 + "name = {1}", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = {1G}", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = {1B", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = {", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = {{{", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = {123}", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = { 1B}", 2, "broken escape: a byte is {HH}, two hex digits, and { itself is {{"},
        {HEADER_1 + "name = \xc3", 2, "invalid UTF-8"},
        {HEADER_1 + "name = \xc3(", 2, "invalid UTF-8"},
        {HEADER_1 + "name = \xc0\x80", 2, "invalid UTF-8"},          // overlong NUL
        {HEADER_1 + "name = \xe0\x80\xaf", 2, "invalid UTF-8"},      // overlong /
        {HEADER_1 + "name = \xed\xa0\x80", 2, "invalid UTF-8"},      // a surrogate
        {HEADER_1 + "name = \xf4\x90\x80\x80", 2, "invalid UTF-8"},  // past U+10FFFF
        {HEADER_1 + "name = \xff", 2, "invalid UTF-8"},
        {HEADER_1 + "name = \x80", 2, "invalid UTF-8"},
        {"# caf\xe9 in Latin-1\n", 1, "invalid UTF-8"},
        // Editors on Windows put one before the text; it is no character of it.
        {"\xef\xbb\xbf[1]\nname = x\n", 1,
         "the text begins with a UTF-8 byte-order mark (EF BB BF); save it without one"},
        {"\xef\xbb\xbf# comments only\n", 1,
         "the text begins with a UTF-8 byte-order mark (EF BB BF); save it without one"},
        {HEADER_1 + "name = \xe2\x82\xac", 2, "U+20AC is not a character of code page 437"},
        {HEADER_1 + "name = \xf0\x9f\x98\x80", 2, "U+1F600 is not a character of code page 437"},
        {HEADER_1 + "name = \xc2\x85", 2, "U+0085 is not a character of code page 437"},
        {HEADER_1 + "name = \xe2\x86\x90[H", 2,
         "U+2190 is only the screen's picture of control code 1B: write {1B} for that byte"},
        {HEADER_1 + "name = \xe2\x98\xba", 2,
         "U+263A is only the screen's picture of control code 01: write {01} for that byte"},
        {HEADER_1 + "name = \xe2\x8c\x82", 2,
         "U+2302 is only the screen's picture of control code 7F: write {7F} for that byte"},
        {HEADER_1 + "name = a\tb", 2, "control character U+0009 in the text: write it as {09}"},
        {HEADER_1 + "name = \x1b[H", 2, "control character U+001B in the text: write it as {1B}"},
        {HEADER_1 + "name = a\rb", 2, "control character U+000D in the text: write it as {0D}"},
        {HEADER_1 + "name = a\x7f", 2, "control character U+007F in the text: write it as {7F}"},
        {HEADER_1 + "name = a\0b"s, 2, "control character U+0000 in the text: write it as {00}"},
        // Only the first fault counts, and lines are counted with CR LF ends too.
        {"# one\r\n\r\n[1]\r\nname = ok\r\ntitle = x\r\n[0]\r\n", 5,
         "unknown key \"title\" (the keys are name, command and directory)"},
    };
    for (const Case& c : cases) {
        const ImportedMenu imported = ImportMenuText(c.text);
        EXPECT_FALSE(imported.records) << Printable(c.text);
        // Asserted because the next lines dereference the error; an empty one would end the loop
        // here.
        ASSERT_TRUE(imported.error) << Printable(c.text);
        EXPECT_EQ(imported.error->line, c.line) << Printable(c.text);
        EXPECT_EQ(imported.error->reason, c.reason) << Printable(c.text);
    }
}

TEST(MenuTextImport, EscapeInANameIsStoredWithAWarning) {
    const ImportedMenu imported = ImportMenuText(
        "[2]\nname = `@Bad{1B}[H\ncommand = printf '{1B}[H'\n[9]\ndirectory = {1B}\n[10]\nname = {1B}{1B}\n");
    // A warning does not stop the import: the records are there, with the escape byte stored as
    // given.
    ASSERT_TRUE(imported.records);
    EXPECT_EQ((*imported.records)[1].Name, "`@Bad\x1b[H");
    EXPECT_EQ((*imported.records)[1].Command, "printf '\x1b[H'");
    EXPECT_EQ((*imported.records)[9].Name, "\x1b\x1b");
    // Only names are drawn through the escape interpreter at start-up; one warning per name.
    ASSERT_EQ(imported.warnings.size(), 2u);
    EXPECT_EQ(imported.warnings[0].line, 2);
    EXPECT_EQ(imported.warnings[0].reason,
              "the name of entry 2 holds an escape character ({1B}): an escape sequence in a name can end every start "
              "of the menu with its fatal message");
    EXPECT_EQ(imported.warnings[1].line, 7);
    // The full wording is pinned above; here it is enough that the message names the right entry.
    EXPECT_NE(imported.warnings[1].reason.find("entry 10"), std::string::npos);
    EXPECT_TRUE(ImportMenuText("[1]\nname = plain\n").warnings.empty());
}

TEST(MenuTextImport, ExportOfImportedRecordsReadsBackTheSame) {
    // The entries are out of order and loosely spaced, so the second text differs from this one.
    // What has to stay the same is the records.
    const std::string text =
        "# hand-written\n[12]\nname = {20}Lead{20}\ncommand   = vi {{x}\n[50]\ndirectory = /tmp\n[3]\nname = \xe2\x95\x94\n";
    const ImportedMenu first = ImportMenuText(text);
    ASSERT_TRUE(first.records);
    // Exports from the records and not from file bytes, so it starts from values that are not yet
    // padded to 80.
    const ImportedMenu second = ImportMenuText(MenuTextOfRecords(*first.records));
    ASSERT_TRUE(second.records);
    EXPECT_EQ(RecordBytes(*second.records), RecordBytes(*first.records));
    // Compared by value because padding hides the trailing blank in the record bytes: " Lead" and
    // " Lead " look alike there.
    EXPECT_EQ((*second.records)[11].Name, " Lead ");
    // The doubled brace is read as one, and the single closing brace stands for itself.
    EXPECT_EQ((*first.records)[11].Command, "vi {x}");
    EXPECT_EQ((*first.records)[2].Name, "\xc9");
}

}  // namespace
