// Until the menu application lands: a demonstration of the console on the real
// terminal. A framed screen in several colours; every key typed shows its
// codes as ReadKey returns them; Esc ends.
#include <string>

#include "platform/console.h"
#include "platform/real_terminal_program.h"

namespace {

constexpr int FRAME_FOREGROUND = 11;
constexpr int SCREEN_BACKGROUND = 1;
constexpr int KEY_ROW = 12;
constexpr int KEY_COLUMN = 5;
constexpr int KEY_WIDTH = 60;
constexpr char ESC = 27;

std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

void DrawFrame() {
    SetColor(FRAME_FOREGROUND, SCREEN_BACKGROUND);
    ClearScreen();
    // Code page 437 double-line box drawing.
    MoveCursor(1, 1);
    WriteText("\xC9" + Repeat('\xCD', SCREEN_COLUMNS - 2) + "\xBB");
    for (int row = 2; row < SCREEN_ROWS; ++row) {
        MoveCursor(row, 1);
        WriteText("\xBA");
        MoveCursor(row, SCREEN_COLUMNS);
        WriteText("\xBA");
    }
    MoveCursor(SCREEN_ROWS, 1);
    WriteText("\xC8" + Repeat('\xCD', SCREEN_COLUMNS - 2) + "\xBC");
}

void DrawTexts() {
    SetColor(14, SCREEN_BACKGROUND);
    MoveCursor(3, 5);
    WriteText("Console demonstration");
    SetColor(15, SCREEN_BACKGROUND);
    MoveCursor(5, 5);
    WriteText("Type any key: its codes appear below. Esc ends.");
    MoveCursor(8, 5);
    SetColor(7, SCREEN_BACKGROUND);
    WriteText("Colours:");
    for (int color = 0; color < 16; ++color) {
        SetColor(color, color == SCREEN_BACKGROUND ? 0 : SCREEN_BACKGROUND);
        MoveCursor(8, 15 + 3 * color);
        WriteText("\xDB\xDB");
    }
    SetColor(7, SCREEN_BACKGROUND);
    MoveCursor(10, 5);
    WriteText("\xB0\xB1\xB2 shades, \x01\x02\x03\x04\x05\x06 symbols, \x81\x82\x84 letters");
}

void ShowKey(const std::string& key) {
    std::string codes = "Key codes:";
    for (unsigned char c : key) {
        codes += ' ';
        codes += std::to_string(c);
    }
    codes.resize(KEY_WIDTH, ' ');
    SetColor(10, SCREEN_BACKGROUND);
    MoveCursor(KEY_ROW, KEY_COLUMN);
    WriteText(codes);
}

int RunDemonstration() {
    DrawFrame();
    DrawTexts();
    ShowKey("");
    for (;;) {
        std::string key = ReadKey();
        if (key.empty()) {
            WaitForKey(SecondsSinceMidnight() + 3600);  // the key, or midnight, ends it
            continue;
        }
        if (key == std::string(1, ESC)) break;
        ShowKey(key);
    }
    SetColor(7, 0);
    ClearScreen();
    WriteLine("The console demonstration has ended.");
    return 0;
}

}  // namespace

int main() { return RunOnTerminal(RunDemonstration, nullptr); }
