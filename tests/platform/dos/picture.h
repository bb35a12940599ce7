// A hand-made 80 x 25 ANSI picture with the tail an art program adds, and
// the screen it must give, written out by hand.
#pragma once

#include <string>
#include <vector>

inline const std::string E = "\x1b[";  // the sequence introducer

// A picture as an art program would save it: placements, colours, save and
// restore, line clearing, the wrap in the last column, and the tail that TYPE hides.
inline std::string Picture() {
    std::string p;
    p += E + "0m" + E + "2J";
    p += E + "1;37;44m" + std::string(80, '=');   // row 1, wraps to row 2
    p += E + "0m|" + E + "78C" + E + "1;31m|";    // row 2, the second bar wraps to row 3
    p += E + "5;33;40mBLINK" + E + "0m";          // row 3
    p += E + "7mREV" + E + "0m";
    p += E + "s" + E + "10;30H" + E + "1;32mCENTER" + E + "u!";
    p += E + "12;1H" + "XXXXXXXXXX" + E + "12;5H" + E + "K";
    p += E + "14;70H" + E + "36m" + "abcdefghijklm";  // wraps to row 15
    p += E + "25;1H" + E + "0;34;47mBOTTOM";
    p += E + "20;1HA\tB\r\nC";
    return p;
}

inline std::string SauceTail() {
    std::string sauce = "SAUCE00" + std::string("Title") + std::string(30, ' ');
    sauce.resize(128, '\0');
    return "\x1a" "COMNT" + std::string("made by hand for the tests") + std::string(38, ' ') + sauce;
}

// The rows the picture leaves, shown from any start (it clears first).
inline std::vector<std::string> PictureRows() {
    std::vector<std::string> expected(25, std::string(80, ' '));
    expected[0] = std::string(80, '=');
    expected[1] = "|" + std::string(78, ' ') + "|";
    expected[2] = "BLINKREV!" + std::string(71, ' ');
    expected[9] = std::string(29, ' ') + "CENTER" + std::string(45, ' ');
    expected[11] = "XXXX" + std::string(76, ' ');
    expected[13] = std::string(69, ' ') + "abcdefghijk";
    expected[14] = "lm" + std::string(78, ' ');
    expected[19] = "A       B" + std::string(71, ' ');
    expected[20] = "C" + std::string(79, ' ');
    expected[24] = "BOTTOM" + std::string(74, ' ');
    return expected;
}
