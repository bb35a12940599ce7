// The options a user gives by default, read from where they are kept: the
// options file and the variable ZELMENU_OPTIONS.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"

// The file at `filePath` (none when empty or when there is no such file), then
// the variable's value. A file that is there but cannot be read is a place
// that says why.
std::vector<DefaultOptions> ReadDefaultOptions(const std::string& filePath, const std::string& variable);
