// What the terminal must show for a cell of the screen model, written apart
// from the renderer: the characters of code page 437, the ASCII stand-in and
// the VGA colours.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>

#include "platform/terminal/screen_model.h"

// Code page 437 as Unicode; the blanks 0, 32 and 255 as a space.
char32_t ExpectedUnicode(uint8_t code);
// The ASCII stand-in as documented for terminals without UTF-8.
char ExpectedAscii(uint8_t code);
// The VGA colour of PC colour n as 0xRRGGBB.
uint32_t ExpectedVga(int pc);

// Empty when the terminal cell shows the model cell; otherwise what differs.
std::string CompareCell(const VTermScreenCell& shown, const Cell& model, bool utf8, bool trueColor);
