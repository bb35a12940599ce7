// The mouse as the terminal sees it: the request for reports the program sends,
// and the reports (SGR form) the terminal sends back.
#pragma once

#include <string>

namespace mouse {

inline const std::string ON = "\x1b[?1000h\x1b[?1006h";
inline const std::string OFF = "\x1b[?1006l\x1b[?1000l";

// A report; columns and rows count from 1.
inline std::string Sgr(int code, int column, int row, bool press = true) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column) + ";" + std::to_string(row) +
           (press ? "M" : "m");
}
inline std::string LeftPress(int column, int row) { return Sgr(0, column, row); }
inline std::string LeftRelease(int column, int row) { return Sgr(0, column, row, false); }
inline std::string Click(int column, int row) { return LeftPress(column, row) + LeftRelease(column, row); }
inline std::string RightPress(int column, int row) { return Sgr(2, column, row); }
inline std::string RightClick(int column, int row) { return Sgr(2, column, row) + Sgr(2, column, row, false); }

}  // namespace mouse
