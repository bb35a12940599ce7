// The signals: every way out puts the terminal back; a stop gives it back for
// the while; a resize or a continue asks for a repaint.
#pragma once

// SIGTERM, SIGHUP, SIGINT, SIGQUIT end the program with status 128 + n, the
// cursor at column 1 below the screen (while a host command runs, the signal
// is passed on to the command first, which gets up to two seconds to end); SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT put the terminal back as well as they can and then take their
// former action; SIGTSTP gives the terminal back and stops, SIGCONT takes it
// again and asks for a repaint, SIGWINCH asks for a repaint.
void InstallSignalHandlers();

// While a host command runs the program ignores SIGINT and SIGQUIT, as
// system() does: they are the command's to act on.
void IgnoreInterrupts();
void RestoreInterrupts();
// In a forked child before exec: every signal the program handles or ignores
// back to its default action, none blocked.
void ResetSignalsForChild();
