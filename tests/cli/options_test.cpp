#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "cli/options.h"

namespace {

using Words = std::vector<std::string>;

// The words each in quotes, for failure messages: an empty word shows as ''.
std::string Quoted(const Words& words) {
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
    std::string text;
    for (const GivenOption& option : parsed.options)
        text += "[" + option.name + (option.hasArgument ? "=" + option.argument : "") + "]";
    for (const std::string& operand : parsed.operands) text += "<" + operand + ">";
    if (!parsed.error.empty()) text += "!" + parsed.error;
    return text;
}

struct ParseCase {
    Words words;
    std::string expected;
};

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
        EXPECT_EQ(Describe(ParseCommandLine(TABLE, c.words)), c.expected) << "words: " << Quoted(c.words);
    }
}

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

struct MenuCase {
    Words words;
    MenuAction action;
    std::string error;
};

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
        {{"-h"}, MenuAction::UsageError, "invalid option -- 'h'"},
        {{"MENU.ZEL"}, MenuAction::UsageError, "extra operand 'MENU.ZEL'"},
        {{"a", "b"}, MenuAction::UsageError, "extra operand 'a'"},
        {{"--", "--help"}, MenuAction::UsageError, "extra operand '--help'"},
        {{""}, MenuAction::UsageError, "extra operand ''"},
        {{"-"}, MenuAction::UsageError, "extra operand '-'"},
    };
    for (const MenuCase& c : cases) {
        const std::string line = Quoted(c.words);
        const MenuCommandLine read = ReadMenuCommandLine(c.words);
        EXPECT_EQ(static_cast<int>(read.action), static_cast<int>(c.action)) << "words: " << line;
        EXPECT_EQ(read.error, c.error) << "words: " << line;
    }
}

TEST(ReadMenuCommandLine, ExportAndImportNameTheirFile) {
    struct TextCase {
        Words words;
        MenuAction action;
        std::string file;
        std::string error;
    };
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
    struct Switches {
        bool mouse = true;
        bool jump = false;
        bool cursor = false;
        bool blanker = true;
    };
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
        {{"--no"}, MenuAction::UsageError, {},
         "option '--no' is ambiguous; possibilities: '--no-mouse' '--no-blanker'"},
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
        EXPECT_EQ(read.error.find('\x1b'), std::string::npos);
    }
}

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
        if (read.action == MenuAction::RunMenu) {
            EXPECT_EQ(static_cast<int>(read.pause), static_cast<int>(c.pause)) << "words: " << line;
        }
    }
}

TEST(UsageErrorText, IsOneLineAndTheHint) {
    EXPECT_EQ(UsageErrorText("extra operand 'x'"),
              "menu: extra operand 'x'\nTry 'menu --help' for more information.\n");
}

TEST(HelpText, NamesTheOptionsKeysFilesStatusesAndTheManual) {
    const std::string help = HelpText();
    EXPECT_EQ(help.rfind("Usage: menu [OPTION]...\n", 0), 0u) << help;
    for (const char* part :
         {"--help", "--version", "--export [FILE]", "--import FILE", "--no-mouse", "--jump", "--cursor",
          "--no-blanker", "--pause[=failed]", "With --jump", "double click", "right click", "Shift",
          "Ctrl+Enter, Ctrl+J", "Esc", "Enter", "PgUp, PgDn", "Home, End", "MENU.ZEL",
          "ZELMENU1.ANS", "CD.DAT", "Exit status:", "  0 ", "  1 ", "  2 ", "128+n", "man menu"})
        EXPECT_NE(help.find(part), std::string::npos) << "missing " << part << " in:\n" << help;
    size_t start = 0;
    while (start < help.size()) {
        const size_t end = help.find('\n', start);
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
