/*
 * Feeds terminal bytes to libvterm and judges the resulting cells against tables of characters and
 * colours kept here. Bytes enter through Feed, which passes them on whole or, when erasing must
 * not paint, cuts them at clears and at scrolling line feeds. CellAt and the cursor getters then
 * read libvterm's state, turning its 0-based positions into 1-based ones. CompareCell takes such a
 * cell with the model's cell and gathers each difference as text, using the Expected functions.
 */
#include "vterm_screen.h"

#include <cctype>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Codes 0..31, then 127..255 (ASCII 32..126 is itself), one picture each.
const std::u32string LOW_PICTURES = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
// Index 0 is code 127, so code 130 is found at index 3, the é.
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

// Built on the first call and kept. The listed groups go in first, and the loop over 180 to 218
// fills only the gaps: 186 stays '|', 196 and 205 stay '-', while 201 becomes '+'.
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

// These three codes look alike on the screen, so CompareCell lets them share one rule.
bool IsBlankCode(uint8_t code) { return code == 0 || code == ' ' || code == 255; }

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

// Code 127 is not printable ASCII and goes through the table, which gives '^'.
char ExpectedAscii(uint8_t code) {
    if (code >= 32 && code < 127) return static_cast<char>(code);
    return AsciiTable().at(code);
}

// PC colours have blue in bit 0 and red in bit 2, ANSI the other way round, so 1 becomes 4 and 6
// becomes 3. The bright half keeps its offset of 8: 9 becomes 12.
int ExpectedAnsiIndex(int pc) {
    static const int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ANSI[pc % 8] + (pc >= 8 ? 8 : 0);
}

// The index is not checked: pc must be 0 to 15.
uint32_t ExpectedVga(int pc) {
    static const uint32_t VGA[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                                     0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff};
    return VGA[pc];
}

VtermScreen::VtermScreen(int rows, int columns, bool utf8) : rows_(rows), columns_(columns), regionBottom_(rows) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &VtermScreen::OnTermProp;
    callbacks_.bell = &VtermScreen::OnBell;
    // libvterm keeps the pointer to callbacks_ and hands this back as user, so the object must
    // stay where it is. Setting them before the reset lets the reset's own property reports
    // arrive.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
}

// Frees the screen layer too, which belongs to vt_.
VtermScreen::~VtermScreen() { vterm_free(vt_); }

void VtermScreen::Write(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

// Saves the pen's background, writes with the default one and then puts the saved one back,
// leaving the rest of the pen alone. With index 4 in force, the bytes go out between "\x1b[49m"
// and "\x1b[48;5;4m".
void VtermScreen::WriteInDefaultBackground(std::string_view bytes) {
    VTermValue value;
    vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &value);
    Write("\x1b[49m");
    Write(bytes);
    const VTermColor& c = value.color;
    // The default is asked about first because libvterm marks it with a flag on a value that also
    // has an indexed or RGB type.
    if (VTERM_COLOR_IS_DEFAULT_BG(&c)) Write("\x1b[49m");
    else if (VTERM_COLOR_IS_INDEXED(&c)) Write("\x1b[48;5;" + std::to_string(c.indexed.idx) + "m");
    else Write("\x1b[48;2;" + std::to_string(c.rgb.red) + ";" + std::to_string(c.rgb.green) + ";" + std::to_string(c.rgb.blue) + "m");
}

