#include "cli/options.h"

#include <array>

#include "cli/version.h"
#include "platform/dos/host_text.h"

namespace {

// Every option of the menu. A new one is a line here, a field of
// MenuCommandLine, a case in ReadMenuCommandLine, and its line in HelpText
// and in the manual page.
constexpr std::array MENU_OPTIONS = {
    KnownOption{"help", OptionArgument::None},
    KnownOption{"version", OptionArgument::None},
    KnownOption{"export", OptionArgument::Optional},
    KnownOption{"import", OptionArgument::Required},
    KnownOption{"no-mouse", OptionArgument::None},
    KnownOption{"jump", OptionArgument::None},
    KnownOption{"cursor", OptionArgument::None},
    KnownOption{"no-blanker", OptionArgument::None},
    KnownOption{"pause", OptionArgument::Optional},
};

constexpr char PAUSE_WHEN_FAILED[] = "failed";

// The options that switch one thing of the running menu on or off.
struct MenuSwitch {
    const char* name;
    bool MenuCommandLine::*field;
    bool value;
};
constexpr MenuSwitch MENU_SWITCHES[] = {
    {"no-mouse", &MenuCommandLine::mouse, false},
    {"jump", &MenuCommandLine::jump, true},
    {"cursor", &MenuCommandLine::cursor, true},
    {"no-blanker", &MenuCommandLine::blanker, false},
};

const MenuSwitch* SwitchNamed(const std::string& name) {
    for (const MenuSwitch& option : MENU_SWITCHES)
        if (name == option.name) return &option;
    return nullptr;
}

// `word` is the option as typed, for the message.
const KnownOption* FindOption(std::span<const KnownOption> table, const std::string& name, const std::string& word,
                             std::string& error) {
    std::vector<const KnownOption*> matches;
    for (const KnownOption& option : table) {
        const std::string full = option.name;
        if (full == name) return &option;
        if (full.compare(0, name.size(), name) == 0) matches.push_back(&option);
    }
    if (matches.size() == 1) return matches.front();
    if (matches.empty()) {
        error = "unrecognized option " + MessageName(word, Quotes::Always);
    } else {
        error = "option " + MessageName("--" + name, Quotes::Always) + " is ambiguous; possibilities:";
        for (const KnownOption* option : matches) error += std::string(" '--") + option->name + "'";
    }
    return nullptr;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const KnownOption> table, const std::vector<std::string>& words) {
    ParsedCommandLine parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            parsed.operands.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word[1] != '-') {
            parsed.error = "invalid option -- " + MessageName(word.substr(1, 1), Quotes::Always);
            return parsed;
        } else {
            const size_t equals = word.find('=');
            const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            const KnownOption* option = FindOption(table, name, word, parsed.error);
            if (option == nullptr) return parsed;
            GivenOption given{option->name, equals != std::string::npos, ""};
            if (given.hasArgument) given.argument = word.substr(equals + 1);
            if (given.hasArgument && option->argument == OptionArgument::None) {
                parsed.error = std::string("option '--") + option->name + "' doesn't allow an argument";
                return parsed;
            }
            if (!given.hasArgument && option->argument == OptionArgument::Required) {
                if (i + 1 == words.size()) {
                    parsed.error = std::string("option '--") + option->name + "' requires an argument";
                    return parsed;
                }
                given.hasArgument = true;
                given.argument = words[++i];
            }
            parsed.options.push_back(given);
        }
    }
    return parsed;
}

namespace {

std::string ExtraOperand(const std::string& operand) { return "extra operand " + MessageName(operand, Quotes::Always); }

// What --export or --import asks for, with the file it names.
MenuCommandLine TextCommandLine(const GivenOption& text, const std::vector<std::string>& operands) {
    const bool exporting = text.name == "export";
    std::string file = text.hasArgument ? text.argument : "-";
    size_t extra = 0;
    // An optional argument comes after "=", so the export's file may also be an operand.
    if (exporting && !text.hasArgument && !operands.empty()) file = operands[extra++];
    if (operands.size() > extra) return {MenuAction::UsageError, ExtraOperand(operands[extra]), ""};
    return {exporting ? MenuAction::ExportText : MenuAction::ImportText, "", file};
}

}  // namespace

