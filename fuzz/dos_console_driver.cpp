// Any bytes through the DOS console driver, from any cursor and colours, in
// chunks the input chooses. Nothing may fail or hang; afterwards the cursor is
// on the screen, every cell holds a valid attribute, the program's colours
// are as they were, and whole-input and chunked feeding give the same screen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/dos/dos_console_driver.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckScreen(const ScreenModel& screen, int foreground, int background) {
    Check(screen.row >= 1 && screen.row <= SCREEN_ROWS && screen.column >= 1 && screen.column <= SCREEN_COLUMNS);
    Check(!screen.pastEnd);
    Check(screen.foreground == foreground && screen.background == background);
    for (const auto& row : screen.cells)
        for (const Cell& cell : row) Check(cell.attribute.foreground < 16 && cell.attribute.background < 8);
}

}  // namespace

// Input: start row, start column, program foreground, background, chunk size, then the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    static ScreenModel start;
    start = ScreenModel{};
    start.row = data[0] % SCREEN_ROWS + 1;
    start.column = data[1] % SCREEN_COLUMNS + 1;
    start.pastEnd = data[0] & 0x80;
    start.foreground = data[2] % 32;
    start.background = data[3] % 16;
    const size_t chunk = data[4] % 16 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 5), size - 5);

    static ScreenModel whole;
    whole = start;
    DosConsole console = StartDosConsole(whole);
    DosConsoleWrite(console, bytes);
    CheckScreen(whole, start.foreground, start.background);

    static ScreenModel chunked;
    chunked = start;
    DosConsole pieces = StartDosConsole(chunked);
    for (size_t at = 0; at < bytes.size(); at += chunk) DosConsoleWrite(pieces, bytes.substr(at, chunk));
    Check(std::memcmp(whole.cells, chunked.cells, sizeof whole.cells) == 0);
    Check(whole.row == chunked.row && whole.column == chunked.column);
    return 0;
}
