// The colour-code markup: a backtick and one code character select a colour.
// Every coloured text of the program is written through PrintMarkup.
#pragma once

#include <string>

constexpr char CODE_MARK = '`';

// Carriage return and line feed: a text written through the markup ends its
// row with it (the markup's interpreter drops the line feed).
inline const std::string LineBreak = "\r\n";

// ESC "[" intensity ";" foreground ";" background "m" for a colour number
// 0..15 on a background number 0..7.
std::string MakeSgr(int foreground, int background);

// Writes the text at the cursor with its colour codes as colour changes.
void PrintMarkup(const std::string& text);
