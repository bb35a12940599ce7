/*
 * Checks command-line reading in layers, mostly through tables that pair words with the result
 * expected. ParseCommandLine is tried first, against option tables defined here, so its grammar is
 * tested apart from the menu's real options. ReadMenuCommandLine follows, which turns words into
 * an action, switches, a file, a directory or an error. OptionsFileWords and OptionsVariableWords
 * then turn text into default options, which go to ReadMenuCommandLine with the file's before the
 * variable's. The fixed texts for errors, help and version come last. The tests share constant
 * tables and small formatting helpers, and no test depends on another having run.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"

namespace {

using Words = std::vector<std::string>;

// The words each in quotes, for failure messages: an empty word shows as ''.
std::string Quoted(const Words& words) {
    // Each word is followed by a blank, the last one too, and an empty list gives an empty string.
    // The quotes are added without escaping, which is enough for a failure message but is not the
    // quoting that the error texts themselves use.
    std::string line;
    for (const std::string& word : words) line += "'" + word + "' ";
    return line;
}

// The parser against a table with every kind of argument, as options to come
// will have them.
constexpr std::array TABLE = {
    KnownOption{"help", OptionArgument::None},
    KnownOption{"export", OptionArgument::Optional},
    KnownOption{"exit-code", OptionArgument::None},
    KnownOption{"import", OptionArgument::Required},
};

// An option as given, written "name" or "name=argument" for a short table.
std::string Describe(const ParsedCommandLine& parsed) {
    // Options come first, then operands, then the error, whatever their order on the command line:
    // the words a --help b give "[help]<a><b>". A row can therefore pin the order within each
    // group, but not how options and operands were mixed.
    std::string text;
    // The text depends on hasArgument and not on whether the argument is empty, so that "--export"
    // gives "[export]" and "--export=" gives "[export=]". Without that difference the two rows
    // would look alike.
    for (const GivenOption& option : parsed.options)
        text += "[" + option.name + (option.hasArgument ? "=" + option.argument : "") + "]";
    for (const std::string& operand : parsed.operands) text += "<" + operand + ">";
    // What was read before the fault stays in front of the "!", so a row also shows how far the
    // parser came, as in "[help]!unrecognized option '--bogus'".
    if (!parsed.error.empty()) text += "!" + parsed.error;
    return text;
}

// One row of a parser table: the words as a shell would pass them, without the program's name, and
// the form that Describe gives to the result.
struct ParseCase {
    Words words;
    std::string expected;
};

// A name may be cut short while it fits one table entry: "--h" can only be help, and "--exp" is
// long enough to part export from exit-code. A required argument takes the next word whatever it
// looks like, so "--import --help" imports from "--help"; an optional one is taken after "="
// alone, which leaves menu.txt an operand in "--export menu.txt". Just the first "=" splits, so
// "--exp=a=b" gives "a=b". The first "--" ends the options and vanishes, while a second one is an
// operand.
TEST(ParseCommandLine, ReadsGnuLongOptions) {
    const ParseCase cases[] = {
        {{}, ""},
        {{"--help"}, "[help]"},
        {{"--he"}, "[help]"},
        {{"--h"}, "[help]"},
        {{"--export"}, "[export]"},
        {{"--export=menu.txt"}, "[export=menu.txt]"},
        {{"--export="}, "[export=]"},
        {{"--export", "menu.txt"}, "[export]<menu.txt>"},
        {{"--exp=a=b"}, "[export=a=b]"},
        {{"--import", "menu.txt"}, "[import=menu.txt]"},
        {{"--import=menu.txt"}, "[import=menu.txt]"},
        {{"--import", "--help"}, "[import=--help]"},
        {{"--i", "x", "y"}, "[import=x]<y>"},
        {{"--exit-code"}, "[exit-code]"},
        {{"a", "--help", "b"}, "[help]<a><b>"},
        {{"--", "--help", "-x"}, "<--help><-x>"},
        {{"--help", "--", "--"}, "[help]<-->"},
        {{"-"}, "<->"},
        {{""}, "<>"},
        {{"--help", "--help"}, "[help][help]"},
    };
    for (const ParseCase& c : cases) {
        // EXPECT_EQ notes a mismatch and lets the loop go on, so one run reports all the rows that
        // differ; the words are printed because the rows have no names.
        EXPECT_EQ(Describe(ParseCommandLine(TABLE, c.words)), c.expected) << "words: " << Quoted(c.words);
    }
}

// Words after the fault are not read: "a --bogus b" keeps operand a but not b. The messages differ
// in what they quote: an unknown option is shown as typed, "=1" included, an ambiguous one without
// its argument, and a refused argument under the full name, so "--he=" is reported as '--help'.
// That row also shows that an empty argument still counts as one. In "--=" the name is empty and
// so begins each entry, which lists the whole table in table order.
TEST(ParseCommandLine, StopsAtTheFirstFaultAndNamesIt) {
    const ParseCase cases[] = {
        {{"--bogus"}, "!unrecognized option '--bogus'"},
        {{"--helpx"}, "!unrecognized option '--helpx'"},
        {{"--bogus=1"}, "!unrecognized option '--bogus=1'"},
        {{"--ex"}, "!option '--ex' is ambiguous; possibilities: '--export' '--exit-code'"},
        {{"--e=1"}, "!option '--e' is ambiguous; possibilities: '--export' '--exit-code'"},
        {{"--help=yes"}, "!option '--help' doesn't allow an argument"},
        {{"--he="}, "!option '--help' doesn't allow an argument"},
        {{"--import"}, "!option '--import' requires an argument"},
        {{"-h"}, "!invalid option -- 'h'"},
        {{"-xyz"}, "!invalid option -- 'x'"},
        {{"--="}, "!option '--' is ambiguous; possibilities: '--help' '--export' '--exit-code' '--import'"},
        {{"--help", "--bogus", "--export"}, "[help]!unrecognized option '--bogus'"},
        {{"a", "--bogus", "b"}, "<a>!unrecognized option '--bogus'"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Describe(ParseCommandLine(TABLE, c.words)), c.expected) << "words: " << Quoted(c.words);
    }
}

// The same parser with letters, as -h and -C DIR are given.
constexpr std::array LETTERED = {
    KnownOption{"help", OptionArgument::None, 'h'},
    KnownOption{"directory", OptionArgument::Required, 'C'},
    KnownOption{"export", OptionArgument::Optional, 'e'},
    KnownOption{"verbose", OptionArgument::None, 'v'},
};

// Letters in one word are read from left to right until one takes an argument, which then swallows
// the rest: "-Ch" is directory "h" and not two options, while "-hCdir" is help and then directory
// "dir". If nothing is left, a required argument takes the next word, even "-h", "--" or an empty
// one. An optional argument never does, so "-e file" leaves file an operand. Options before a bad
// letter in the same word are kept, as "-hx" shows.
TEST(ParseCommandLine, ReadsShortOptionsAsGetoptDoes) {
    const ParseCase cases[] = {
        {{"-h"}, "[help]"},
        {{"-C", "dir"}, "[directory=dir]"},
        {{"-Cdir"}, "[directory=dir]"},
        {{"-C", ""}, "[directory=]"},
        {{"-C", "-h"}, "[directory=-h]"},
        {{"-C", "--"}, "[directory=--]"},
        {{"-Ch"}, "[directory=h]"},
        {{"-hC", "dir"}, "[help][directory=dir]"},
        {{"-hCdir", "x"}, "[help][directory=dir]<x>"},
        {{"-vv"}, "[verbose][verbose]"},
        {{"-e"}, "[export]"},
        {{"-efile"}, "[export=file]"},
        {{"-e", "file"}, "[export]<file>"},
        {{"-ve"}, "[verbose][export]"},
        {{"-"}, "<->"},
        {{"--", "-h"}, "<-h>"},
        {{"--directory", "d", "-C", "e"}, "[directory=d][directory=e]"},
        {{"-C"}, "!option requires an argument -- 'C'"},
        {{"-hC"}, "[help]!option requires an argument -- 'C'"},
        {{"-x"}, "!invalid option -- 'x'"},
        {{"-hx", "-v"}, "[help]!invalid option -- 'x'"},
        {{"-C", "d", "-z"}, "[directory=d]!invalid option -- 'z'"},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(Describe(ParseCommandLine(LETTERED, c.words)), c.expected) << "words: " << Quoted(c.words);
    }
}

// Each option, operand and fault knows its word, for a message that names the
// line of an options file.
TEST(ParseCommandLine, NamesTheWordOfEachOptionOperandAndFault) {
    // Counted from 0, "-vCx" is word 5 and holds two options, v and C with argument "x", which is
    // why 5 is expected twice. An option is placed at its own word and not at its argument's, so
    // "-C dir" gives 1 and not 2. The "--" at 6 is neither an option nor an operand and appears in
    // neither list; after it "-h" and "--bogus" are operands 7 and 8.
    const Words words = {"a", "-C", "dir", "--help", "b", "-vCx", "--", "-h", "--bogus"};
    const ParsedCommandLine parsed = ParseCommandLine(LETTERED, words);
    std::vector<size_t> optionWords;
    for (const GivenOption& option : parsed.options) optionWords.push_back(option.word);
    EXPECT_EQ(optionWords, (std::vector<size_t>{1, 3, 5, 5}));
    EXPECT_EQ(parsed.operandWords, (std::vector<size_t>{0, 4, 7, 8}));
    EXPECT_EQ(parsed.error, "");
    // Arguments count as words too: "x" is 1, "-C" 2 and "d" 3, so the fault lies at 4.
    const ParsedCommandLine faulty = ParseCommandLine(LETTERED, {"-h", "x", "-C", "d", "--bogus", "-v"});
    EXPECT_EQ(faulty.error, "unrecognized option '--bogus'");
    EXPECT_EQ(faulty.errorWord, 4u);
    // For a missing argument the fault is placed at the option that wants it, here word 1, and not
    // one past the end of the words.
    EXPECT_EQ(ParseCommandLine(LETTERED, {"-v", "-C"}).errorWord, 1u);
}

// A row for the menu's own options. An empty error is expected wherever the action is not
// UsageError.
struct MenuCase {
    Words words;
    MenuAction action;
    std::string error;
};

// Without a file to export, the menu takes no operands, so any operand is refused, even beside
// --help or --version, and even an empty word. With several, the first is named: "a b" complains
// about 'a'. A bad letter spoils its whole word in either order, so both "-hx" and "-xh" are
// errors although h alone shows the help.
TEST(ReadMenuCommandLine, DecidesWhatTheMenuDoes) {
    const MenuCase cases[] = {
        {{}, MenuAction::RunMenu, ""},
        {{"--"}, MenuAction::RunMenu, ""},
        {{"--help"}, MenuAction::ShowHelp, ""},
        {{"--hel"}, MenuAction::ShowHelp, ""},
        {{"--version"}, MenuAction::ShowVersion, ""},
        {{"--v"}, MenuAction::ShowVersion, ""},
        // The first of them wins over the other options; but a fault anywhere
        // is a usage error even with them.
        {{"--version", "--help"}, MenuAction::ShowVersion, ""},
        {{"--no-mouse", "--help"}, MenuAction::ShowHelp, ""},
        {{"--version", "extra"}, MenuAction::UsageError, "extra operand 'extra'"},
        {{"--help", "--", "--bogus"}, MenuAction::UsageError, "extra operand '--bogus'"},
        {{"--help", "--bogus"}, MenuAction::UsageError, "unrecognized option '--bogus'"},
        {{"stray", "--help"}, MenuAction::UsageError, "extra operand 'stray'"},
        {{"--bogus", "--help"}, MenuAction::UsageError, "unrecognized option '--bogus'"},
        {{"--version=2"}, MenuAction::UsageError, "option '--version' doesn't allow an argument"},
        {{"-h"}, MenuAction::ShowHelp, ""},
        {{"--no-mouse", "-h"}, MenuAction::ShowHelp, ""},
        {{"-h", "--bogus"}, MenuAction::UsageError, "unrecognized option '--bogus'"},
        {{"-x"}, MenuAction::UsageError, "invalid option -- 'x'"},
        {{"-hx"}, MenuAction::UsageError, "invalid option -- 'x'"},
        {{"-xh"}, MenuAction::UsageError, "invalid option -- 'x'"},
        {{"-h", "extra"}, MenuAction::UsageError, "extra operand 'extra'"},
        {{"MENU.ZEL"}, MenuAction::UsageError, "extra operand 'MENU.ZEL'"},
        {{"a", "b"}, MenuAction::UsageError, "extra operand 'a'"},
        {{"--", "--help"}, MenuAction::UsageError, "extra operand '--help'"},
        {{""}, MenuAction::UsageError, "extra operand ''"},
        {{"-"}, MenuAction::UsageError, "extra operand '-'"},
    };
    for (const MenuCase& c : cases) {
        const std::string line = Quoted(c.words);
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        // Compared as integers so that a mismatch prints two plain numbers, whatever gtest would
        // make of the enum type itself.
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << "words: " << line;
        EXPECT_EQ(read.error, c.error) << "words: " << line;
    }
}

TEST(ReadMenuCommandLine, ExportAndImportNameTheirFile) {
    // Adds the file to a row. It is expected to be empty for help and for usage errors, and "-"
    // when an export names none.
    struct TextCase {
        Words words;
        MenuAction action;
        std::string file;
        std::string error;
    };
    // An export can get its file after "=" or from an operand on either side of the option. One
    // operand is used up that way, so "--export a b" refuses b, and "--export=a b" refuses b as
    // well because the file is already known. An import always takes its file as its argument, so
    // any operand is extra. Unlike the switches, a repeated --export is refused, with the same
    // message as a mix of the two. "--e" is no longer ambiguous here, since the menu has no other
    // option that begins so.
    const TextCase cases[] = {
        {{"--export"}, MenuAction::ExportText, "-", ""},
        {{"--export", "menu.txt"}, MenuAction::ExportText, "menu.txt", ""},
        {{"--export=menu.txt"}, MenuAction::ExportText, "menu.txt", ""},
        {{"--exp", "-"}, MenuAction::ExportText, "-", ""},
        {{"menu.txt", "--export"}, MenuAction::ExportText, "menu.txt", ""},
        {{"--export", "--", "-x.txt"}, MenuAction::ExportText, "-x.txt", ""},
        {{"--import", "menu.txt"}, MenuAction::ImportText, "menu.txt", ""},
        {{"--import=menu.txt"}, MenuAction::ImportText, "menu.txt", ""},
        {{"--im", "-"}, MenuAction::ImportText, "-", ""},
        {{"--import", "--export"}, MenuAction::ImportText, "--export", ""},
        {{"--export", "--help"}, MenuAction::ShowHelp, "", ""},
        {{"--import"}, MenuAction::UsageError, "", "option '--import' requires an argument"},
        {{"--export", "a", "b"}, MenuAction::UsageError, "", "extra operand 'b'"},
        {{"--export=a", "b"}, MenuAction::UsageError, "", "extra operand 'b'"},
        {{"--import", "a", "b"}, MenuAction::UsageError, "", "extra operand 'b'"},
        {{"--export", "--import", "a"}, MenuAction::UsageError, "", "only one of '--export' and '--import' may be given"},
        {{"--export", "--export"}, MenuAction::UsageError, "", "only one of '--export' and '--import' may be given"},
        {{"--e"}, MenuAction::ExportText, "-", ""},
        {{"--i", "x"}, MenuAction::ImportText, "x", ""},
    };
    for (const TextCase& c : cases) {
        const std::string line = Quoted(c.words);
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << "words: " << line;
        EXPECT_EQ(read.file, c.file) << "words: " << line;
        EXPECT_EQ(read.error, c.error) << "words: " << line;
    }
}

TEST(ReadMenuCommandLine, SwitchesOfTheRunningMenu) {
    // The initial values are what a menu started without options has, so a row names just the
    // fields it changes and {} means no change. Fields in a designated initializer must follow
    // this order, and one row fills all four by position: {false, true, true, false} is mouse,
    // jump, cursor, blanker. Moving a field would change what that row means.
    struct Switches {
        bool mouse = true;
        bool jump = false;
        bool cursor = false;
        bool blanker = true;
    };
    // The short forms depend on the menu's whole option table. "--m", "--j", "--c" and "--b" work
    // while one option alone begins with that letter, and the message for "--no" lists the
    // matching names in order. A new option that shares one of these beginnings changes the rows
    // here.
    const struct {
        Words words;
        MenuAction action;
        Switches switches;
        std::string error;
    } cases[] = {
        {{}, MenuAction::RunMenu, {}, ""},
        {{"--no-mouse"}, MenuAction::RunMenu, {.mouse = false}, ""},
        {{"--no-m"}, MenuAction::RunMenu, {.mouse = false}, ""},
        {{"--no-mouse", "--no-mouse"}, MenuAction::RunMenu, {.mouse = false}, ""},
        {{"--jump"}, MenuAction::RunMenu, {.jump = true}, ""},
        {{"--j"}, MenuAction::RunMenu, {.jump = true}, ""},
        {{"--cursor"}, MenuAction::RunMenu, {.cursor = true}, ""},
        {{"--c"}, MenuAction::RunMenu, {.cursor = true}, ""},
        {{"--no-blanker"}, MenuAction::RunMenu, {.blanker = false}, ""},
        {{"--no-b"}, MenuAction::RunMenu, {.blanker = false}, ""},
        {{"--cursor", "--no-blanker", "--jump", "--no-mouse"}, MenuAction::RunMenu, {false, true, true, false}, ""},
        // Each switch changes its own field alone.
        {{"--jump", "--cursor"}, MenuAction::RunMenu, {.jump = true, .cursor = true}, ""},
        // Each has its opposite, as without it, so that the last one given wins.
        {{"--no-mouse", "--mouse"}, MenuAction::RunMenu, {}, ""},
        {{"--mouse", "--no-mouse"}, MenuAction::RunMenu, {.mouse = false}, ""},
        {{"--jump", "--no-jump"}, MenuAction::RunMenu, {}, ""},
        {{"--no-jump", "--jump"}, MenuAction::RunMenu, {.jump = true}, ""},
        {{"--cursor", "--no-cursor"}, MenuAction::RunMenu, {}, ""},
        {{"--no-blanker", "--blanker"}, MenuAction::RunMenu, {}, ""},
        {{"--blanker", "--no-blanker"}, MenuAction::RunMenu, {.blanker = false}, ""},
        {{"--m"}, MenuAction::RunMenu, {}, ""},
        {{"--b"}, MenuAction::RunMenu, {}, ""},
        {{"--no"}, MenuAction::UsageError, {},
         "option '--no' is ambiguous; possibilities: '--no-mouse' '--no-jump' '--no-cursor' '--no-blanker' "
         "'--no-pause'"},
        {{"--no-mouse=yes"}, MenuAction::UsageError, {}, "option '--no-mouse' doesn't allow an argument"},
        {{"--jump=yes"}, MenuAction::UsageError, {}, "option '--jump' doesn't allow an argument"},
        {{"--no-mouse", "x"}, MenuAction::UsageError, {}, "extra operand 'x'"},
        {{"--cursor", "x"}, MenuAction::UsageError, {}, "extra operand 'x'"},
    };
    for (const auto& c : cases) {
        const std::string line = Quoted(c.words);
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << "words: " << line;
        EXPECT_EQ(read.error, c.error) << "words: " << line;
        // The switches matter only to a menu that runs; for the error rows they are not compared,
        // so {} there says nothing about what the result holds.
        if (read.action == MenuAction::RunMenu) {
            EXPECT_EQ(read.mouse, c.switches.mouse) << "words: " << line;
            EXPECT_EQ(read.jump, c.switches.jump) << "words: " << line;
            EXPECT_EQ(read.cursor, c.switches.cursor) << "words: " << line;
            EXPECT_EQ(read.blanker, c.switches.blanker) << "words: " << line;
        }
    }
}

// The words of a usage error are quoted as names are: the control bytes of a
// word never reach the terminal.
TEST(ReadMenuCommandLine, WordsInErrorsAreQuotedWithTheirControlBytesEscaped) {
    // The expected errors are written as a shell would accept them. Printable stretches stand in
    // '...', control bytes in $'...', and the pieces are set side by side: the title sequence
    // becomes $'\033' then ']0;title' then $'\a'. A single quote closes the quoting, is escaped
    // and opens it again, so it's becomes 'it'\''s'. In the inputs, \x1b is followed by a
    // character that is no hex digit; otherwise C++ would read that digit as part of the escape.
    const struct {
        Words words;
        std::string error;
    } cases[] = {
        {{"a b"}, "extra operand 'a b'"},
        {{"\x1b]0;title\a"}, "extra operand $'\\033'']0;title'$'\\a'"},
        {{"--export", "x", "it's"}, "extra operand 'it'\\''s'"},
        {{"--\x1b[2J"}, "unrecognized option '--'$'\\033''[2J'"},
        {{"-\x1b"}, "invalid option -- $'\\033'"},
        {{"--\x1b"}, "unrecognized option '--'$'\\033'"},
    };
    for (const auto& c : cases) {
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(MenuAction::UsageError));
        EXPECT_EQ(read.error, c.error);
        // Holds for each row apart from the exact text, so the check stands even if the expected
        // strings are rewritten for another style of quoting.
        EXPECT_EQ(read.error.find('\x1b'), std::string::npos);
    }
}

TEST(ReadMenuCommandLine, DirectoryNamesWhereTheMenuStarts) {
    // The optional keeps two cases apart: no directory given is nullopt, while "--directory="
    // gives an empty string. A second -C replaces the first, so "-C a -C b" means b and not a/b.
    // The option also goes with --export and --import, where it does not count as their file.
    const struct {
        Words words;
        MenuAction action;
        std::optional<std::string> directory;
        std::string error;
    } cases[] = {
        {{}, MenuAction::RunMenu, std::nullopt, ""},
        {{"-C", "/srv/menus"}, MenuAction::RunMenu, "/srv/menus", ""},
        {{"-Cmenus"}, MenuAction::RunMenu, "menus", ""},
        {{"--directory=/a b"}, MenuAction::RunMenu, "/a b", ""},
        {{"--directory", "x"}, MenuAction::RunMenu, "x", ""},
        {{"--dir=x"}, MenuAction::RunMenu, "x", ""},
        {{"--directory="}, MenuAction::RunMenu, "", ""},
        {{"-C", "a", "-C", "b"}, MenuAction::RunMenu, "b", ""},
        {{"-C", "a", "--export"}, MenuAction::ExportText, "a", ""},
        {{"--import", "t.txt", "-C", "a"}, MenuAction::ImportText, "a", ""},
        {{"-C"}, MenuAction::UsageError, std::nullopt, "option requires an argument -- 'C'"},
        {{"--directory"}, MenuAction::UsageError, std::nullopt, "option '--directory' requires an argument"},
        {{"-C", "a", "b"}, MenuAction::UsageError, std::nullopt, "extra operand 'b'"},
    };
    for (const auto& c : cases) {
        const std::string line = Quoted(c.words);
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << "words: " << line;
        EXPECT_EQ(read.error, c.error) << "words: " << line;
        // After a usage error the directory is left open: "-C a b" is refused for its operand, and
        // whether a was noted by then is not tested.
        if (read.action != MenuAction::UsageError) {
            EXPECT_EQ(read.directory, c.directory) << "words: " << line;
        }
    }
}

// A file's words with their lines, written "3:word" for a short table.
std::string Described(const DefaultOptions& place) {
    std::string text;
    // The test on i guards the access to lines, which is empty for words that come from the
    // variable; such words are written without a number.
    for (size_t i = 0; i < place.words.size(); ++i)
        text += (i < place.lines.size() ? std::to_string(place.lines[i]) + ":" : "") + "[" + place.words[i] + "]";
    return text;
}

TEST(OptionsFileWords, TakesEachLineAsOneWord) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"\n\n", ""},
        {"--no-mouse", "1:[--no-mouse]"},
        {"--no-mouse\n--mouse\n", "1:[--no-mouse]2:[--mouse]"},
        {"  --no-mouse \t\n", "1:[--no-mouse]"},
        {"--no-mouse\r\n-C\r\n/srv/menus\r\n", "1:[--no-mouse]2:[-C]3:[/srv/menus]"},
        {"# my options\n\n\t# indented\n--mouse\n", "4:[--mouse]"},
        {"#--no-mouse\n", ""},
        {"--directory=/my menus\n", "1:[--directory=/my menus]"},
        {"--directory=/a # not a comment\n", "1:[--directory=/a # not a comment]"},
        {" \n\f\v\n  \n-h", "4:[-h]"},
        {"'--no-mouse'\n", "1:['--no-mouse']"},
    };
    for (const auto& c : cases) {
        // The name is only a label that is carried along for messages, as in "FILE:1: ..."; the
        // words come from the text passed beside it. An empty unreadable means that there was no
        // trouble reading the file.
        const DefaultOptions file = OptionsFileWords("FILE", c.text);
        EXPECT_EQ(Described(file), c.expected) << "text: " << c.text;
        EXPECT_EQ(file.place, "FILE");
        EXPECT_EQ(file.unreadable, "");
    }
}

// Newlines split here just as blanks and tabs do, and quotes do not hold a word together:
// --directory='/my menus' falls into two words with the quotes still in them. $HOME, ~ and * also
// stay as they are. A directory with a blank in its name therefore belongs in the options file,
// where a line is one word.
TEST(OptionsVariableWords, SplitsAtBlanksAndExpandsNothing) {
    const struct {
        std::string value;
        Words words;
    } cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"--no-mouse", {"--no-mouse"}},
        {"  --no-mouse\t-C /srv/menus\n", {"--no-mouse", "-C", "/srv/menus"}},
        {"--directory='/my menus'", {"--directory='/my", "menus'"}},
        {"-C $HOME ~ *", {"-C", "$HOME", "~", "*"}},
    };
    for (const auto& c : cases) {
        const DefaultOptions variable = OptionsVariableWords(c.value);
        EXPECT_EQ(variable.words, c.words) << "value: " << c.value;
        EXPECT_EQ(variable.place, "ZELMENU_OPTIONS");
        // With no line numbers to show, an error from the variable begins with its name alone,
        // "ZELMENU_OPTIONS: ...".
        EXPECT_TRUE(variable.lines.empty());
    }
}

// An absolute XDG_CONFIG_HOME wins and needs no HOME. A relative one is treated as if it were
// unset, as the XDG specification asks, and HOME/.config is used. If neither gives a directory the
// path is empty, so a caller has to take "" as no options file.
TEST(OptionsFilePath, FollowsTheXdgBaseDirectories) {
    const struct {
        std::string xdgConfigHome, home, expected;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/zelmenu/options"},
        {"/cfg", "", "/cfg/zelmenu/options"},
        {"", "/home/u", "/home/u/.config/zelmenu/options"},
        {"relative/cfg", "/home/u", "/home/u/.config/zelmenu/options"},
        {"", "", ""},
        {"relative", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OptionsFilePath(c.xdgConfigHome, c.home), c.expected)
            << "XDG_CONFIG_HOME='" << c.xdgConfigHome << "' HOME='" << c.home << "'";
    }
}

// A row with all three sources of options, listed from the weakest to the strongest. The mouse and
// directory values count only when the menu runs or exports; CheckDefaults does not look at them
// in rows that expect an error.
struct DefaultsCase {
    std::string file;      // the options file's text
    std::string variable;  // ZELMENU_OPTIONS
    Words words;           // the command line
    MenuAction action;
    bool mouse;
    std::optional<std::string> directory;
    std::string error;
};

// The defaults come ready made, while the file and variable in c serve only for the failure
// message. A caller must build both from the same row, or the message would describe other input
// than was tested.
void CheckDefaults(const DefaultsCase& c, const std::vector<DefaultOptions>& defaults) {
    const std::string line = "file '" + c.file + "', ZELMENU_OPTIONS '" + c.variable + "', words " + Quoted(c.words);
    const MenuCommandLine read = ReadMenuCommandLine(c.words, defaults);
    EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << line;
    EXPECT_EQ(read.error, c.error) << line;
    if (read.action == MenuAction::RunMenu || read.action == MenuAction::ExportText) {
        EXPECT_EQ(read.mouse, c.mouse) << line;
        EXPECT_EQ(read.directory, c.directory) << line;
    }
}

// The last mention wins across the sources as it does within one: /a from the file gives way to /b
// from the variable and that to /c from the command line. Options that differ add up, so an export
// keeps the file's directory and its --no-mouse. An argument may stand on the line after its
// option, as in "-C" and then "/my menus". Names can be shortened here too, as "--dir=/a" shows.
TEST(ReadMenuCommandLine, DefaultsComeFirstAndALaterOptionWins) {
    constexpr auto RUN = MenuAction::RunMenu;
    const std::optional<std::string> none;
    const DefaultsCase cases[] = {
        {"", "", {}, RUN, true, none, ""},
        {"--no-mouse\n", "", {}, RUN, false, none, ""},
        {"--no-mouse\n", "", {"--mouse"}, RUN, true, none, ""},
        {"--no-mouse\n", "--mouse", {}, RUN, true, none, ""},
        {"--mouse\n", "--no-mouse", {}, RUN, false, none, ""},
        {"", "--mouse", {"--mouse", "--no-mouse"}, RUN, false, none, ""},
        {"--directory=/a\n", "", {}, RUN, true, "/a", ""},
        {"--directory=/a\n", "-C /b", {}, RUN, true, "/b", ""},
        {"--directory=/a\n", "-C /b", {"-C", "/c"}, RUN, true, "/c", ""},
        {"-C\n/my menus\n", "", {}, RUN, true, "/my menus", ""},
        {"-C/a\n--no-mouse\n", "", {"--export"}, MenuAction::ExportText, false, "/a", ""},
        {"# defaults\n\n  --no-mouse  \r\n--dir=/a\n", "", {}, RUN, false, "/a", ""},
        {"", "--directory=$HOME", {}, RUN, true, "$HOME", ""},
        // A line is one word, as if quoted: the argument is the rest of it.
        {"-C /a\n", "", {}, RUN, true, " /a", ""},
        {"--directory /a\n", "", {}, MenuAction::UsageError, true, none, "FILE:1: unrecognized option '--directory /a'"},
    };
    // The order of this list is the order of precedence: the variable comes second so that it can
    // override the file. Swapping the two would break the rows where both are set.
    for (const DefaultsCase& c : cases)
        CheckDefaults(c, {OptionsFileWords("FILE", c.file), OptionsVariableWords(c.variable)});
}

TEST(ReadMenuCommandLine, ABadDefaultNamesWhereItCameFrom) {
    constexpr auto BAD = MenuAction::UsageError;
    const std::optional<std::string> none;
    const DefaultsCase cases[] = {
        {"--bogus\n", "", {}, BAD, true, none, "FILE:1: unrecognized option '--bogus'"},
        {"# x\n\n--no-mouse\n--bogus\n", "", {}, BAD, true, none, "FILE:4: unrecognized option '--bogus'"},
        {"--directory\n", "", {}, BAD, true, none, "FILE:1: option '--directory' requires an argument"},
        {"\n-C\n", "", {}, BAD, true, none, "FILE:2: option requires an argument -- 'C'"},
        {"--no-mouse=1\n", "", {}, BAD, true, none, "FILE:1: option '--no-mouse' doesn't allow an argument"},
        {"stray\n", "", {}, BAD, true, none, "FILE:1: 'stray' is not an option"},
        {"--no-mouse\nstray\n--bogus\n", "", {}, BAD, true, none, "FILE:2: 'stray' is not an option"},
        {"--bogus\nstray\n", "", {}, BAD, true, none, "FILE:1: unrecognized option '--bogus'"},
        {"--\n--no-mouse\n", "", {}, BAD, true, none, "FILE:2: '--no-mouse' is not an option"},
        {"", "--bogus", {}, BAD, true, none, "ZELMENU_OPTIONS: unrecognized option '--bogus'"},
        {"", "-C", {}, BAD, true, none, "ZELMENU_OPTIONS: option requires an argument -- 'C'"},
        {"", "'--no-mouse'", {}, BAD, true, none, "ZELMENU_OPTIONS: \\''--no-mouse'\\' is not an option"},
        // The file is read first, so its fault is the one named.
        {"--bogus\n", "--worse", {}, BAD, true, none, "FILE:1: unrecognized option '--bogus'"},
        // A fault the user has just typed comes before those of the defaults.
        {"--bogus\n", "", {"--worse"}, BAD, true, none, "unrecognized option '--worse'"},
    };
    for (const DefaultsCase& c : cases)
        CheckDefaults(c, {OptionsFileWords("FILE", c.file), OptionsVariableWords(c.variable)});
}

// What the menu does instead of running would make every start do it: such
// an option in a default is refused, however it is written.
TEST(ReadMenuCommandLine, WhatTheMenuDoesInsteadIsForTheCommandLineOnly) {
    constexpr auto BAD = MenuAction::UsageError;
    const std::optional<std::string> none;
    // The message gives the full name even where the file has "-h" or "--vers", so the check goes
    // by the option found and not by its spelling. The last row asks for --export in both places:
    // giving it on the command line does not excuse the default.
    const DefaultsCase cases[] = {
        {"--help\n", "", {}, BAD, true, none, "FILE:1: option '--help' may only be given on the command line"},
        {"-h\n", "", {}, BAD, true, none, "FILE:1: option '--help' may only be given on the command line"},
        {"--vers\n", "", {}, BAD, true, none, "FILE:1: option '--version' may only be given on the command line"},
        {"--no-mouse\n--export\n", "", {}, BAD, true, none,
         "FILE:2: option '--export' may only be given on the command line"},
        {"", "--import=menu.txt", {}, BAD, true, none,
         "ZELMENU_OPTIONS: option '--import' may only be given on the command line"},
        {"", "--export", {"--export"}, BAD, true, none,
         "ZELMENU_OPTIONS: option '--export' may only be given on the command line"},
    };
    for (const DefaultsCase& c : cases)
        CheckDefaults(c, {OptionsFileWords("FILE", c.file), OptionsVariableWords(c.variable)});
}

// Help and the version are there whatever the defaults hold, even a file that
// cannot be read.
TEST(ReadMenuCommandLine, HelpAndVersionDoNotLookAtTheDefaults) {
    // Either source alone would be refused, one for an unknown option and the other for an option
    // that defaults may not hold.
    const std::vector<DefaultOptions> bad = {OptionsFileWords("FILE", "--bogus\n"), OptionsVariableWords("--export")};
    // A file that could not be read has no words and no lines, just its name and the reason.
    const std::vector<DefaultOptions> unreadable = {{"FILE", {}, {}, "Permission denied"}};
    for (const auto& defaults : {bad, unreadable}) {
        EXPECT_EQ(static_cast<int>(ReadMenuCommandLine({"--help"}, defaults).action),
                  static_cast<int>(MenuAction::ShowHelp));
        EXPECT_EQ(static_cast<int>(ReadMenuCommandLine({"-h"}, defaults).action),
                  static_cast<int>(MenuAction::ShowHelp));
        EXPECT_EQ(static_cast<int>(ReadMenuCommandLine({"--version"}, defaults).action),
                  static_cast<int>(MenuAction::ShowVersion));
    }
    // Without --help or --version the same defaults stop the menu. The reason follows the file's
    // name with no line number, since there is no word to point at, and an export is refused like
    // a normal start.
    const MenuCommandLine refused = ReadMenuCommandLine({}, unreadable);
    EXPECT_EQ(static_cast<int>(refused.action), static_cast<int>(MenuAction::UsageError));
    EXPECT_EQ(refused.error, "FILE: Permission denied");
    EXPECT_EQ(ReadMenuCommandLine({"--export"}, unreadable).error, "FILE: Permission denied");
}

// No argument and an empty one differ: "--pause" means Always, but "--pause=" is an error that
// quotes ''. The value must match 'failed' exactly, in lower case, and it is quoted in the message
// with its control bytes escaped. --no-pause turns off both kinds and takes no argument itself.
TEST(ReadMenuCommandLine, PauseWaitsAfterEveryCommandOrTheFailedOnes) {
    const struct {
        Words words;
        MenuAction action;
        PauseRule pause;
        std::string error;
    } cases[] = {
        {{}, MenuAction::RunMenu, PauseRule::Never, ""},
        {{"--pause"}, MenuAction::RunMenu, PauseRule::Always, ""},
        {{"--pa"}, MenuAction::RunMenu, PauseRule::Always, ""},
        {{"--pause=failed"}, MenuAction::RunMenu, PauseRule::WhenFailed, ""},
        {{"--pau=failed"}, MenuAction::RunMenu, PauseRule::WhenFailed, ""},
        // The later one wins.
        {{"--pause=failed", "--pause"}, MenuAction::RunMenu, PauseRule::Always, ""},
        {{"--pause", "--pause=failed", "--no-mouse"}, MenuAction::RunMenu, PauseRule::WhenFailed, ""},
        {{"--pause", "--no-pause"}, MenuAction::RunMenu, PauseRule::Never, ""},
        {{"--no-pause", "--pause=failed"}, MenuAction::RunMenu, PauseRule::WhenFailed, ""},
        {{"--no-pause=failed"}, MenuAction::UsageError, PauseRule::Never,
         "option '--no-pause' doesn't allow an argument"},
        // The argument is optional: it comes after "=" alone.
        {{"--pause", "failed"}, MenuAction::UsageError, PauseRule::Never, "extra operand 'failed'"},
        {{"--pause="}, MenuAction::UsageError, PauseRule::Never,
         "invalid argument '' for '--pause'; the one valid argument is 'failed'"},
        {{"--pause=FAILED"}, MenuAction::UsageError, PauseRule::Never,
         "invalid argument 'FAILED' for '--pause'; the one valid argument is 'failed'"},
        {{"--pause=\x1b[2J"}, MenuAction::UsageError, PauseRule::Never,
         "invalid argument $'\\033''[2J' for '--pause'; the one valid argument is 'failed'"},
    };
    for (const auto& c : cases) {
        const std::string line = Quoted(c.words);
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << "words: " << line;
        EXPECT_EQ(read.error, c.error) << "words: " << line;
        // The rule is compared only for a menu that runs; Never in the error rows is not checked.
        if (read.action == MenuAction::RunMenu) {
            EXPECT_EQ(static_cast<int>(read.pause), static_cast<int>(c.pause)) << "words: " << line;
        }
    }
}

TEST(UsageErrorText, IsOneLineAndTheHint) {
    // The "menu: " in front and the line ends are added here, so the error strings tested above
    // hold neither.
    EXPECT_EQ(UsageErrorText("extra operand 'x'"),
              "menu: extra operand 'x'\nTry 'menu --help' for more information.\n");
}

TEST(HelpText, NamesTheOptionsKeysFilesStatusesAndTheManual) {
    const std::string help = HelpText();
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the usage line, without searching the rest.
    EXPECT_EQ(help.rfind("Usage: menu [OPTION]...\n", 0), 0u) << help;
    // The parts may appear in any order, as only their presence is checked. The exit statuses have
    // blanks around them so that a digit inside some other word, such as ZELMENU1.ANS, does not
    // pass for one.
    for (const char* part :
         {"-h, --help", "--version", "-C, --directory=DIR", "--mouse", "--no-jump", "--no-cursor", "--blanker",
          "zelmenu/options", "ZELMENU_OPTIONS", "--export [FILE]", "--import FILE", "--no-mouse", "--jump",
          "--cursor", "--no-blanker", "--pause[=failed]", "--no-pause", "With --jump", "double click", "right click", "Shift",
          "Ctrl+J, Ctrl+Enter", "Esc", "Enter", "PgUp, PgDn", "Home, End", "MENU.ZEL",
          "ZELMENU1.ANS", "CD.DAT", "Exit status:", "  0 ", "  1 ", "  2 ", "128+n", "man menu"})
        EXPECT_NE(help.find(part), std::string::npos) << "missing " << part << " in:\n" << help;
    size_t start = 0;
    while (start < help.size()) {
        const size_t end = help.find('\n', start);
        // The newline at end is not counted, so a line may have 79 characters of its own and still
        // leave the last column of an 80-column terminal free.
        EXPECT_LE(end - start, 79u) << "too wide for a terminal: " << help.substr(start, end - start);
        start = end + 1;
    }
}

TEST(VersionText, NamesTheProgramVersionAndLicence) {
    const std::string version = VersionText();
    EXPECT_EQ(version.rfind("menu (ZEL-MENU) ", 0), 0u) << version;
    const std::string first = version.substr(0, version.find('\n'));
    EXPECT_NE(first.find_first_of("0123456789"), std::string::npos) << first;
    EXPECT_NE(version.find("\nLicense "), std::string::npos) << version;
    EXPECT_NE(version.find("\nCopyright (C) "), std::string::npos) << version;
}

}  // namespace
