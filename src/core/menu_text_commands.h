// menu --export and menu --import: the MENU.ZEL of the current directory as
// text and back, on the standard streams, without the terminal.
#pragma once

#include <string>

// Writes the menu's text to `file`, "-" for standard output. Returns the exit
// status; a missing MENU.ZEL is an error, and no file is made.
int ExportMenu(const std::string& file);
// Reads text from `file`, "-" for standard input, and writes records 1 to 50
// of MENU.ZEL only when all of it is good. Returns the exit status.
int ImportMenu(const std::string& file);
