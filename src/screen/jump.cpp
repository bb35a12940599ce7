/*
 * Turns one typed key into the entry the bar should go to, keeping no state between calls. JumpOf
 * sends digits to JumpOfDigit and letters to EntryOfLetter. The caller must pass the returned
 * first digit back with the next key, or no two-digit number forms; other keys return an empty
 * step, which drops it.
 */
#include "screen/jump.h"

#include "platform/terminal/console_clock.h"
#include "render/width.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLowerCaseLetter(char c) { return c >= 'a' && c <= 'z'; }
char UpperCaseOf(char c) { return IsLowerCaseLetter(c) ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(const MenuEntry& entry) { return entry == MenuEntry{}; }

std::optional<int> EntryNumbered(int number, const MenuEntries& entries) {
    // The range is tested before the array is read, as two digits can give up to 99.
    if (number < 1 || number > MENU_CAPACITY || IsBlank(entries[number])) return std::nullopt;
    return number;
}

// The clock falls back to 0 at midnight; the time between two keys does not.
long CentisecondsBetween(long earlier, long later) {
    // Adding a day before the second remainder lifts a negative difference: 50 before midnight to
    // 20 after gives 70.
    return ((later - earlier) % DAY_CENTISECONDS + DAY_CENTISECONDS) % DAY_CENTISECONDS;
}

JumpStep JumpOfDigit(int digit, std::optional<FirstDigit> first, long now, const MenuEntries& entries) {
    // A completed pair leaves no first digit, so quick 1, 2, 3 names 1, 12, 3.
    if (first && CentisecondsBetween(first->atCentiseconds, now) <= TWO_DIGIT_CENTISECONDS)
        return {EntryNumbered(first->digit * 10 + digit, entries), std::nullopt};
    return {EntryNumbered(digit, entries), FirstDigit{digit, now}};
}

bool BeginsWith(const std::string& name, char letter) {
    const std::string visible = StripCodes(name);
    const size_t start = visible.find_first_not_of(' ');
    return start != std::string::npos && UpperCaseOf(visible[start]) == UpperCaseOf(letter);
}

std::optional<int> EntryOfLetter(char letter, int barEntry, const MenuEntries& entries) {
    for (int step = 1; step <= MENU_CAPACITY; ++step) {
        // With the bar on 3, step 1 gives 4 and the last step gives 3 again.
        const int entry = (barEntry - 1 + step) % MENU_CAPACITY + 1;
        if (BeginsWith(entries[entry].Name, letter)) return entry;
    }
    return std::nullopt;
}

}  // namespace

bool IsJumpKey(const std::string& key) { return key.size() == 1 && (IsDigit(key[0]) || IsLowerCaseLetter(key[0])); }

JumpStep JumpOf(const std::string& key, std::optional<FirstDigit> first, int barEntry, long nowCentiseconds,
                const MenuEntries& entries) {
    if (!IsJumpKey(key)) return {};
    if (IsDigit(key[0])) return JumpOfDigit(key[0] - '0', first, nowCentiseconds, entries);
    return {EntryOfLetter(key[0], barEntry, entries), std::nullopt};
}
