// The keys that ReadKey gives as one character and the program acts on by
// name, and the scan codes of the extended keys it acts on (an extended key
// is character 0 and its scan code instead).
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view ENTER_KEY = "\r";
inline constexpr std::string_view CTRL_ENTER_KEY = "\n";
inline constexpr std::string_view ESC_KEY = "\x1b";
inline constexpr std::string_view BACKSPACE_KEY = "\b";
inline constexpr std::string_view CTRL_C_KEY = "\x03";  // a key in raw mode, not a signal
// A typed character that code page 437 lacks. No PC key: only the line editor
// takes it, to refuse it with a beep; every other read drops it.
inline constexpr std::string_view FOREIGN_CHARACTER_KEY{"\0\xff", 2};

inline constexpr uint8_t SCAN_UP = 72;
inline constexpr uint8_t SCAN_DOWN = 80;
inline constexpr uint8_t SCAN_LEFT = 75;
inline constexpr uint8_t SCAN_RIGHT = 77;
inline constexpr uint8_t SCAN_HOME = 71;
inline constexpr uint8_t SCAN_END = 79;
inline constexpr uint8_t SCAN_PGUP = 73;
inline constexpr uint8_t SCAN_PGDN = 81;
