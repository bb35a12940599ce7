/*
 * Turns the words of the command line, of an options file and of the ZELMENU_OPTIONS variable into
 * one MenuCommandLine, and builds the help, version and usage texts. ParseCommandLine only splits
 * words into options and operands by a table of known forms; MENU_OPTIONS then gives what each
 * option sets. ReadMenuCommandLine joins the two: help and version are answered first, then the
 * defaults are applied in the order given, then the command line over them. Faults travel as
 * strings, where an empty one means no fault, and end as a MenuCommandLine whose action is
 * UsageError.
 */
#include "cli/options.h"

#include <array>

#include "cli/version.h"
#include "platform/dos/quoted_names.h"

namespace {

// The parser stops at the first fault: false.
bool Fault(ParsedCommandLine& parsed, const std::string& error, size_t word) {
    // The word kept is the index of the option itself, even when its argument is the next word;
    // ApplyDefaults compares these indexes to find the earliest fault. Returning false lets a
    // reader hand the result straight to its caller.
    parsed.error = error;
    parsed.errorWord = word;
    return false;
}

// `word` is the option as typed, for the message.
const KnownOption* FindOption(std::span<const KnownOption> table, const std::string& name, const std::string& word,
                             std::string& error) {
    // Options whose names begin with the given one. A unique beginning is enough: "--ver" finds
    // version, while "--no-" fits no-mouse, no-jump and others and is refused as ambiguous.
    std::vector<const KnownOption*> matches;
    for (const KnownOption& option : table) {
        const std::string full = option.name;
        // An exact name wins at once, so an option whose name also begins a longer one can still
        // be given.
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

// '\0' in the table means that the option has no letter. Without the test for it, a zero byte in a
// word would match the first option that has none.
const KnownOption* FindLetter(std::span<const KnownOption> table, char letter) {
    for (const KnownOption& option : table) {
        if (option.letter != '\0' && option.letter == letter) return &option;
    }
    return nullptr;
}

// "--name", "--name=VALUE", or "--name VALUE" where a value is required.
bool ReadLongOption(std::span<const KnownOption> table, const std::vector<std::string>& words, size_t& i,
                    ParsedCommandLine& parsed) {
    const std::string& word = words[i];
    const size_t at = i;
    const size_t equals = word.find('=');
    // Only the first '=' divides the word: in "--export=a=b" it is at 8, so the name is the 6
    // characters from 2, "export", and the argument is "a=b".
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    std::string error;
    const KnownOption* option = FindOption(table, name, word, error);
    if (option == nullptr) return Fault(parsed, error, at);
    // The name stored is the table's full one, not the abbreviation typed, because Known looks
    // options up by it later.
    GivenOption given{option->name, equals != std::string::npos, "", at};
    // "--export=" counts as having an argument, an empty one, which differs from "--export"
    // without any.
    if (given.hasArgument) given.argument = word.substr(equals + 1);
    if (given.hasArgument && option->argument == OptionArgument::None)
        return Fault(parsed, std::string("option '--") + option->name + "' doesn't allow an argument", at);
    // Only a required argument may come from the next word, and then whatever that word looks
    // like, so "--import -" works. An optional one must follow "=": in "--export FILE" the file
    // stays an operand, which TextCommandLine picks up.
    if (!given.hasArgument && option->argument == OptionArgument::Required) {
        if (i + 1 == words.size())
            return Fault(parsed, std::string("option '--") + option->name + "' requires an argument", at);
        given.hasArgument = true;
        // The index belongs to ParseCommandLine's loop; moving it here keeps the argument from
        // being read again as an operand or an option.
        given.argument = words[++i];
    }
    parsed.options.push_back(given);
    return true;
}

std::string Letter(char letter) { return MessageName(std::string(1, letter), Quotes::Always); }

// "-hC DIR": each letter an option; one that takes an argument takes the rest
// of the word, or the next word where it must have one.
bool ReadLetters(std::span<const KnownOption> table, const std::vector<std::string>& words, size_t& i,
                 ParsedCommandLine& parsed) {
    const std::string& word = words[i];
    const size_t at = i;
    // With "-hC DIR", h takes no argument, so the loop goes on to C; nothing follows C in the
    // word, so it takes DIR from the next one. With "-CDIR" the argument is the rest, "DIR", and
    // with "-Ch" it is "h", not the help option.
    for (size_t letter = 1; letter < word.size(); ++letter) {
        const KnownOption* option = FindLetter(table, word[letter]);
        if (option == nullptr) return Fault(parsed, "invalid option -- " + Letter(word[letter]), at);
        GivenOption given{option->name, false, "", at};
        const std::string rest = word.substr(letter + 1);
        if (option->argument != OptionArgument::None && !rest.empty()) {
            given.hasArgument = true;
            given.argument = rest;
        } else if (option->argument == OptionArgument::Required) {
            if (i + 1 == words.size())
                return Fault(parsed, "option requires an argument -- " + Letter(word[letter]), at);
            given.hasArgument = true;
            given.argument = words[++i];
        }
        parsed.options.push_back(given);
        // The argument used up the rest of the word or came after its last letter, so no letters
        // are left to read.
        if (given.hasArgument) break;
    }
    return true;
}

}  // namespace

// Options and operands may be mixed in any order. On a fault the result still holds what was read
// before it, and ApplyDefaults relies on that to look for an earlier fault among those options and
// operands.
ParsedCommandLine ParseCommandLine(std::span<const KnownOption> table, const std::vector<std::string>& words) {
    ParsedCommandLine parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An empty word and a lone "-" are operands, as is everything after the first "--", a
        // second "--" included.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            parsed.operands.push_back(word);
            // Runs parallel to operands: entry n is the index in words of operand n.
            parsed.operandWords.push_back(i);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (!(word[1] == '-' ? ReadLongOption(table, words, i, parsed) : ReadLetters(table, words, i, parsed))) {
            return parsed;
        }
    }
    return parsed;
}

namespace {

// How an option changes what the menu was asked to do: a fault with its
// argument, or none. The options are applied in the order given, the defaults
// first, so a later one overrides an earlier one by this alone.
using ApplyOption = std::string (*)(MenuCommandLine& read, const GivenOption& option);

// An option that switches one thing of the running menu on or off.
template <bool MenuCommandLine::*field, bool value>
std::string Switch(MenuCommandLine& read, const GivenOption&) {
    // The member and the value are template arguments, so each use in the table is a plain
    // function that fits ApplyOption and needs no data of its own.
    read.*field = value;
    return "";
}

constexpr char PAUSE_WHEN_FAILED[] = "failed";

std::string Pause(MenuCommandLine& read, const GivenOption& option) {
    // The argument must match in full, without abbreviations. "--pause=" is refused too, since its
    // empty argument still counts as given.
    if (option.hasArgument && option.argument != PAUSE_WHEN_FAILED)
        return "invalid argument " + MessageName(option.argument, Quotes::Always) +
               " for '--pause'; the one valid argument is '" + PAUSE_WHEN_FAILED + "'";
    read.pause = option.hasArgument ? PauseRule::WhenFailed : PauseRule::Always;
    return "";
}

std::string NoPause(MenuCommandLine& read, const GivenOption&) {
    read.pause = PauseRule::Never;
    return "";
}

std::string Directory(MenuCommandLine& read, const GivenOption& option) {
    // Taken as typed, with no look at whether the folder exists. A later one replaces it and is
    // not joined to it.
    read.directory = option.argument;
    return "";
}

struct MenuOption {
    // The part the parser needs; OptionForms copies it out of every entry.
    KnownOption form;
    // None for what the menu does instead of running (help, version, the text
    // forms): those are read on their own, and only on the command line.
    ApplyOption apply;
};

// Every option of the menu. A new one is a line here (with what it sets), a
// field of MenuCommandLine, and its line in HelpText and in the manual page.
// A setting that a default may turn on has its opposite here too, so that the
// command line can turn it off again.
constexpr std::array MENU_OPTIONS = {
    MenuOption{{"help", OptionArgument::None, 'h'}, nullptr},
    MenuOption{{"version", OptionArgument::None}, nullptr},
    MenuOption{{"export", OptionArgument::Optional}, nullptr},
    MenuOption{{"import", OptionArgument::Required}, nullptr},
    MenuOption{{"directory", OptionArgument::Required, 'C'}, Directory},
    MenuOption{{"no-mouse", OptionArgument::None}, Switch<&MenuCommandLine::mouse, false>},
    MenuOption{{"mouse", OptionArgument::None}, Switch<&MenuCommandLine::mouse, true>},
    MenuOption{{"jump", OptionArgument::None}, Switch<&MenuCommandLine::jump, true>},
    MenuOption{{"no-jump", OptionArgument::None}, Switch<&MenuCommandLine::jump, false>},
    MenuOption{{"cursor", OptionArgument::None}, Switch<&MenuCommandLine::cursor, true>},
    MenuOption{{"no-cursor", OptionArgument::None}, Switch<&MenuCommandLine::cursor, false>},
    MenuOption{{"no-blanker", OptionArgument::None}, Switch<&MenuCommandLine::blanker, false>},
    MenuOption{{"blanker", OptionArgument::None}, Switch<&MenuCommandLine::blanker, true>},
    MenuOption{{"pause", OptionArgument::Optional}, Pause},
    MenuOption{{"no-pause", OptionArgument::None}, NoPause},
};

// The parser wants KnownOption values side by side, so they are copied out of the larger entries.
// The vector is built at the first call and lives until the program ends, so spans and pointers
// into it stay valid. It keeps the table's order, which is also the order of the possibilities in
// an "ambiguous" message.
const std::vector<KnownOption>& OptionForms() {
    static const std::vector<KnownOption> forms = [] {
        std::vector<KnownOption> all;
        for (const MenuOption& option : MENU_OPTIONS) all.push_back(option.form);
        return all;
    }();
    return forms;
}

// Every option the parser gives back is one of the table's.
const MenuOption& Known(const std::string& name) {
    for (const MenuOption& option : MENU_OPTIONS) {
        if (name == option.form.name) return option;
    }
    // Only there so that every path returns a reference; names from ParseCommandLine with
    // OptionForms are found in the loop.
    return MENU_OPTIONS.front();
}

// Starts from a fresh MenuCommandLine, so a refusal or a request for help carries none of the
// settings read so far.
MenuCommandLine Asked(MenuAction action, const std::string& error = "") {
    MenuCommandLine read;
    read.action = action;
    read.error = error;
    return read;
}

MenuCommandLine Refused(const std::string& error) { return Asked(MenuAction::UsageError, error); }

// "FILE:LINE: " for a word of the options file, "ZELMENU_OPTIONS: " for one of the variable.
std::string Where(const DefaultOptions& place, size_t word) {
    // An options file gives a line number for each word. The variable leaves lines empty, so its
    // words always fall through to the plain name.
    if (word < place.lines.size()) return place.place + ":" + std::to_string(place.lines[word]) + ": ";
    return place.place + ": ";
}

// Applies one place's options; the first fault in the order of its words, or none.
std::string ApplyDefaults(const DefaultOptions& place, MenuCommandLine& read) {
    // A place that could not be read is a fault of its own, reported without a line number and
    // before any word is looked at.
    if (!place.unreadable.empty()) return place.place + ": " + place.unreadable;
    const ParsedCommandLine parsed = ParseCommandLine(OptionForms(), place.words);
    // Starts one past the last word, so the first fault noted is always taken. After that only a
    // fault at a smaller index replaces it. With the words "foo" and "--bad", the parser's fault
    // is at 1 but the operand is at 0, so the message is about "foo".
    size_t faultWord = place.words.size();
    std::string fault;
    const auto note = [&](size_t word, const std::string& text) {
        if (word >= faultWord) return;
        faultWord = word;
        fault = text;
    };
    if (!parsed.error.empty()) note(parsed.errorWord, parsed.error);
    if (!parsed.operands.empty())
        note(parsed.operandWords.front(), MessageName(parsed.operands.front(), Quotes::Always) + " is not an option");
    // The options come in word order, so the first that fails is the earliest of its kind and the
    // loop can stop. Those before it have already changed read, which does no harm because the
    // caller drops read when a fault comes back.
    for (const GivenOption& option : parsed.options) {
        const MenuOption& known = Known(option.name);
        const std::string wrong = known.apply == nullptr
                                      ? "option '--" + option.name + "' may only be given on the command line"
                                      : known.apply(read, option);
        if (!wrong.empty()) {
            note(option.word, wrong);
            break;
        }
    }
    // The place is added only here, once it is settled which word is at fault.
    return fault.empty() ? "" : Where(place, faultWord) + fault;
}

std::string ExtraOperand(const std::string& operand) { return "extra operand " + MessageName(operand, Quotes::Always); }

// What --export or --import asks for, with the file it names.
MenuCommandLine TextCommandLine(MenuCommandLine read, const GivenOption& text, const std::vector<std::string>& operands) {
    // The settings already in read, such as the directory, are kept; only the action and the file
    // are added.
    const bool exporting = text.name == "export";
    std::string file = text.hasArgument ? text.argument : "-";
    size_t extra = 0;
    // An optional argument comes after "=", so the export's file may also be an operand.
    if (exporting && !text.hasArgument && !operands.empty()) file = operands[extra++];
    // extra is the number of operands used as the file, 0 or 1. "--export a b" takes "a" and
    // refuses "b"; "--export=a b" takes none and also refuses "b".
    if (operands.size() > extra) return Refused(ExtraOperand(operands[extra]));
    read.action = exporting ? MenuAction::ExportText : MenuAction::ImportText;
    read.file = file;
    return read;
}

// A fixed set that no locale changes. With '\r' in it, lines that end in CR LF read like those
// that end in LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string OptionsFilePath(const std::string& xdgConfigHome, const std::string& home) {
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG base directories say.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return xdgConfigHome + "/zelmenu/options";
    if (!home.empty()) return home + "/.config/zelmenu/options";
    // An empty path means that neither variable gives a place for the file.
    return "";
}

// A whole line is one word, with blanks trimmed at its ends but kept inside, so "--directory=/my
// dir" needs no quotes. For the same reason "--directory /x" on one line is not recognized: the
// name would be "directory /x".
DefaultOptions OptionsFileWords(const std::string& place, const std::string& text) {
    DefaultOptions file{place, {}, {}, ""};
    size_t start = 0;
    for (int line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        size_t first = start, last = end;
        while (first < last && IsBlank(text[first])) ++first;
        while (last > first && IsBlank(text[last - 1])) --last;
        if (first < last && text[first] != '#') {
            file.words.push_back(text.substr(first, last - first));
            file.lines.push_back(line);
        }
        // Steps over the newline. When the last line has none, end is the size of the text, so
        // start goes past it and the loop ends.
        start = end + 1;
    }
    return file;
}

// Words are split at every blank and quotes mean nothing here, so an argument with a blank in it
// cannot be given this way; the options file can hold one.
DefaultOptions OptionsVariableWords(const std::string& value) {
    DefaultOptions variable{"ZELMENU_OPTIONS", {}, {}, ""};
    std::string word;
    // The blank added at the end closes the last word. Several blanks in a row give no empty
    // words, since only a word with something in it is stored.
    for (char c : value + ' ') {
        if (!IsBlank(c)) {
            word += c;
        } else if (!word.empty()) {
            variable.words.push_back(word);
            word.clear();
        }
    }
    return variable;
}

MenuCommandLine ReadMenuCommandLine(const std::vector<std::string>& words, const std::vector<DefaultOptions>& defaults) {
    const ParsedCommandLine parsed = ParseCommandLine(OptionForms(), words);
    // A fault in the words themselves comes before everything else, so even --help is refused when
    // another option is wrong.
    if (!parsed.error.empty()) return Refused(parsed.error);
    // Answered before the defaults are applied, so a bad options file cannot keep anyone from the
    // help. When both are given, the first decides.
    for (const GivenOption& option : parsed.options) {
        if (option.name != "help" && option.name != "version") continue;
        if (!parsed.operands.empty()) return Refused(ExtraOperand(parsed.operands.front()));
        return Asked(option.name == "help" ? MenuAction::ShowHelp : MenuAction::ShowVersion);
    }
    MenuCommandLine read;
    // All places write into the same read, so a later place overrides an earlier one, and the
    // command line below overrides them all.
    for (const DefaultOptions& place : defaults) {
        const std::string fault = ApplyDefaults(place, read);
        if (!fault.empty()) return Refused(fault);
    }
    // Pointers into parsed.options, which stays unchanged until the function returns. Export and
    // import are put aside so that settings typed after them still count, as in "--export -C DIR".
    std::vector<const GivenOption*> texts;
    for (const GivenOption& option : parsed.options) {
        const MenuOption& known = Known(option.name);
        if (known.apply == nullptr) {
            texts.push_back(&option);
            continue;
        }
        const std::string fault = known.apply(read, option);
        if (!fault.empty()) return Refused(fault);
    }
    // The count is of uses, not of different options, so "--export" given twice is refused as
    // well.
    if (texts.size() > 1) return Refused("only one of '--export' and '--import' may be given");
    if (texts.size() == 1) return TextCommandLine(read, *texts.front(), parsed.operands);
    // Outside export and import the menu takes no operands; the first one is named in the message.
    if (!parsed.operands.empty()) return Refused(ExtraOperand(parsed.operands.front()));
    return read;
}

// Fixed text, not built from MENU_OPTIONS: names, key counts, entry ranges and exit statuses in it
// must be changed by hand along with the code they describe. The pieces are one literal, so each
// line needs its own "\n".
std::string HelpText() {
    return "Usage: menu [OPTION]...\n"
           "  or:  menu [OPTION]... --export [FILE]\n"
           "  or:  menu [OPTION]... --import FILE\n"
           "A full-screen program menu for the text console, in the manner of DOS: up to\n"
           "50 programs, kept in MENU.ZEL in the current directory, on an 80 x 25 colour\n"
           "screen. Without options it starts the menu on the terminal.\n"
           "\n"
           "  -C, --directory=DIR  start as if started in DIR: its MENU.ZEL, CD.DAT and\n"
           "                         picture, and FILE of --export and --import there\n"
           "      --no-mouse       leave the mouse to the terminal: no clicks in the list\n"
           "      --jump           a digit or a lower-case letter moves the bar (see below)\n"
           "      --cursor         show the terminal's cursor on the highlighted name, for\n"
           "                         screen readers and braille displays\n"
           "      --no-blanker     never start the screen blanker\n"
           "      --pause[=failed] after an entry's command, wait for a key (or a click)\n"
           "                         before the menu comes back; with 'failed', only\n"
           "                         when the command failed or could not start\n"
           "      --mouse, --no-jump, --no-cursor, --blanker, --no-pause\n"
           "                       the opposites, as without those: to undo a default\n"
           "  -h, --help           display this help and exit\n"
           "      --version        output version information and exit\n"
           "      --export [FILE]  write MENU.ZEL as text to FILE, or to standard output\n"
           "      --import FILE    read such text from FILE (- for standard input), check\n"
           "                         all of it, and only then write it to MENU.ZEL\n"
           "\n"
           "Default options come first: each line of $XDG_CONFIG_HOME/zelmenu/options\n"
           "(~/.config/zelmenu/options) one option, # starting a comment line; then the\n"
           "words of the variable ZELMENU_OPTIONS. A later option wins over an earlier one.\n"
           "--help, --version, --export and --import are for the command line only.\n"
           "\n"
           "Keys in the list:\n"
           "  Up, Down, Left, Right   move the highlight bar\n"
           "  PgUp, PgDn              move the window by 17 entries\n"
           "  Home, End               entries 1 to 17, or 34 to 50\n"
           "  Enter                   run the highlighted entry\n"
           "  Ctrl+J, Ctrl+Enter      edit the highlighted entry\n"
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
           "Files, in the current directory (or DIR):\n"
           "  MENU.ZEL       the menu; written with five ready-made entries when missing\n"
           "  ZELMENU1.ANS   the background picture, when there is one\n"
           "  CD.DAT         the start directory, written at every start\n"
           "\n"
           "Exit status:\n"
           "  0      left with Esc\n"
           "  1      a fatal error, or standard input and output are not a terminal;\n"
           "         --export or --import failed, or --import refused the text;\n"
           "         DIR of --directory cannot be entered\n"
           "  2      a wrong option or argument, on the command line or by default\n"
           "  128+n  ended by signal n\n"
           "\n"
           "Full documentation: man menu (before it is installed: man -l build/menu.1)\n";
}

std::string VersionText() {
    // The std::string in front makes each + after it join strings, as two plain literals cannot be
    // added. Neighbouring literals without a + are joined by the compiler.
    return std::string("menu (ZEL-MENU) ") + MENU_VERSION + "\n" + "Copyright (C) " + MENU_COPYRIGHT + "\n" +
           "License " + MENU_LICENSE + ": <" + MENU_LICENSE_URL + ">\n" +
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Expects the bare message, without the program's name or a newline at its end; both are added
// here.
std::string UsageErrorText(const std::string& error) {
    return "menu: " + error + "\nTry 'menu --help' for more information.\n";
}
