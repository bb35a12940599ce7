/*
 * Takes a command line apart in stages: blanks around it go, a bare drive such as "A:" is
 * recognised, then the command word is split off and classed. Only a built-in's rest goes on to
 * have its redirections taken out before the argument is read; a host command leaves earlier with
 * its line untouched. No state is kept between calls, and command words are compared in upper
 * case.
 */
#include "platform/dos/command_parsing.h"

#include <string_view>

#include "platform/dos/drives.h"

namespace {

const std::string COMMAND_COM = "COMMAND.COM";

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && Blank(text[from])) ++from;
    while (to > from && Blank(text[to - 1])) --to;
    return std::string(text.substr(from, to - from));
}

// A path may stand between double quotes, as it must on the host when it holds blanks.
std::string Unquoted(const std::string& text) {
    // A lone quote is both the first and the last character; the size test leaves it as it stands
    // and keeps size - 2 from wrapping below zero.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The rest of the line without its redirections, and the last of them.
struct Split {
    std::string arguments;
    Redirection redirection;
};

// Each turn overwrites the redirection, so the last one wins, while the text around the targets is
// gathered as arguments: " a.txt >x >>y" gives the arguments "a.txt", the target "y" and append
// set.
Split SplitRedirection(const std::string& rest) {
    Split result;
    size_t at = 0;
    while (at < rest.size()) {
        const size_t mark = rest.find('>', at);
        if (mark == std::string::npos) {
            result.arguments += rest.substr(at);
            break;
        }
        result.arguments += rest.substr(at, mark - at);
        size_t name = mark + 1;
        result.redirection.append = name < rest.size() && rest[name] == '>';
        if (result.redirection.append) ++name;
        while (name < rest.size() && Blank(rest[name])) ++name;
        size_t end = name;
        while (end < rest.size() && !Blank(rest[end]) && rest[end] != '>') ++end;
        result.redirection.target = rest.substr(name, end - name);
        result.redirection.missingTarget = result.redirection.target.empty();
        at = end;
    }
    result.arguments = Trim(result.arguments);
    return result;
}

// The command word ends at a blank or a redirection; CD and CHDIR also end
// where a path begins, so "CD.." and "CD\" work as on DOS.
struct CommandWord {
    std::string upper;
    std::string rest;
};

CommandWord SplitWord(const std::string& text) {
    size_t end = 0;
    while (end < text.size() && !Blank(text[end]) && text[end] != '>') ++end;
    CommandWord word{UpperCase(text.substr(0, end)), text.substr(end)};
    for (const std::string& cd : {std::string("CHDIR"), std::string("CD")}) {
        const std::string& upper = word.upper;
        if (upper.size() > cd.size() && upper.compare(0, cd.size(), cd) == 0 &&
            (upper[cd.size()] == '.' || upper[cd.size()] == '\\' || upper[cd.size()] == '/')) {
            // Cut from the text as typed, so the path keeps its letter case: "cd..\Games" leaves
            // the word "CD" and the rest "..\Games".
            word.rest = text.substr(cd.size());
            word.upper = cd;
            break;
        }
    }
    return word;
}

CommandKind KindOf(const std::string& word) {
    if (word == "CD" || word == "CHDIR") return CommandKind::Cd;
    if (word == "TYPE") return CommandKind::Type;
    if (word == "CLS") return CommandKind::Cls;
    if (word == "EXIT") return CommandKind::Exit;
    if (word == "COMMAND" || NamesCommandCom(word)) return CommandKind::Session;
    return CommandKind::HostCommand;
}

// The text must not be empty, as its first and last characters are read. A blank counts only at
// the ends, so "C:\MY DIR" goes without quotes.
bool NeedsQuotes(const std::string& text) {
    return text.find_first_of(",\r\n") != std::string::npos || Blank(text.front()) || Blank(text.back());
}

}  // namespace

ParsedCommand ParseCommand(const std::string& line) {
    ParsedCommand parsed;
    const std::string text = Trim(line);
    if (text.empty()) return parsed;
    if (IsDriveOnly(text)) return ParsedCommand{CommandKind::DriveChange, text, {}};
    const CommandWord word = SplitWord(text);
    parsed.kind = KindOf(word.upper);
    if (parsed.kind == CommandKind::HostCommand) {
        // The untrimmed line with any '>' still in it, since the host's shell does its own
        // redirecting.
        parsed.argument = line;
        return parsed;
    }
    const Split split = SplitRedirection(word.rest);
    parsed.redirection = split.redirection;
    if (parsed.kind == CommandKind::Cd || parsed.kind == CommandKind::Type) {
        parsed.argument = Unquoted(split.arguments);
    } else if (parsed.kind == CommandKind::Session && UpperCase(split.arguments.substr(0, 2)) == "/C") {
        parsed.kind = CommandKind::OneCommand;
        // The redirection has already left the arguments: "COMMAND /C TYPE a >b" hands on "TYPE
        // a", and the target "b" stays with the COMMAND line itself.
        parsed.argument = Trim(split.arguments.substr(2));
    }
    return parsed;
}

bool IsDriveOnly(const std::string& text) {
    return text.size() == 2 && HasDriveLetter(text);
}

bool NamesCommandCom(const std::string& path) {
    const std::string upper = UpperCase(path);
    if (upper.size() < COMMAND_COM.size()) return false;
    const size_t name = upper.size() - COMMAND_COM.size();
    if (upper.compare(name, COMMAND_COM.size(), COMMAND_COM) != 0) return false;
    // The name must start the text or follow a separator: in "C:\DOS\COMMAND.COM" it starts at 7,
    // behind a backslash, while "MYCOMMAND.COM" is refused.
    return name == 0 || upper[name - 1] == '\\' || upper[name - 1] == '/' || upper[name - 1] == ':';
}

std::string CdQuoted(const std::string& directory) {
    return NeedsQuotes(directory) ? "\"" + directory + "\"" : directory;
}
