// What the terminal showed at one moment of a headless run: the bytes sent up
// to the end of one output, fed into libvterm (an emulator of our own choosing,
// not our renderer), read back as characters and PC colours.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "support/virtual_host.h"

class TerminalView {
public:
    TerminalView() : vt_(vterm_new(25, 80)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~TerminalView() { vterm_free(vt_); }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // The terminal after the first output that holds `marker`; false when none does.
    bool AtOutputHolding(const CapturingTerminal& terminal, std::string_view marker) {
        size_t end = 0;
        for (size_t size : terminal.writeSizes) {
            const std::string_view output(terminal.written.data() + end, size);
            end += size;
            if (output.find(marker) != std::string_view::npos) {
                vterm_input_write(vt_, terminal.written.data(), end);
                vterm_screen_flush_damage(screen_);
                return true;
            }
        }
        return false;
    }

    // The row's text, in ASCII (other characters as '?').
    std::string Text(int row, int from = 1, int to = 80) const {
        std::string text;
        for (int column = from; column <= to; ++column) {
            const VTermScreenCell cell = Cell(row, column);
            const uint32_t c = cell.chars[0];
            text += c == 0 ? ' ' : (c < 128 ? static_cast<char>(c) : '?');
        }
        return text;
    }

    // The PC colour number of the cell's foreground or background (-1 when not a palette colour).
    int Foreground(int row, int column) const { return PcColor(Cell(row, column).fg); }
    int Background(int row, int column) const { return PcColor(Cell(row, column).bg); }

private:
    VTermScreenCell Cell(int row, int column) const {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        return cell;
    }
    // ANSI colour n shows PC colour n with bits 0 and 2 swapped.
    static int PcColor(const VTermColor& color) {
        if (!VTERM_COLOR_IS_INDEXED(&color)) return -1;
        const int ansi = color.indexed.idx;
        return (ansi & 8) | (ansi & 2) | ((ansi & 1) << 2) | ((ansi & 4) >> 2);
    }

    VTerm* vt_;
    VTermScreen* screen_;
};
