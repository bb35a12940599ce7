// Strict UTF-8, as the keyboard sends it and the menu's text file holds it:
// no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class Utf8Kind { Character, Broken, Unfinished };

struct Utf8Character {
    Utf8Kind kind = Utf8Kind::Broken;
    char32_t character = 0;
    // The bytes it takes. A broken form takes its lead byte and the
    // continuation bytes up to the first that does not fit (an overlong form,
    // a surrogate or a point past U+10FFFF takes all its bytes); what follows
    // is read afresh. Unfinished: the bytes end before the character does.
    size_t length = 0;
};

// The character at the start of `bytes`, which are not empty; an ASCII byte
// is a character of its own.
Utf8Character DecodeUtf8Character(std::string_view bytes);

// The number of bytes a character with this lead byte has: 1 for ASCII, 2..4,
// or 0 for a byte that starts no character.
size_t Utf8Length(unsigned char lead);

// The UTF-8 bytes of a code point, which is no surrogate and at most U+10FFFF.
std::string EncodeUtf8(char32_t point);
