#pragma once

#include <string>

// Whether the field a line is typed for keeps the whole of this line.
using LineFits = bool (*)(const std::string& line);

// The edited input line, echoed at the cursor; a line end after it. A key
// that would make the line longer than 255 characters, or than `fits` lets
// it be, and a character that code page 437 lacks, beep and change nothing.
std::string ReadLine(const std::string& prompt, LineFits fits = nullptr);
