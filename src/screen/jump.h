// --jump: the entry that a digit or a lower-case letter names in the list.
// Pure: the selection loop moves the bar there.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "store/menu_store.h"

// A second digit at most this long after the first makes a two-digit number.
constexpr long TWO_DIGIT_CENTISECONDS = 100;

// The entries as the MenuTable holds them: element n is entry n.
using MenuEntries = std::array<MenuEntry, MENU_CAPACITY + 1>;

// A digit that the next key may complete to a two-digit number.
struct FirstDigit {
    int digit = 0;
    long atCentiseconds = 0;  // the clock's reading when it was typed
};

// What a key of the jump does: the entry the bar goes to (none: it stays
// where it is), and the digit that the next key may complete.
struct JumpStep {
    std::optional<int> entry;
    std::optional<FirstDigit> first;
};

// A digit or a lower-case letter typed as such. Extended keys are not, even
// where their scan code is one (Ctrl+Left is 115, an "s").
bool IsJumpKey(const std::string& key);

// A digit names entry 1 to 9 at once, and starts a number whatever it named
// (0 or a blank entry too), so that a second digit within
// TWO_DIGIT_CENTISECONDS of it names 10 times the first plus itself: "1" then
// "2" reaches entry 12 even when entry 1 is blank. A number past 50 or of a
// blank entry names none. A lower-case letter names the next entry after
// `barEntry` whose visible name (its colour codes and leading blanks dropped)
// begins with that letter in either case, wrapping round to `barEntry` itself.
// `first` is the digit of the key just before this one, if it was a digit;
// `nowCentiseconds` the clock's reading, which may have passed midnight since.
JumpStep JumpOf(const std::string& key, std::optional<FirstDigit> first, int barEntry, long nowCentiseconds,
                const MenuEntries& entries);
