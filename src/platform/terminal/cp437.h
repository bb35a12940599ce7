// Code page 437, the PC's text character set, as the terminal shows it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The Unicode picture of a code as UTF-8: the PC symbols for 1..31 and 127,
// the accented letters, Greek, maths, shades, box drawing and blocks for
// 128..254. Codes 0 and 255 are blanks and come out as a plain space.
std::string_view Cp437Utf8(uint8_t code);

// The one-byte stand-in for terminals whose locale is not UTF-8. Printable
// ASCII (32..126) is itself; everything else becomes the nearest ASCII look:
//   0, 255                     blank
//   faces 1, 2                 @
//   card suits, bullets, sun   *        (3..7, 15)
//   inverse bullet/circle      #  o     (8, 10 / 9)
//   male, female               o
//   notes 13, 14               d
//   arrows and triangles       > < ^ v  (16, 17, 24..27, 30, 31), | for 18, 23; - for 29
//   !! pilcrow section         ! P S    (19..21), _ for 22, L for 28, ^ for 127 (house)
//   accented letters           their base letter (Ç C, é e, Å A, æ a, Æ A, ÿ y, ñ n ...)
//   currency                   c L Y P f (cent, pound, yen, peseta, florin)
//   ª º ¿ ¡ « »                a o ? ! < >;  ⌐ ¬ as -, ½ ¼ as %
//   shades 176, 177, 178       .  :  #  (light to dark, so a thumb stays apart from its track)
//   box lines                  | for vertical, - for horizontal, + for corners and joins
//   blocks 219..223, 254       #
//   Greek and maths 224..253   a B G p S s u t F O O d 8 f e n = + > < | | / ~ o . . v n 2
char Cp437Ascii(uint8_t code);

// The code page 437 character of a Unicode character; none where it has none
// among the printable characters (the PC symbols of the control codes do not
// count: typing one must not give a control key).
std::optional<uint8_t> Cp437FromUnicode(char32_t character);
