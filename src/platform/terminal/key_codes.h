// The keys that ReadKey gives as one character and the program acts on by
// name (an extended key is character 0 and its scan code instead).
#pragma once

#include <string_view>

inline constexpr std::string_view ENTER_KEY = "\r";
inline constexpr std::string_view CTRL_ENTER_KEY = "\n";
inline constexpr std::string_view ESC_KEY = "\x1b";
inline constexpr std::string_view BACKSPACE_KEY = "\b";
