// Any bytes through the markup and the escape interpreter, from any cursor
// position. The only failure allowed out is the console's refusal of a move
// off the screen; the screen must stay consistent after it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/failure.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/screen_model.h"
#include "render/ansi_write.h"
#include "render/markup.h"

namespace {

// Input: start row, start column, flags, split point, then the text. The part
// before the split goes through PrintMarkup, the rest through AnsiWrite, so a
// sequence cut between two calls and the colour memory carried over are covered.
void Write(void (*write)(const std::string&), const std::string& text) {
    try {
        write(text);
    } catch (const Failure& failure) {
        if (failure.Kind() != FailureKind::IllegalFunctionCall) std::abort();
    } catch (...) {
        std::abort();
    }
}

void CheckScreen() {
    const ScreenModel& screen = TheScreen();
    if (screen.row < 1 || screen.row > SCREEN_ROWS || screen.column < 1 || screen.column > SCREEN_COLUMNS) std::abort();
    if (screen.foreground < 0 || screen.foreground > 15 || screen.background < 0 || screen.background > 7) std::abort();
    if (CursorRow() < 1 || CursorRow() > SCREEN_ROWS || CursorColumn() < 1 || CursorColumn() > SCREEN_COLUMNS)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    ResetSgrMemory();
    SetColor(7, 0);
    ClearScreen();
    int row = data[0] % SCREEN_ROWS + 1;
    int column = data[1] % SCREEN_COLUMNS + 1;
    bool pastEnd = data[2] & 1;
    bool markupFirst = data[2] & 2;
    if (pastEnd) {
        MoveCursor(row, SCREEN_COLUMNS);
        WriteText("#");
    } else {
        MoveCursor(row, column);
    }
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    size_t split = text.empty() ? 0 : data[3] % (text.size() + 1);
    Write(markupFirst ? PrintMarkup : AnsiWrite, text.substr(0, split));
    CheckScreen();
    Write(markupFirst ? AnsiWrite : PrintMarkup, text.substr(split));
    CheckScreen();
    return 0;
}