MenuCommandLine ReadMenuCommandLine(const std::vector<std::string>& words) {
    const ParsedCommandLine parsed = ParseCommandLine(MENU_OPTIONS, words);
    if (!parsed.error.empty()) return {MenuAction::UsageError, parsed.error, ""};
    std::vector<const GivenOption*> texts;
    MenuCommandLine menu{MenuAction::RunMenu, "", ""};
    for (const GivenOption& option : parsed.options) {
        if (option.name == "help" || option.name == "version") {
            if (!parsed.operands.empty()) return {MenuAction::UsageError, ExtraOperand(parsed.operands.front()), ""};
            return {option.name == "help" ? MenuAction::ShowHelp : MenuAction::ShowVersion, "", ""};
        }
        if (const MenuSwitch* given = SwitchNamed(option.name)) {
            menu.*given->field = given->value;
            continue;
        }
        if (option.name == "pause") {
            if (option.hasArgument && option.argument != PAUSE_WHEN_FAILED)
                return {MenuAction::UsageError,
                        "invalid argument " + MessageName(option.argument, Quotes::Always) +
                            " for '--pause'; the one valid argument is '" + PAUSE_WHEN_FAILED + "'",
                        ""};
            menu.pause = option.hasArgument ? PauseRule::WhenFailed : PauseRule::Always;
            continue;
        }
        texts.push_back(&option);
    }
    if (texts.size() > 1) return {MenuAction::UsageError, "only one of '--export' and '--import' may be given", ""};
    if (texts.size() == 1) return TextCommandLine(*texts.front(), parsed.operands);
    if (!parsed.operands.empty()) return {MenuAction::UsageError, ExtraOperand(parsed.operands.front()), ""};
    return menu;
}

std::string HelpText() {
    return "Usage: menu [OPTION]...\n"
           "  or:  menu --export [FILE]\n"
           "  or:  menu --import FILE\n"
           "A full-screen program menu for the text console, in the manner of DOS: up to\n"
           "50 programs, kept in MENU.ZEL in the current directory, on an 80 x 25 colour\n"
           "screen. Without options it starts the menu on the terminal.\n"
           "\n"
           "      --no-mouse       leave the mouse to the terminal: no clicks in the list\n"
           "      --jump           a digit or a lower-case letter moves the bar (see below)\n"
           "      --cursor         show the terminal's cursor on the highlighted name, for\n"
           "                         screen readers and braille displays\n"
           "      --no-blanker     never start the screen blanker\n"
           "      --pause[=failed] after an entry's command, wait for a key (or a click)\n"
           "                         before the menu comes back; with 'failed', only\n"
           "                         when the command failed or could not start\n"
           "      --help           display this help and exit\n"
           "      --version        output version information and exit\n"
           "      --export [FILE]  write MENU.ZEL as text to FILE, or to standard output\n"
           "      --import FILE    read such text from FILE (- for standard input), check\n"
           "                         all of it, and only then write it to MENU.ZEL\n"
           "\n"
           "Keys in the list:\n"
           "  Up, Down, Left, Right   move the highlight bar\n"
           "  PgUp, PgDn              move the window by 17 entries\n"
           "  Home, End               entries 1 to 17, or 34 to 50\n"
           "  Enter                   run the highlighted entry\n"
           "  Ctrl+Enter, Ctrl+J      edit the highlighted entry\n"
           "  Esc                     leave the menu\n"
           "  H K P M I Q G O         as Up, Left, Down, Right, PgUp, PgDn, Home, End\n"
           "\n"
           "With --jump, also:\n"
           "  1 to 9                  the bar to that entry\n"
           "  two digits in a second  the bar to that entry, 10 to 50\n"
           "  a to z                  the bar to the next entry whose name begins with\n"
           "                            that letter, in either case, round from the top\n"
           "\n"
           "The mouse in the list (unless --no-mouse):\n"
           "  click                   move the highlight bar to the entry\n"
           "  double click            run the entry\n"
           "  right click             edit the entry\n"
           "  wheel                   move the bar up or down, one entry a notch\n"
           "  Shift with the mouse    select text, as the terminal does\n"
           "\n"
           "Files, in the current directory:\n"
           "  MENU.ZEL       the menu; written with five ready-made entries when missing\n"
           "  ZELMENU1.ANS   the background picture, when there is one\n"
           "  CD.DAT         the start directory, written at every start\n"
           "\n"
           "Exit status:\n"
           "  0      left with Esc\n"
           "  1      a fatal error, or standard input and output are not a terminal;\n"
           "         --export or --import failed, or --import refused the text\n"
           "  2      a wrong option or argument\n"
           "  128+n  ended by signal n\n"
           "\n"
           "Full documentation: man menu\n";
}

std::string VersionText() {
    return std::string("menu (ZEL-MENU) ") + MENU_VERSION + "\n" + "Copyright (C) " + MENU_COPYRIGHT + "\n" +
           "License " + MENU_LICENSE + ": <" + MENU_LICENSE_URL + ">\n" +
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string UsageErrorText(const std::string& error) {
    return "menu: " + error + "\nTry 'menu --help' for more information.\n";
}
