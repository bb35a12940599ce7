#include "render/markup.h"

#include "platform/terminal/pc_colours.h"
#include "render/ansi_write.h"

std::string MakeSgr(int foreground, int background) {
    int intensity = (foreground >> 3) & 1;
    return "\x1b[" + std::to_string(intensity) + ";" + std::to_string(30 + AnsiFromPc(foreground & 7)) + ";" +
           std::to_string(40 + AnsiFromPc(background & 7)) + "m";
}

namespace {

// The colour number (0..15) that a code character selects; 7 for any character
// outside the table.
int CodeColor(char codeCharacter) {
    if (codeCharacter >= '1' && codeCharacter <= '9') return codeCharacter - '0';
    switch (codeCharacter) {
    case '0': return 10;
    case '!': return 11;
    case '@': return 12;
    case '#': return 13;
    case '$': return 14;
    case '%': return 15;
    default: return 7;
    }
}

// The text with every colour code replaced by its sequence and a dangling
// backtick at the end dropped.
std::string ExpandMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2 * 8);
    size_t i = 0;
    // Pairs are taken from the left: a backtick used as a code character is
    // consumed with its pair and starts no code of its own.
    while (i < text.size()) {
        if (text[i] == CODE_MARK && i + 1 < text.size()) {
            out += MakeSgr(CodeColor(text[i + 1]), 0);
            i += 2;
        } else {
            out += text[i];
            ++i;
        }
    }
    // A backtick left at the end has no partner and is dropped, except when it
    // is the whole text: then it is shown as itself.
    if (!out.empty() && out.back() == CODE_MARK && text.size() != 1) out.pop_back();
    return out;
}

}  // namespace

void PrintMarkup(const std::string& text) { AnsiWrite(ExpandMarkup(text)); }
