// The menu's command line, read before the terminal is touched. Options are
// GNU long options: a name may be shortened while it stays unambiguous, an
// argument follows as --name=VALUE (or as the next word, where one is
// required), "--" ends the options, and options and operands may be mixed.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/terminal/pause_rule.h"

enum class OptionArgument { None, Required, Optional };

struct KnownOption {
    const char* name;  // without the leading "--"
    OptionArgument argument;
};

struct GivenOption {
    std::string name;  // in full, as the table has it
    bool hasArgument;
    std::string argument;
};

struct ParsedCommandLine {
    std::vector<GivenOption> options;  // in the order given, up to the first error
    std::vector<std::string> operands;
    std::string error;  // the first fault, without the program's name; empty when none
};

// Pure: reads the words after the program's name against the table.
ParsedCommandLine ParseCommandLine(std::span<const KnownOption> table, const std::vector<std::string>& words);

enum class MenuAction { RunMenu, ShowHelp, ShowVersion, UsageError, ExportText, ImportText };

// What the menu was asked to do. --help or --version, the first of them,
// wins over the other options; but a fault anywhere in the line (an unknown
// option, an operand) is a usage error even with them, as for no option.
struct MenuCommandLine {
    MenuAction action;
    std::string error;  // for UsageError
    std::string file;   // for ExportText and ImportText; "-" is a standard stream
    bool mouse = true;  // the list takes clicks and the wheel; off with --no-mouse
    bool jump = false;    // --jump: digits and lower-case letters move the bar
    bool cursor = false;  // --cursor: the terminal's cursor shown on the bar's name
    bool blanker = true;  // off with --no-blanker
    PauseRule pause = PauseRule::Never;  // --pause, --pause=failed
};

MenuCommandLine ReadMenuCommandLine(const std::vector<std::string>& words);

// The texts for standard output and, for a usage error, standard error.
std::string HelpText();
std::string VersionText();
std::string UsageErrorText(const std::string& error);
