// The bytes of the escape sequences the renderer and the hand-over send:
// cursor moves, colours, erases and modes. Pure: strings in, strings out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view CSI = "\x1b[";
inline constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
inline constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";
inline constexpr std::string_view AUTOWRAP_OFF = "\x1b[?7l";
inline constexpr std::string_view AUTOWRAP_ON = "\x1b[?7h";
inline constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
inline constexpr std::string_view SYNC_END = "\x1b[?2026l";
inline constexpr std::string_view DEFAULT_COLOURS = "\x1b[0m";
inline constexpr std::string_view ERASE_DISPLAY = "\x1b[2J";
inline constexpr std::string_view WHOLE_SCREEN_SCROLLS = "\x1b[r";  // homes the cursor
// Button presses and releases (and the wheel), in the SGR encoding where the
// terminal has it; the decoder reads the older encodings too.
inline constexpr std::string_view MOUSE_REPORTS_ON = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view MOUSE_REPORTS_OFF = "\x1b[?1006l\x1b[?1000l";

// CUP with both numbers written.
std::string CursorTo(int row, int column);
// CUP with the numbers that are 1 left out where the terminal allows it.
std::string ShortCursorTo(int row, int column);
// CHA, and CUF / CUB / CUU / CUD by `count` (a count of 1 left out).
std::string ColumnTo(int column);
std::string Forward(int count);
std::string Back(int count);
std::string Up(int count);
std::string Down(int count);
// ECH: `count` cells from the cursor blanked in the pen's background; the cursor stays.
std::string EraseCharacters(int count);
// DECSTBM: rows top..bottom scroll; homes the cursor.
std::string ScrollRegion(int top, int bottom);

// SGR with these parameters, in this order.
std::string Sgr(const std::vector<std::string>& parameters);
// The SGR parameter of a PC colour 0..15 (the background takes 0..7): the
// palette's number, or the exact VGA colour as 24-bit colour.
std::string ColourParameter(int pc, bool foreground, bool trueColor);
