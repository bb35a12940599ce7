/*
 * Feeds DOS command lines to ParseCommand and compares what comes back with tables of expected
 * results: the kind of command, its argument and where its output goes. Nothing is run and no file
 * is opened, so a target named in a line need not exist. Two smaller tables check the helpers
 * beside the parser, one that recognises a path to COMMAND.COM and one that puts quotes around a
 * directory. The cases share no state and can be added or moved freely.
 */
#include "platform/dos/command_parsing.h"

#include <gtest/gtest.h>

namespace {

// One line and the parts expected from it. The fields after the kind mirror ParsedCommand and its
// redirection, so a new row must fill them even where they are empty.
struct LineCase {
    const char* line;
    CommandKind kind;
    // For a host command this is the whole line, with its blanks and any ">" still in it. For
    // COMMAND with /C it is the inner command, and for a session it is empty even if other words
    // follow.
    const char* argument;
    const char* target;
    // Belongs to the redirection that counts, which is the last: "CD > a >>b" appends to b, while
    // "CD >> a > b" does not append.
    bool append;
    // Set when the last ">" has no name behind it. "CD > a >" therefore has an empty target and
    // does not fall back to a.
    bool missingTarget;
};

// Turns a kind into text so that a failed comparison prints a name and not a number. There is no
// default case, which lets a compiler warn when a new kind has no name here.
const char* KindName(CommandKind kind) {
    switch (kind) {
    case CommandKind::Empty: return "Empty";
    case CommandKind::DriveChange: return "DriveChange";
    case CommandKind::Cd: return "Cd";
    case CommandKind::Type: return "Type";
    case CommandKind::Cls: return "Cls";
    case CommandKind::Exit: return "Exit";
    case CommandKind::OneCommand: return "OneCommand";
    case CommandKind::Session: return "Session";
    case CommandKind::HostCommand: return "HostCommand";
    }
    return "?";
}

using K = CommandKind;

// CD may run together with a path only where a dot, slash or backslash follows, so "CD.." changes
// directory and "CDROM" goes to the host. In "COMMAND /C TYPE c.txt > c.txt" the redirection is
// taken from the outer line, which leaves "TYPE c.txt" as the inner command.
TEST(CommandParsing, EachLineAsksForItsBuiltInWithItsArgumentAndOutput) {
    const LineCase cases[] = {
        // Nothing, and a drive alone.
        {"", K::Empty, "", "", false, false},
        {" \t ", K::Empty, "", "", false, false},
        {"D:", K::DriveChange, "D:", "", false, false},
        {"  c:\t", K::DriveChange, "c:", "", false, false},
        {"1:", K::HostCommand, "1:", "", false, false},
        {"D:\\", K::HostCommand, "D:\\", "", false, false},
        // CD and CHDIR, also run together with their path.
        {"CD", K::Cd, "", "", false, false},
        {"cd sub", K::Cd, "sub", "", false, false},
        {"chdir DEEPER", K::Cd, "DEEPER", "", false, false},
        {"CD..", K::Cd, "..", "", false, false},
        {"cd\\", K::Cd, "\\", "", false, false},
        {"CD/sub/deeper", K::Cd, "/sub/deeper", "", false, false},
        {"CHDIR..", K::Cd, "..", "", false, false},
        {"Cd.\\x", K::Cd, ".\\x", "", false, false},
        {"CDROM", K::HostCommand, "CDROM", "", false, false},
        {"CDx", K::HostCommand, "CDx", "", false, false},
        {"  cd   \"two words\"  ", K::Cd, "two words", "", false, false},
        {"CD \"", K::Cd, "\"", "", false, false},
        // Redirection: the last one counts, with or without blanks.
        {"CD>one.txt", K::Cd, "", "one.txt", false, false},
        {"CD >> ONE.TXT", K::Cd, "", "ONE.TXT", true, false},
        {"CD > a > b", K::Cd, "", "b", false, false},
        {"CD >> a > b", K::Cd, "", "b", false, false},
        {"CD > a >>b", K::Cd, "", "b", true, false},
        {"CD >", K::Cd, "", "", false, true},
        {"CD > a >", K::Cd, "", "", false, true},
        {"TYPE x.txt > out.txt", K::Type, "x.txt", "out.txt", false, false},
        {"type >out.txt \"a b.txt\"", K::Type, "a b.txt", "out.txt", false, false},
        {"TYPE", K::Type, "", "", false, false},
        {"CLS", K::Cls, "", "", false, false},
        {"cls > screen.txt", K::Cls, "", "screen.txt", false, false},
        {"EXIT", K::Exit, "", "", false, false},
        {"exit now", K::Exit, "", "", false, false},
        // COMMAND and a path ending in COMMAND.COM: once with /C, else a session.
        {"COMMAND", K::Session, "", "", false, false},
        {"command > log", K::Session, "", "log", false, false},
        {"COMMAND /C TYPE c.txt > c.txt", K::OneCommand, "TYPE c.txt", "c.txt", false, false},
        {"command /c   cd  ", K::OneCommand, "cd", "", false, false},
        {"COMMAND /Cdir", K::OneCommand, "dir", "", false, false},
        {"COMMAND x", K::Session, "", "", false, false},
        {"C:\\DOS\\COMMAND.COM /C CD", K::OneCommand, "CD", "", false, false},
        {"command.com", K::Session, "", "", false, false},
        {"A:COMMAND.COM", K::Session, "", "", false, false},
        {"/bin/command.com", K::Session, "", "", false, false},
        {"XCOMMAND.COM", K::HostCommand, "XCOMMAND.COM", "", false, false},
        {"COMMAND.COMX", K::HostCommand, "COMMAND.COMX", "", false, false},
        // Everything else goes to the shell as it was given, blanks and all.
        {"  printf 'a > b' > x ", K::HostCommand, "  printf 'a > b' > x ", "", false, false},
        {"ls>x", K::HostCommand, "ls>x", "", false, false},
        {"echo", K::HostCommand, "echo", "", false, false},
    };
    for (const LineCase& test : cases) {
        const ParsedCommand parsed = ParseCommand(test.line);
        // PrintToString writes a tab as \t and puts quotes around the line, so cases made of
        // blanks can be told apart in a failure message.
        const std::string shown = testing::PrintToString(std::string(test.line));
        EXPECT_STREQ(KindName(parsed.kind), KindName(test.kind)) << shown;
        EXPECT_EQ(parsed.argument, test.argument) << shown;
        EXPECT_EQ(parsed.redirection.target, test.target) << shown;
        EXPECT_EQ(parsed.redirection.append, test.append) << shown;
        EXPECT_EQ(parsed.redirection.missingTarget, test.missingTarget) << shown;
    }
}

// The name must be the whole last part of the path, after a backslash, slash or colon, in any
// letter case. "OM" and the empty path are shorter than the name, so a comparison from the end
// must check the length first.
TEST(CommandParsing, NamesCommandComAloneOrAfterADriveOrPath) {
    const struct {
        const char* path;
        bool names;
    } cases[] = {
        {"COMMAND.COM", true}, {"command.com", true},   {"C:COMMAND.COM", true}, {"C:\\DOS\\Command.Com", true},
        {"/usr/COMMAND.COM", true}, {"COMMAND", false}, {"MYCOMMAND.COM", false}, {"COMMAND.COM ", false},
        {"OM", false},          {"", false},
    };
    for (const auto& test : cases) EXPECT_EQ(NamesCommandCom(test.path), test.names) << test.path;
}

// A comma, a line break, or a blank or tab at either end calls for quotes. Blanks inside the path
// do not, nor does a quote character in the middle, and both come back unchanged.
TEST(CommandParsing, CdQuotesADirectoryATextFieldWouldNotGiveBackWhole) {
    const struct {
        const char* directory;
        const char* shown;
    } cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\two  blanks", "C:\\two  blanks"},
        {"C:\\x\"y", "C:\\x\"y"},
        {"C:\\a,b", "\"C:\\a,b\""},
        {"C:\\trail ", "\"C:\\trail \""},
        {"C:\\tab\t", "\"C:\\tab\t\""},
        {" lead", "\" lead\""},
        {"C:\\line\nfeed", "\"C:\\line\nfeed\""},
        {"C:\\carriage\rreturn", "\"C:\\carriage\rreturn\""},
    };
    for (const auto& test : cases) EXPECT_EQ(CdQuoted(test.directory), test.shown) << test.directory;
}

}  // namespace
