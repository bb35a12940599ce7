// MENU.ZEL as UTF-8 text that people, scripts and diff can work with, and back.
//
//   [3]
//   name      = `#Q`5-Basic
//   command   = QBASIC
//   directory = C:\DOS
//
// Entries by number, blank ones left out; lines that begin with # are comments.
// Characters are code page 437 as the screen shows them. A byte with no
// printable form there (control codes, 255, a blank at a value's start or end)
// is written {HH} in hex, and { itself is {{, so every byte comes back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/menu_store.h"

std::string MenuTextOfRecords(const MenuRecords& records);
// The text of the first 12,000 bytes of a menu file (fewer for a short one).
std::string ExportMenuText(std::string_view fileBytes);

// The longest text that --import reads. Export writes at most about 50 KB (50
// entries of three values, each of 80 bytes that may all be {HH} escapes of 4
// bytes); twenty times that leaves room for any comments a person adds, and an
// endless input (/dev/zero, `yes`) stops here instead of filling the memory.
constexpr size_t MENU_TEXT_LIMIT = 1 << 20;

struct TextProblem {
    int line;  // from 1; 0 for the text as a whole
    std::string reason;
};

struct ImportedMenu {
    std::optional<MenuRecords> records;  // none when the text is refused
    std::optional<TextProblem> error;    // the first fault, when refused
    std::vector<TextProblem> warnings;   // the records are good, but take care
};

// Checks all of the text; refusing bad text is an answer, not a failure. A
// text without any entry header is refused: an empty input is far more often
// a failed download than a wish to blank the menu, which "[1]" alone says.
ImportedMenu ImportMenuText(std::string_view text);
