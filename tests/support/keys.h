// Keys as a terminal sends them, named, for the scripted keyboard.
#pragma once

#include <string>

namespace keys {
inline const std::string Up = "\x1b[A", Down = "\x1b[B", Right = "\x1b[C", Left = "\x1b[D";
inline const std::string Home = "\x1b[H", End = "\x1b[F", PgUp = "\x1b[5~", PgDn = "\x1b[6~";
inline const std::string Enter = "\r", CtrlEnter = "\n", Esc = "\x1b", Tab = "\t", CtrlA = "\x01";
// Backspace as most terminals send it, and as Ctrl+H (and some terminals) do.
inline const std::string Backspace = "\x7f", CtrlH = "\b";
}  // namespace keys

// What ReadKey gives for a key without a character of its own: character 0
// and the scan code. Short, for the tables of cases that are full of them.
inline std::string X(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
