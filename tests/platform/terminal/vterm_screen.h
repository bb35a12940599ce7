// A terminal emulator (libvterm) to feed the renderer's bytes into, and the
// expectations of what it must then show, written apart from the renderer.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/screen_model.h"

// Code page 437 as Unicode; the blanks 0, 32 and 255 as a space.
char32_t ExpectedUnicode(uint8_t code);
// The ASCII stand-in as documented for terminals without UTF-8.
char ExpectedAscii(uint8_t code);
// The ANSI palette index that shows PC colour n.
int ExpectedAnsiIndex(int pc);
// The VGA colour of PC colour n as 0xRRGGBB.
uint32_t ExpectedVga(int pc);

class VtermScreen {
public:
    VtermScreen(int rows, int columns, bool utf8);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void Feed(std::string_view bytes);
    // From now on a clear of the screen and a scroll leave the terminal's own
    // background instead of the one in force, as GNU screen does.
    void EraseInDefaultColours() { erasePaints_ = false; }
    VTermScreenCell CellAt(int row, int column) const;  // 1-based
    int CursorRow() const;
    int CursorColumn() const;
    bool CursorVisible() const { return cursorVisible_; }
    int Bells() const { return bells_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    void Write(std::string_view bytes);
    void WriteInDefaultBackground(std::string_view bytes);
    static int OnTermProp(VTermProp prop, VTermValue* value, void* user);
    static int OnBell(void* user);

    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int rows_, columns_;
    bool cursorVisible_ = true;
    int bells_ = 0;
    bool erasePaints_ = true;
    int regionBottom_;  // the scroll region's last row
};

// Empty when the terminal cell shows the model cell; otherwise what differs.
std::string CompareCell(const VTermScreenCell& shown, const Cell& model, bool utf8, bool trueColor);
