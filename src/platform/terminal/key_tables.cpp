#include "platform/terminal/key_tables.h"

#include <string_view>

#include "platform/terminal/cp437.h"
#include "platform/terminal/key_codes.h"

namespace {

constexpr unsigned char ESC = 0x1b;

struct ScanCodes {
    uint8_t plain, ctrl, alt;
};

// Indexed by Named; 0: the PC has none. Shift gives the plain code.
constexpr ScanCodes SCAN_CODES[] = {
    {SCAN_UP, 141, 152},
    {SCAN_DOWN, 145, 160},
    {SCAN_LEFT, 115, 155},
    {SCAN_RIGHT, 116, 157},
    {SCAN_HOME, 119, 151},
    {SCAN_END, 117, 159},
    {SCAN_PGUP, 132, 153},
    {SCAN_PGDN, 118, 161},
    {82, 146, 162},  // Insert
    {83, 147, 163},  // Delete
    {59, 94, 104},   {60, 95, 105},  {61, 96, 106},  {62, 97, 107},  {63, 98, 108},  // F1..F5
    {64, 99, 109},   {65, 100, 110}, {66, 101, 111}, {67, 102, 112}, {68, 103, 113}, // F6..F10
    {133, 137, 139}, // F11
    {134, 138, 140}, // F12
    {15, 0, 0},      // Shift+Tab
};

// CSI n ~ (7 and 8: rxvt).
constexpr std::pair<int, Named> TILDE_KEYS[] = {
    {1, Named::Home},  {7, Named::Home}, {2, Named::Insert}, {3, Named::Delete}, {4, Named::End},
    {8, Named::End},   {5, Named::PgUp}, {6, Named::PgDn},   {11, Named::F1},    {12, Named::F2},
    {13, Named::F3},   {14, Named::F4},  {15, Named::F5},    {17, Named::F6},    {18, Named::F7},
    {19, Named::F8},   {20, Named::F9},  {21, Named::F10},   {23, Named::F11},   {24, Named::F12},
};

// The final letter of CSI and SS3 cursor and function keys.
constexpr std::pair<char, Named> LETTER_KEYS[] = {
    {'A', Named::Up},   {'B', Named::Down}, {'C', Named::Right}, {'D', Named::Left}, {'H', Named::Home},
    {'F', Named::End},  {'P', Named::F1},   {'Q', Named::F2},    {'R', Named::F3},   {'S', Named::F4},
};

// rxvt's modified cursor keys end in a..d.
constexpr std::string_view RXVT_CURSOR_FINALS = "abcd";
constexpr Named RXVT_CURSOR_KEYS[] = {Named::Up, Named::Down, Named::Right, Named::Left};

// The Linux console's ESC [ [ A..E.
constexpr std::string_view LINUX_FUNCTION_FINALS = "ABCDE";
constexpr Named LINUX_FUNCTION_KEYS[] = {Named::F1, Named::F2, Named::F3, Named::F4, Named::F5};

// The keypad in application mode, SS3 and a final byte: the character of its key.
constexpr std::string_view KEYPAD_FINALS = "MIXjklmnopqrstuvwxy";
constexpr std::string_view KEYPAD_TEXT = "\r\t=*+,-./0123456789";
static_assert(KEYPAD_FINALS.size() == KEYPAD_TEXT.size());

// The PC's Alt codes are the scan codes of the keys' places on the keyboard.
constexpr std::string_view LETTER_ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr uint8_t LETTER_ROW_STARTS[] = {16, 30, 44};
constexpr std::pair<char32_t, uint8_t> OTHER_ALT_CODES[] = {{'0', 129}, {'-', 130}, {'=', 131}};

// kitty's own numbers for the keypad keys, from its private-use area.
constexpr char32_t KITTY_KEYPAD_FIRST = 57399;  // KP_0
constexpr char32_t KITTY_KEYPAD_LAST = 57426;   // KP_DELETE
constexpr std::string_view KITTY_KEYPAD_TEXT = "0123456789./*-+\r=";
constexpr Named KITTY_KEYPAD_NAMED[] = {Named::Left, Named::Right, Named::Up, Named::Down, Named::PgUp,
                                        Named::PgDn, Named::Home,  Named::End, Named::Insert, Named::Delete};

std::string Extended(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::string OneCharacter(uint8_t code) { return std::string(1, static_cast<char>(code)); }

uint8_t AltScanCode(char32_t c) {
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (c >= 'a' && c <= 'z') {
        for (int row = 0; row < 3; ++row) {
            const size_t at = LETTER_ROWS[row].find(static_cast<char>(c));
            if (at != std::string_view::npos) return static_cast<uint8_t>(LETTER_ROW_STARTS[row] + at);
        }
    }
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(120 + (c - '1'));
    for (const auto& [character, code] : OTHER_ALT_CODES)
        if (c == character) return code;
    return 0;
}

template <typename Key, size_t N>
Named Find(const std::pair<Key, Named> (&table)[N], Key key) {
    for (const auto& [k, named] : table)
        if (k == key) return named;
    return Named::None;
}

Named FromFinals(std::string_view finals, const Named* keys, char final) {
    const size_t at = finals.find(final);
    return at == std::string_view::npos ? Named::None : keys[at];
}

// A character of text, as opposed to a control code or one of the keys
// kitty numbers in the private-use area.
bool IsTypedCharacter(char32_t c) {
    constexpr char32_t FIRST_AFTER_CONTROLS = 0xA0, PRIVATE_USE_FIRST = 0xE000, PRIVATE_USE_LAST = 0xF8FF;
    constexpr char32_t SURROGATE_FIRST = 0xD800, SURROGATE_LAST = 0xDFFF, LAST_CHARACTER = 0x10FFFF;
    if (c < FIRST_AFTER_CONTROLS || c > LAST_CHARACTER) return false;
    if (c >= SURROGATE_FIRST && c <= SURROGATE_LAST) return false;
    return c < PRIVATE_USE_FIRST || c > PRIVATE_USE_LAST;
}

}  // namespace

// xterm's modifier parameter is 1 plus the bits Shift 1, Alt 2, Ctrl 4, Meta 8;
// kitty's adds Super, Hyper, Meta, Caps Lock and Num Lock above, which the PC
// keyboard does not have and which change nothing here.
Modifiers FromParameter(int parameter, bool altPrefix) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{altPrefix || (bits & 2) != 0 || (bits & 8) != 0, (bits & 4) != 0, (bits & 1) != 0};
}

