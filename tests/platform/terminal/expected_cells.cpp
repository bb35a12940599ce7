/*
 * Checks a cell of the emulated terminal against a cell of the screen model and puts each
 * difference it finds into words. CompareCell does the checking; the character tables and the VGA
 * colours here give it the values to expect, while the indexed colours go through AnsiIndexOfPc.
 * The ASCII table is built on its first use and shared by later calls. An empty result means the
 * two cells agree.
 */
#include "expected_cells.h"

#include <map>
#include <sstream>
#include <vector>

#include "support/terminal_view.h"

namespace {

// Codes 0..31, then 127..255 (ASCII 32..126 is itself), one picture each.
const std::u32string LOW_PICTURES = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
// Indexed by code - 127, so the order must not change: the house is 127 and each row after it
// holds sixteen codes, from 128 on. Code 130 is index 3, the é.
const std::u32string HIGH_PICTURES =
    U"⌂"
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";

// The ASCII stand-in by groups, the way the documentation lists them.
const std::vector<std::pair<char, std::vector<int>>> ASCII_GROUPS = {
    {' ', {0, 255}},
    {'@', {1, 2}},
    {'*', {3, 4, 5, 6, 7, 15}},
    {'#', {8, 10, 178, 219, 220, 221, 222, 223, 254}},
    {'o', {9, 11, 12, 147, 148, 149, 162, 167, 248}},
    {'d', {13, 14, 235}},
    {'>', {16, 26, 175, 242}},
    {'<', {17, 27, 174, 243}},
    {'|', {18, 23, 179, 186, 244, 245}},
    {'!', {19, 173}},
    {'P', {20, 158}},
    {'S', {21, 228}},
    {'_', {22}},
    {'^', {24, 30, 127}},
    {'v', {25, 31, 251}},
    {'L', {28, 156}},
    {'-', {29, 169, 170, 196, 205}},
    {'C', {128}}, {'u', {129, 150, 151, 163, 230}}, {'e', {130, 136, 137, 138, 238}},
    {'a', {131, 132, 133, 134, 145, 160, 166, 224}}, {'c', {135, 155}}, {'i', {139, 140, 141, 161}},
    {'A', {142, 143, 146}}, {'E', {144}}, {'y', {152}}, {'O', {153, 233, 234}}, {'U', {154}},
    {'Y', {157}}, {'f', {159, 237}}, {'n', {164, 239, 252}}, {'N', {165}}, {'?', {168}},
    {'%', {171, 172}}, {'.', {176, 249, 250}}, {':', {177}},
    {'B', {225}}, {'G', {226}}, {'p', {227}}, {'s', {229}}, {'t', {231}}, {'F', {232}},
    {'8', {236}}, {'=', {240}}, {'+', {241}}, {'/', {246}}, {'~', {247}}, {'2', {253}},
};

// The groups go in first and the box range 180..218 fills only the gaps, so 186 stays '|' and 196
// and 205 stay '-', while 191 becomes '+'.
const std::map<int, char>& AsciiTable() {
    static const std::map<int, char> table = [] {
        std::map<int, char> built;
        for (const auto& [character, codes] : ASCII_GROUPS)
            for (int code : codes) built[code] = character;
        // Box corners and joins: every box-drawing code that is not a plain line.
        for (int code = 180; code <= 218; ++code)
            if (!built.count(code)) built[code] = '+';
        return built;
    }();
    return table;
}

bool IsBlankCode(uint8_t code) { return code == 0 || code == ' ' || code == 255; }

// No leading zeros: 0x0000aa comes out as aa.
std::string Hex(uint32_t value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

}  // namespace

char32_t ExpectedUnicode(uint8_t code) {
    if (code < 32) return LOW_PICTURES.at(code);
    if (code < 127) return code;
    return HIGH_PICTURES.at(code - 127);
}

// 127 is not printable ASCII and comes from the table, as '^'; at() throws on a code the table
// lacks.
char ExpectedAscii(uint8_t code) {
    if (code >= 32 && code < 127) return static_cast<char>(code);
    return AsciiTable().at(code);
}

// pc indexes the table directly and must be 0..15.
uint32_t ExpectedVga(int pc) {
    static const uint32_t VGA[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                                     0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff};
    return VGA[pc];
}

std::string CompareCell(const VTermScreenCell& shown, const Cell& model, bool utf8, bool trueColor) {
    std::string faults;
    const Attribute& a = model.attribute;
    const bool blank = IsBlankCode(model.character);
    const uint32_t expected = utf8 ? ExpectedUnicode(model.character) : static_cast<uint8_t>(ExpectedAscii(model.character));
    const uint32_t got = shown.chars[0];
    // An untouched cell of the emulator holds 0, a written blank a space; both look the same, so
    // either passes.
    if (blank) {
        if (got != 0 && got != ' ') faults += "character U+" + Hex(got) + " for a blank; ";
    } else if (got != expected || shown.chars[1] != 0) {
        faults += "character U+" + Hex(got) + " instead of U+" + Hex(expected) + "; ";
    }
    auto colour = [&](const VTermColor& c, int pc, bool foreground) {
        const char* which = foreground ? "foreground" : "background";
        // The default is flagged alongside the RGB or indexed type, so it must be ruled out before
        // the type is asked.
        if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return std::string(which) + " is the default; ";
        if (trueColor) {
            if (!VTERM_COLOR_IS_RGB(&c)) return std::string(which) + " not 24-bit; ";
            const uint32_t rgb = (uint32_t(c.rgb.red) << 16) | (uint32_t(c.rgb.green) << 8) | c.rgb.blue;
            if (rgb != ExpectedVga(pc)) return std::string(which) + " #" + Hex(rgb) + " instead of #" + Hex(ExpectedVga(pc)) + "; ";
        } else {
            if (!VTERM_COLOR_IS_INDEXED(&c)) return std::string(which) + " not indexed; ";
            if (c.indexed.idx != AnsiIndexOfPc(pc))
                return std::string(which) + " index " + std::to_string(c.indexed.idx) + " instead of " +
                       std::to_string(AnsiIndexOfPc(pc)) + "; ";
        }
        return std::string();
    };
    faults += colour(shown.bg, a.background, false);
    // A blank draws nothing in its foreground, so a difference in that colour or in blink would
    // not be seen and is no fault.
    if (!blank) {
        faults += colour(shown.fg, a.foreground, true);
        if (shown.attrs.blink != a.blink) faults += "blink wrong; ";
    }
    // Checked on blanks too, as reverse or underline would show there.
    if (shown.attrs.bold || shown.attrs.reverse || shown.attrs.underline || shown.attrs.italic)
        faults += "bold, reverse, underline or italic set; ";
    return faults;
}
