// Measuring, fitting and stripping marked-up text. These count every backtick
// as the start of a code, which is simpler than the markup itself and differs
// from it where backticks follow one another.
#pragma once

#include <string>

// Two for every backtick anywhere in the text.
int CodeCharCount(const std::string& text);
// Exactly `width` characters: cut, or padded with blanks.
std::string FitToWidth(const std::string& text, int width);
// Every backtick and the character after it removed; the text gets one blank
// at its end first, as the partner of a backtick in the last position.
std::string StripCodes(const std::string& text);
