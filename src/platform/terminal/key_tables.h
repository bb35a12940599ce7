// What the PC's keyboard gives for the keys terminals report: the scan codes
// of the keys that have no character, the sequences' numbers and final bytes,
// the keypad, the Alt codes. Tables, looked up by the decoder's grammar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The keys that have no character, in the order of their scan-code table.
enum class Named { Up, Down, Left, Right, Home, End, PgUp, PgDn, Insert, Delete,
                   F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab, None };

struct Modifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// The modifiers of xterm's (and kitty's) modifier parameter; an Esc before
// the sequence adds Alt.
Modifiers FromParameter(int parameter, bool altPrefix);

// The PC's code of a named key with these modifiers (Alt over Ctrl; Shift
// gives the plain code): character 0 and the scan code; "" where it has none.
std::string NamedKey(Named key, Modifiers modifiers);
// The PC's code of a key reported by its character, or typed after an Esc;
// FOREIGN_CHARACTER_KEY for a character of text that code page 437 lacks.
std::string CharacterKey(char32_t c, Modifiers modifiers);
// One byte that starts no sequence.
std::string PlainByte(unsigned char byte);

Named TildeKey(int number);          // CSI number ~
Named LetterKey(char final);         // CSI or SS3 and a letter
Named RxvtCursorKey(char final);     // rxvt's modified cursor keys: a..d
Named LinuxFunctionKey(char final);  // the Linux console's ESC [ [ A..E
// The keypad in application mode (SS3 and a final byte): its key's character.
std::optional<char32_t> KeypadCharacter(char final);
