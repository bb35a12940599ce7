// Names in messages, quoted as coreutils quotes them (the shell-escape style
// of ls): a name the shell would read as it stands stays bare; any other goes
// in single quotes, and each byte a terminal would act on, or that is no
// character, stands outside them as $'\ooo' ($'\n' and its kin for the usual
// controls). So no name re-programs the terminal or hides what it holds, and
// pasted into a shell the quoted name names the file again.
#pragma once

#include <string>
#include <string_view>

// What the bytes from 128 up are where the message is shown.
enum class HighBytes {
    Escaped,    // no character set is known: each is escaped
    Utf8,       // strict UTF-8 characters stand, C1 controls and broken bytes are escaped
    Printable,  // code page 437 on the screen: each is a character of its own
};

enum class Quotes {
    WhenNeeded,       // "NAME: reason"
    Always,           // a name within a sentence: "extra operand 'NAME'"
    WhenUnprintable,  // on the DOS screen, where the shell's characters mean nothing
};

std::string ShellQuoted(std::string_view name, HighBytes high, Quotes quotes = Quotes::WhenNeeded);

// A name as a message on standard error shows it: quoted, the bytes from 128
// up as the user's locale takes them.
std::string MessageName(std::string_view name, Quotes quotes = Quotes::WhenNeeded);
