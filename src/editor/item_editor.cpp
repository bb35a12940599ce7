#include "editor/item_editor.h"

#include <string>

#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/line_editor.h"
#include "render/markup.h"
#include "render/width.h"
#include "store/menu_store.h"

namespace {

const char* const HELP_LINES[] = {
    "To set up the menu for a program, you must know three things:  The name of",
    "the program you wish to access, the command line to run the program, and the",
    "working directory from which to run the program.  An example might be a",
    "program named 'Word Pro' and the command line is WORDPRO.EXE and the",
    "directory could be C:\\APS\\WORDPRO.",
};
const std::string INSTRUCTION =
    "`@Press the number (`%1`7,`%2`7,`%3`@) of the setting to alter (use `7<`%esc`7>`@ or `7<`%enter`7>`@ to quit)";
const std::string NAME_HEADING = "  1) Program Name `6(`8Can include COLOR codes`6)";
const std::string COMMAND_HEADING = "  2) Command Line";
const std::string DIRECTORY_HEADING = "  3) Working Directory";
const std::string VALUE_PREFIX = "    `4> `2";
const std::string ANSWER_PROMPT = " > ";

constexpr int HEADING_COLOR = 10;
constexpr int VALUE_COLOR = 2;
constexpr int ANSWER_HEADING_COLOR = 5;
constexpr int ANSWER_COLOR = 6;
constexpr int ANSWER_ROW = 20;
constexpr int VALUE_WIDTH = 70;  // command line and directory

// A far deadline: the key wait sleeps until a key comes (or midnight passes).
constexpr float NO_DEADLINE = 1e9f;

// A name keeps 23 visible characters: its codes, counted in the whole text,
// are added to the width, also those that fall behind the cut.
std::string NameCut(const std::string& name) { return name.substr(0, NAME_WIDTH + CodeCharCount(name)); }

std::string ValueCut(const std::string& value) { return value.substr(0, VALUE_WIDTH); }

// What the line editor takes for each setting: no more than is kept of it,
// in the entry and in its field of the file.
bool NameFits(const std::string& line) {
    return line.size() == NameCut(line).size() && static_cast<int>(line.size()) <= MENU_FIELD_SIZE;
}
bool ValueFits(const std::string& line) { return static_cast<int>(line.size()) <= VALUE_WIDTH; }

// A name is shown in its colours, as the list shows it. A command line or a
// directory is shown as the bytes it holds, each as its symbol: a control
// byte in it is seen, never obeyed, so the screen cannot show another
// command than the one that runs.
enum class Shown { InColours, AsItIs };

struct Setting {
    std::string key;
    std::string answerHeading;
    std::string MenuEntry::*field;
    LineFits fits;
};
const Setting SETTINGS[] = {
    {"1", "`51) Program Name: `8(Use <enter> alone to cancel)", &MenuEntry::Name, NameFits},
    {"2", "`52) Command Line: `8(Use <enter> alone to cancel)", &MenuEntry::Command, ValueFits},
    {"3", "`53) Working Directory: `8(Use <enter> alone to cancel)", &MenuEntry::Directory, ValueFits},
};

// The line breaks after a value go through the markup apart from it, so that
// a name cut behind a backtick cannot swallow a line break as the code
// character: the rows below always stand where they belong.
void WriteValue(const std::string& value, Shown shown, int lineBreaks) {
    SetColor(VALUE_COLOR);
    if (shown == Shown::InColours) {
        PrintMarkup(VALUE_PREFIX + value);
    } else {
        PrintMarkup(VALUE_PREFIX);
        WriteSymbols(value);
    }
    std::string breaks;
    for (int i = 0; i < lineBreaks; ++i) breaks += LineBreak;
    PrintMarkup(breaks);
}

// Returns the row of the instruction, the question the key wait answers.
int DrawEditor(const MenuEntry& entry) {
    ClearScreen();
    SetColor(VALUE_COLOR);
    for (const char* line : HELP_LINES) WriteLine(line);
    WriteLine("");
    WriteLine("");
    const int instructionRow = CursorRow();
    PrintMarkup(INSTRUCTION);
    WriteLine("");
    WriteLine("");
    SetColor(HEADING_COLOR);
    PrintMarkup(NAME_HEADING + LineBreak);
    WriteValue(NameCut(entry.Name), Shown::InColours, 2);
    SetColor(HEADING_COLOR);
    WriteLine(COMMAND_HEADING);
    WriteValue(ValueCut(entry.Command), Shown::AsItIs, 2);
    SetColor(HEADING_COLOR);
    WriteLine(DIRECTORY_HEADING);
    WriteValue(ValueCut(entry.Directory), Shown::AsItIs, 1);
    return instructionRow;
}

// Only 1, 2, 3, Esc and Enter count; every other key, extended keys and
// Ctrl+Enter among them, is dropped without effect.
std::string AwaitEditorKey() {
    for (;;) {
        const std::string key = ReadKey();
        if (key.empty()) {
            WaitForKey(NO_DEADLINE);
            continue;
        }
        if (key == ESC_KEY || key == ENTER_KEY) return key;
        for (const Setting& setting : SETTINGS)
            if (key == setting.key) return key;
    }
}

}  // namespace

void EditEntry(int entry) {
    MenuEntry& item = MenuTable[entry];
    for (;;) {
        const int instructionRow = DrawEditor(item);
        // The shown cursor (--cursor) waits on the question, for screen
        // readers and braille displays; at a prompt it follows the typing.
        if (CursorKeptShown()) MoveCursor(instructionRow, 1);
        const std::string key = AwaitEditorKey();
        if (key == ESC_KEY || key == ENTER_KEY) {
            SaveEntry(entry);
            return;
        }
        for (const Setting& setting : SETTINGS) {
            if (key != setting.key) continue;
            MoveCursor(ANSWER_ROW, 1);
            SetColor(ANSWER_HEADING_COLOR);
            PrintMarkup(setting.answerHeading + LineBreak);
            const std::string old = item.*setting.field;
            SetColor(ANSWER_COLOR);
            const std::string answer = ReadLine(ANSWER_PROMPT, setting.fits);
            std::string& value = item.*setting.field;
            value = setting.field == &MenuEntry::Name ? NameCut(answer) : ValueCut(answer);
            // An empty answer keeps the old value; blanks are an answer.
            if (value.empty()) value = old;
        }
    }
}
