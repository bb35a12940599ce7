// The built-in command interpreter: what COMMAND.COM does for the program, in
// the program's own process, so that drive and directory changes stay in
// force. It answers bad input with DOS's complaints on the screen and never
// fails for it; everything it does not know is a host command.
#pragma once

#include <optional>
#include <string>

#include "platform/failure.h"

// One command line, as COMMAND /C runs it. EXIT does nothing here.
void InterpretCommand(const std::string& line);
// The interactive session: the prompt (the current directory and ">") on a
// new line, a line typed with the console's line editor, run, until EXIT.
void RunInteractiveSession();
// A line for the host's command runner: what no built-in knows, or an
// outside interpreter.
void PassToHostCommands(const std::string& line);

// An entry's command run from the list, from here to the next
// ResetInterpreter: what it starts on the host gets the whole terminal, but
// for what runs from an interactive session's prompt, and the pause
// (--pause) follows it, unless the line opens an interactive session, which
// the user leaves with EXIT.
void BeginEntryCommand(const std::string& line);
// The pause after the entry's command, as it went: failed when a host
// command ended with a status other than 0 or a built-in complained.
void EndEntryCommand();
// A command that could not be started: an entry's command pauses first.
[[noreturn]] void FailToStart(FailureKind kind);

// Why the output file of the last built-in that redirected its output could not
// be written whole (created, written, cut or put in place); nothing since the
// last ResetInterpreter when every such file could. Each RunCommand starts
// afresh, so after a line that an outside interpreter ran it is nothing (that
// one cannot tell).
std::optional<FailureKind> OutputFailure();
// Forgets all of the above.
void ResetInterpreter();
// Forgets the last file typed to the screen, which a TYPE of the same file
// onto the same screen does not read again: for a new start of the system.
void ForgetTypedFile();
