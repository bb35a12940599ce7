// The menu's command line, read before the terminal is touched. Options are
// GNU options: a long name may be shortened while it stays unambiguous, its
// argument follows as --name=VALUE (or as the next word, where one is
// required); a short one is a letter (-h), several may share a word, and a
// required argument is the rest of the word or the next one (-C DIR, -CDIR);
// "--" ends the options, and options and operands may be mixed.
//
// Before the command line come the options given by default: the lines of the
// options file, then the words of ZELMENU_OPTIONS. All are applied in that
// order, so a later one wins.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/pause_rule.h"

enum class OptionArgument { None, Required, Optional };

struct KnownOption {
    const char* name;  // without the leading "--"
    OptionArgument argument;
    char letter = '\0';  // the short form, as in -h; none when '\0'
};

struct GivenOption {
    std::string name;  // in full, as the table has it
    bool hasArgument;
    std::string argument;
    size_t word = 0;  // the index of the word that gave it
};

struct ParsedCommandLine {
    std::vector<GivenOption> options;  // in the order given, up to the first error
    std::vector<std::string> operands;
    std::vector<size_t> operandWords;  // the index of each operand's word
    std::string error;  // the first fault, without the program's name; empty when none
    size_t errorWord = 0;  // the index of the word at fault
};

// Pure: reads the words after the program's name against the table.
ParsedCommandLine ParseCommandLine(std::span<const KnownOption> table, const std::vector<std::string>& words);

enum class MenuAction { RunMenu, ShowHelp, ShowVersion, UsageError, ExportText, ImportText };

// What the menu was asked to do.
struct MenuCommandLine {
    MenuAction action = MenuAction::RunMenu;
    std::string error;  // for UsageError
    std::string file;   // for ExportText and ImportText; "-" is a standard stream
    bool mouse = true;  // the list takes clicks and the wheel; off with --no-mouse
    bool jump = false;    // --jump: digits and lower-case letters move the bar
    bool cursor = false;  // --cursor: the terminal's cursor shown on the bar's name
    bool blanker = true;  // off with --no-blanker
    PauseRule pause = PauseRule::Never;  // --pause, --pause=failed
    // -C: the host directory the menu starts in, as typed; none: where it was started.
    std::optional<std::string> directory;
};

// Options given by default, from one place.
struct DefaultOptions {
    std::string place;  // as messages show it: the options file's path, or ZELMENU_OPTIONS
    std::vector<std::string> words;
    std::vector<int> lines;  // in a file, the line of each word
    std::string unreadable;  // why the file could not be read; empty when it was
};

// Where the options file is: $XDG_CONFIG_HOME/zelmenu/options, or under
// $HOME/.config where that is unset, empty or not absolute; empty without either.
std::string OptionsFilePath(const std::string& xdgConfigHome, const std::string& home);
// A file's words: each line one word, without the blanks around it; blank
// lines and lines that begin with # are none.
DefaultOptions OptionsFileWords(const std::string& place, const std::string& text);
// The variable's words, split at blanks, nothing expanded.
DefaultOptions OptionsVariableWords(const std::string& value);

// What the menu was asked to do, by the defaults and then the command line.
// --help or --version, the first of them, wins over the other options, and
// no default is looked at then: help is there whatever they hold. But a
// fault anywhere in the command line (an unknown option, an operand) is a
// usage error even with them. Only the options that set how the menu runs
// may be defaults.
MenuCommandLine ReadMenuCommandLine(const std::vector<std::string>& words,
                                    const std::vector<DefaultOptions>& defaults = {});

// The texts for standard output and, for a usage error, standard error.
std::string HelpText();
std::string VersionText();
std::string UsageErrorText(const std::string& error);