std::string NamedKey(Named key, Modifiers modifiers) {
    if (key == Named::None) return {};
    const ScanCodes& codes = SCAN_CODES[static_cast<int>(key)];
    const uint8_t code = modifiers.alt ? codes.alt : modifiers.ctrl ? codes.ctrl : codes.plain;
    return code == 0 ? std::string() : Extended(code);
}

// A key reported by its character (the kitty protocol, xterm's modifyOtherKeys)
// or typed after an Esc: the code it has on the PC with those modifiers.
std::string CharacterKey(char32_t c, Modifiers modifiers) {
    if (c >= KITTY_KEYPAD_FIRST && c <= KITTY_KEYPAD_LAST) {
        const size_t index = c - KITTY_KEYPAD_FIRST;
        if (index < KITTY_KEYPAD_TEXT.size()) {
            c = static_cast<unsigned char>(KITTY_KEYPAD_TEXT[index]);
        } else if (index == KITTY_KEYPAD_TEXT.size()) {
            return {};  // the keypad's separator: no such key on the PC
        } else {
            return NamedKey(KITTY_KEYPAD_NAMED[index - KITTY_KEYPAD_TEXT.size() - 1], modifiers);
        }
    }
    switch (c) {
    case '\r': return std::string(modifiers.alt ? "" : modifiers.ctrl ? CTRL_ENTER_KEY : ENTER_KEY);
    case ESC: return std::string(modifiers.alt ? "" : ESC_KEY);
    case '\t':
        if (modifiers.alt || modifiers.ctrl) return {};
        return modifiers.shift ? NamedKey(Named::BackTab, {}) : "\t";
    case 8:
    case 127: return std::string(modifiers.alt ? "" : BACKSPACE_KEY);
    default: break;
    }
    if (modifiers.alt) {
        const uint8_t code = AltScanCode(c);
        return code == 0 ? std::string() : Extended(code);
    }
    if (modifiers.ctrl) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return OneCharacter(static_cast<uint8_t>(c & 0x1f));
        if (c == '@' || c == '2') return Extended(3);  // the PC's Ctrl+@ is its NUL key
        if (c == '[' || c == '\\' || c == ']' || c == '^' || c == '_')
            return OneCharacter(static_cast<uint8_t>(c & 0x1f));
        if (c == ' ') return " ";
        return {};
    }
    if (c >= 'a' && c <= 'z' && modifiers.shift) return OneCharacter(static_cast<uint8_t>(c - 'a' + 'A'));
    if (c >= 1 && c < 32) return OneCharacter(static_cast<uint8_t>(c));
    if (c >= 32 && c < 127) return OneCharacter(static_cast<uint8_t>(c));
    if (std::optional<uint8_t> code = Cp437FromUnicode(c)) return OneCharacter(*code);
    if (IsTypedCharacter(c)) return std::string(FOREIGN_CHARACTER_KEY);
    return {};
}

// One byte that starts no sequence.
std::string PlainByte(unsigned char byte) {
    if (byte == 0) return Extended(3);          // Ctrl+Space or Ctrl+@: the PC's NUL key
    if (byte == 8 || byte == 127) return std::string(BACKSPACE_KEY);  // whichever the terminal sends
    return OneCharacter(byte);
}

Named TildeKey(int number) { return Find(TILDE_KEYS, number); }
Named LetterKey(char final) { return Find(LETTER_KEYS, final); }
Named RxvtCursorKey(char final) { return FromFinals(RXVT_CURSOR_FINALS, RXVT_CURSOR_KEYS, final); }
Named LinuxFunctionKey(char final) { return FromFinals(LINUX_FUNCTION_FINALS, LINUX_FUNCTION_KEYS, final); }

std::optional<char32_t> KeypadCharacter(char final) {
    const size_t at = KEYPAD_FINALS.find(final);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<unsigned char>(KEYPAD_TEXT[at]);
}
