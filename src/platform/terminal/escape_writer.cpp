/*
 * Builds each escape sequence as a string and sends nothing itself; callers join the results and
 * write them. Nearly all go through Csi, which wraps ready-made parameter text between the CSI
 * prefix and a final byte. No argument is range-checked.
 */
#include "platform/terminal/escape_writer.h"

#include "platform/terminal/pc_colours.h"

namespace {

// The VGA text palette in PC colour order.
constexpr uint32_t VGA_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::string Number(int n) { return std::to_string(n); }
// Terminals read a missing count as 1, and also a 0, so a caller with nothing to move must send no
// sequence.
std::string Count(int count) { return count == 1 ? std::string() : Number(count); }

// CSI, the parameters and the final byte.
std::string Csi(std::string_view parameters, char final) {
    std::string bytes(CSI);
    bytes += parameters;
    bytes += final;
    return bytes;
}

}  // namespace

std::string CursorTo(int row, int column) { return Csi(Number(row) + ";" + Number(column), 'H'); }

std::string ShortCursorTo(int row, int column) {
    // Row 1 is dropped only together with column 1: 1,1 gives "H", 5,1 gives "5H", but 1,7 gives
    // "1;7H".
    std::string position = row == 1 && column == 1 ? std::string() : Number(row);
    if (column != 1) {
        position += ';';
        position += Number(column);
    }
    return Csi(position, 'H');
}

std::string ColumnTo(int column) { return Csi(Number(column), 'G'); }
std::string Forward(int count) { return Csi(Count(count), 'C'); }
std::string Back(int count) { return Csi(Count(count), 'D'); }
std::string Up(int count) { return Csi(Count(count), 'A'); }
std::string Down(int count) { return Csi(Count(count), 'B'); }
std::string EraseCharacters(int count) { return Csi(Count(count), 'X'); }

std::string ScrollRegion(int top, int bottom) { return Csi(Number(top) + ";" + Number(bottom), 'r'); }

std::string Sgr(const std::vector<std::string>& parameters) {
    // An empty list yields CSI m, which resets all attributes just as 0 does.
    std::string out(CSI);
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) out += ';';
        out += parameters[i];
    }
    out += 'm';
    return out;
}

std::string ColourParameter(int pc, bool foreground, bool trueColor) {
    if (trueColor) {
        // Indexes the table directly, so pc must be 0..15.
        const uint32_t rgb = VGA_PALETTE[pc];
        return std::string(foreground ? "38;2;" : "48;2;") + Number(rgb >> 16) + ";" + Number((rgb >> 8) & 0xFF) + ";" +
               Number(rgb & 0xFF);
    }
    if (foreground) return Number((pc >= 8 ? 90 : 30) + AnsiFromPc(pc & 7));
    // The mask drops the bright bit: background 12 comes out as 4, though the 24-bit branch keeps
    // it bright.
    return Number(40 + AnsiFromPc(pc & 7));
}
