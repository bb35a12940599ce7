#pragma once

#include <string>

// The edited input line, echoed at the cursor; a line end after it.
std::string ReadLine(const std::string& prompt);