// Without the colour erase, the bytes go in pieces: each clear of the screen
// and each line feed on the scroll region's last row in the default background.
void VtermScreen::Feed(std::string_view bytes) {
    // regionBottom_ is not followed on this path, so EraseInDefaultColours() has to come before
    // the scroll region is set.
    if (erasePaints_) {
        Write(bytes);
        return;
    }
    // Bytes before pending have reached the terminal; those from pending to i are still held back.
    size_t pending = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // The text before the line feed must be written first, or CursorRow() would answer for
            // an older position.
            Write(bytes.substr(pending, i - pending));
            pending = i;
            // Above the region's last row a line feed only moves the cursor and erases nothing, so
            // it stays pending and goes out with the next piece.
            if (CursorRow() != regionBottom_) continue;
            WriteInDefaultBackground("\n");
            pending = i + 1;
        } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            size_t end = i + 2;
            while (end < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' || bytes[end] == '?')) ++end;
            // A sequence cut off by the end of the bytes is not interpreted here; the last Write
            // passes it on.
            if (end >= bytes.size()) break;
            const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
            if (bytes[end] == 'r') {
                const size_t semicolon = parameters.find(';');
                // "\x1b[2;24r" gives 24, and "\x1b[r" without a semicolon gives the whole screen.
                // The sequence itself stays pending and is written before the next cursor query.
                regionBottom_ = semicolon == std::string_view::npos ? rows_ : std::stoi(std::string(parameters.substr(semicolon + 1)));
            } else if (bytes[end] == 'J' && parameters == "2") {
                Write(bytes.substr(pending, i - pending));
                WriteInDefaultBackground(bytes.substr(i, end + 1 - i));
                pending = end + 1;
            }
            // Continues after the final byte, so parameters are not scanned again as text.
            i = end;
        }
    }
    Write(bytes.substr(pending));
}

VTermScreenCell VtermScreen::CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
}

int VtermScreen::CursorRow() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row + 1;
}

int VtermScreen::CursorColumn() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col + 1;
}

// Runs inside vterm_input_write, and also during the constructor's reset. The 1 tells libvterm
// that the property was accepted.
int VtermScreen::OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VtermScreen*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
}

int VtermScreen::OnBell(void* user) {
    ++static_cast<VtermScreen*>(user)->bells_;
    return 1;
}

std::string CompareCell(const VTermScreenCell& shown, const Cell& model, bool utf8, bool trueColor) {
    std::string faults;
    const Attribute& a = model.attribute;
    const bool blank = IsBlankCode(model.character);
    const uint32_t expected = utf8 ? ExpectedUnicode(model.character) : static_cast<uint8_t>(ExpectedAscii(model.character));
    const uint32_t got = shown.chars[0];
    // A cell that was erased holds 0 and one that was written holds a space; both look blank.
    if (blank) {
        if (got != 0 && got != ' ') faults += "character U+" + Hex(got) + " for a blank; ";
    } else if (got != expected || shown.chars[1] != 0) {
        faults += "character U+" + Hex(got) + " instead of U+" + Hex(expected) + "; ";
    }
    // Returns an empty string for a match. A default colour is a fault even if it would look
    // right, since it depends on the user's terminal settings.
    auto colour = [&](const VTermColor& c, int pc, bool foreground) {
        const char* which = foreground ? "foreground" : "background";
        if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return std::string(which) + " is the default; ";
        if (trueColor) {
            if (!VTERM_COLOR_IS_RGB(&c)) return std::string(which) + " not 24-bit; ";
            // Packs the channels as ExpectedVga does: aa, 55 and 00 become 0xaa5500.
            const uint32_t rgb = (uint32_t(c.rgb.red) << 16) | (uint32_t(c.rgb.green) << 8) | c.rgb.blue;
            if (rgb != ExpectedVga(pc)) return std::string(which) + " #" + Hex(rgb) + " instead of #" + Hex(ExpectedVga(pc)) + "; ";
        } else {
            if (!VTERM_COLOR_IS_INDEXED(&c)) return std::string(which) + " not indexed; ";
            if (c.indexed.idx != ExpectedAnsiIndex(pc))
                return std::string(which) + " index " + std::to_string(c.indexed.idx) + " instead of " +
                       std::to_string(ExpectedAnsiIndex(pc)) + "; ";
        }
        return std::string();
    };
    faults += colour(shown.bg, a.background, false);
    // A blank shows only its background, so its foreground and blink may differ from the model.
    if (!blank) {
        faults += colour(shown.fg, a.foreground, true);
        if (shown.attrs.blink != a.blink) faults += "blink wrong; ";
    }
    // Bold is refused even for bright colours, which have to arrive as their own index or RGB
    // value.
    if (shown.attrs.bold || shown.attrs.reverse || shown.attrs.underline || shown.attrs.italic)
        faults += "bold, reverse, underline or italic set; ";
    return faults;
}
