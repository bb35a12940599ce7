#include "platform/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/terminal/cp437.h"

namespace {

constexpr std::string_view CSI = "\x1b[";
constexpr std::string_view HIDE_CURSOR = "\x1b[?25l";
constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";
constexpr std::string_view AUTOWRAP_OFF = "\x1b[?7l";
constexpr std::string_view AUTOWRAP_ON = "\x1b[?7h";
constexpr std::string_view SYNC_BEGIN = "\x1b[?2026h";
constexpr std::string_view SYNC_END = "\x1b[?2026l";
// Frames this large are drawn as one synchronized update where the terminal can.
constexpr size_t SYNC_THRESHOLD = 2048;

constexpr std::string_view TOO_SMALL_NOTICE = "Please make the terminal at least 80 x 25";

// The background of cells that an erase left in the terminal's own colours:
// no model cell has it, so each of them is written.
constexpr uint8_t UNPAINTED = 0xFF;

// The VGA text palette in PC colour order.
constexpr uint32_t VGA_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// PC colours count blue as bit 0 and red as bit 2; ANSI colours the other way round.
int AnsiColour(int pc) { return (pc & 0b010) | ((pc & 0b001) << 2) | ((pc & 0b100) >> 2); }

std::string_view Glyph(uint8_t code, const RenderOptions& options) {
    static const std::array<char, 256> ascii = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c) table[c] = Cp437Ascii(static_cast<uint8_t>(c));
        return table;
    }();
    if (options.utf8) return Cp437Utf8(code);
    return std::string_view(&ascii[code], 1);
}

bool IsBlank(uint8_t code) { return code == ' ' || code == 0 || code == 255; }

// A blank shows only its background, so its foreground and blink are free.
bool SameLook(const Cell& a, const Cell& b, const RenderOptions& options) {
    if (a == b) return true;
    if (Glyph(a.character, options) != Glyph(b.character, options)) return false;
    if (IsBlank(a.character)) return a.attribute.background == b.attribute.background;
    return a.attribute == b.attribute;
}

bool PenDraws(const Attribute& pen, const Cell& cell) {
    if (IsBlank(cell.character)) return pen.background == cell.attribute.background;
    return pen == cell.attribute;
}

std::string Number(int n) { return std::to_string(n); }

std::string ColourParameter(int pc, bool foreground, const RenderOptions& options) {
    if (options.trueColor) {
        const uint32_t rgb = VGA_PALETTE[pc];
        return std::string(foreground ? "38;2;" : "48;2;") + Number(rgb >> 16) + ";" + Number((rgb >> 8) & 0xFF) +
               ";" + Number(rgb & 0xFF);
    }
    if (foreground) return Number((pc >= 8 ? 90 : 30) + AnsiColour(pc & 7));
    return Number(40 + AnsiColour(pc & 7));
}

std::string Sgr(const std::vector<std::string>& parameters) {
    std::string out(CSI);
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) out += ';';
        out += parameters[i];
    }
    out += 'm';
    return out;
}

// One render's view of the terminal, with the bytes that got it there.
struct Painter {
    Renderer state;
    const ScreenModel* screen;
    const RenderOptions* options;
    std::string out;

    // The cheapest SGR from the colours in force to ones that draw `cell`.
    void SetPen(const Cell& cell) {
        const Attribute& to = cell.attribute;
        if (state.attributeKnown && PenDraws(state.attribute, cell)) return;
        const bool blank = IsBlank(cell.character);
        // A full setting, starting from a reset since a host command may have
        // left bold or reverse in force.
        std::vector<std::string> full = {"0", ColourParameter(to.foreground, true, *options),
                                         ColourParameter(to.background, false, *options)};
        if (to.blink) full.push_back("5");
        std::string best = Sgr(full);
        Attribute result = to;
        if (state.attributeKnown) {
            const Attribute& from = state.attribute;
            std::vector<std::string> change;
            Attribute changed = from;
            if (!blank && from.blink != to.blink) change.push_back(to.blink ? "5" : "25");
            if (!blank && from.foreground != to.foreground) {
                // 30-37 alone would keep the bold that 90-97 set.
                if (options->brightSetsBold && from.foreground >= 8 && to.foreground < 8) change.push_back("22");
                change.push_back(ColourParameter(to.foreground, true, *options));
            }
            if (from.background != to.background) change.push_back(ColourParameter(to.background, false, *options));
            if (!blank) {
                changed.foreground = to.foreground;
                changed.blink = to.blink;
            }
            changed.background = to.background;
            const std::string incremental = Sgr(change);
            if (incremental.size() <= best.size()) {
                best = incremental;
                result = changed;
            }
        }
        out += best;
        state.attribute = result;
        state.attributeKnown = true;
    }

    // The cells from the cursor up to (not including) `column` on its row can be
    // written again instead of jumped over: all known, unchanged and in the pen.
    int RewriteCost(int row, int column) const {
        if (!state.attributeKnown) return -1;
        int cost = 0;
        for (int c = state.cursorColumn; c < column; ++c) {
            const Cell& cell = screen->cells[row - 1][c - 1];
            if (!state.known[row - 1][c - 1] || !PenDraws(state.attribute, cell)) return -1;
            cost += static_cast<int>(Glyph(cell.character, *options).size());
        }
        return cost;
    }

    std::string Rewrite(int row, int column) const {
        std::string bytes;
        for (int c = state.cursorColumn; c < column; ++c) bytes += Glyph(screen->cells[row - 1][c - 1].character, *options);
        return bytes;
    }

    static std::string Csi(const std::string& parameters, char final) {
        std::string bytes(CSI);
        bytes += parameters;
        bytes += final;
        return bytes;
    }
    static std::string Count(int count) { return count == 1 ? std::string() : Number(count); }
    static std::string Then(std::string_view first, const std::string& second) {
        std::string bytes(first);
        bytes += second;
        return bytes;
    }

    void MoveTo(int row, int column) {
        const int fromRow = state.cursorRow, fromColumn = state.cursorColumn;
        if (fromRow == row && fromColumn == column) return;
        std::string position = row == 1 && column == 1 ? std::string() : Number(row);
        if (column != 1) {
            position += ';';
            position += Number(column);
        }
        std::string best = Csi(position, 'H');
        auto consider = [&best](const std::string& candidate) {
            if (candidate.size() < best.size()) best = candidate;
        };
        if (fromRow == row) {
            consider(Csi(Number(column), 'G'));
            consider(column == 1 ? std::string("\r") : Then("\r", Csi(Count(column - 1), 'C')));
            if (fromColumn > 0 && column > fromColumn) {
                consider(Csi(Count(column - fromColumn), 'C'));
                const int cost = RewriteCost(row, column);
                if (cost >= 0 && static_cast<size_t>(cost) < best.size()) best = Rewrite(row, column);
            }
            if (fromColumn > 0 && column < fromColumn) consider(Csi(Count(fromColumn - column), 'D'));
        } else if (fromRow > 0) {
            if (row == fromRow + 1) {
                consider(column == 1 ? std::string("\r\n") : Then("\r\n", Csi(Count(column - 1), 'C')));
                consider(Then("\r\n", Csi(Number(column), 'G')));
            }
            if (fromColumn == column) {
                const int rows = row > fromRow ? row - fromRow : fromRow - row;
                consider(Csi(Count(rows), row > fromRow ? 'B' : 'A'));
            }
        }
        out += best;
        state.cursorRow = row;
        state.cursorColumn = column;
    }

    void Draw(int row, int column) {
        const Cell& cell = screen->cells[row - 1][column - 1];
        MoveTo(row, column);
        SetPen(cell);
        // The bottom-right cell with autowrap on makes some terminals scroll.
        const bool lastCell = row == SCREEN_ROWS && column == SCREEN_COLUMNS;
        if (lastCell) out += AUTOWRAP_OFF;
        out += Glyph(cell.character, *options);
        if (lastCell) out += AUTOWRAP_ON;
        state.shown[row - 1][column - 1] = cell;
        state.known[row - 1][column - 1] = true;
        // After column 80 the cursor waits at the edge or stands beyond it,
        // depending on the terminal's width: only its row is sure.
        state.cursorColumn = column == SCREEN_COLUMNS ? 0 : column + 1;
    }

    // What an erase leaves in a cell.
    Cell Erased() const {
        Cell cell{' ', state.attribute};
        if (!options->erasePaints) cell.attribute.background = UNPAINTED;
        return cell;
    }

    void Clear(Attribute attribute) {
        // Set even where the erase does not paint: the first cells are drawn
        // with it, and a terminal not known that paints after all gives the
        // cells beyond 80 x 25 its colour rather than a command's.
        SetPen(Cell{' ', attribute});
        out += CSI;
        out += "2J";
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                state.shown[row][column] = Erased();
                state.known[row][column] = true;
            }
    }

    // Rows 1..24 up by `count` inside a scroll region, so row 25 stays.
    void Scroll(int count, Attribute fill) {
        count = std::min(count, SCROLL_ROWS);
        if (options->erasePaints) SetPen(Cell{' ', fill});
        out += CSI;
        out += "1;" + Number(SCROLL_ROWS) + "r";
        out += CSI;
        out += Number(SCROLL_ROWS) + "H";
        out += std::string(count, '\n');
        for (int row = 0; row < SCROLL_ROWS; ++row)
            for (int column = 0; column < SCREEN_COLUMNS; ++column) {
                if (row + count < SCROLL_ROWS) {
                    state.shown[row][column] = state.shown[row + count][column];
                    state.known[row][column] = state.known[row + count][column];
                } else {
                    state.shown[row][column] = Erased();
                    state.known[row][column] = true;
                }
            }
        state.cursorRow = SCROLL_ROWS;
        state.cursorColumn = 1;
        // The new rows are written now, while the cursor is there (all of
        // them where the erase did not paint). Nothing here goes below row
        // 24, where a line feed would scroll the region.
        for (int row = SCROLL_ROWS - count + 1; row <= SCROLL_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                if (NeedsDrawing(row, column)) Draw(row, column);
        out += CSI;
        out += "r";
        // Setting the scroll region homes the cursor.
        state.cursorRow = 1;
        state.cursorColumn = 1;
    }

    bool NeedsDrawing(int row, int column) const {
        const Cell& cell = screen->cells[row - 1][column - 1];
        if (!state.known[row - 1][column - 1]) return screen->touched[row - 1][column - 1];
        return !SameLook(state.shown[row - 1][column - 1], cell, *options);
    }

    void DrawChanges() {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                if (NeedsDrawing(row, column)) Draw(row, column);
    }
};

Attribute CommonestBackground(const ScreenModel& screen, int fromRow, int toRow) {
    int counts[8] = {};
    for (int row = fromRow; row <= toRow; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) ++counts[screen.cells[row - 1][column - 1].attribute.background];
    Attribute attribute;
    attribute.background = static_cast<uint8_t>(std::max_element(counts, counts + 8) - counts);
    return attribute;
}

bool AllKnown(const Renderer& renderer, int rows) {
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            if (!renderer.known[row][column]) return false;
    return true;
}

// Between renders every known cell shows its model cell, so with no change
// marks at all there is nothing to compare.
bool AnyTouched(const ScreenModel& screen) {
    for (const auto& row : screen.touched)
        for (bool touched : row)
            if (touched) return true;
    return false;
}

enum class Plan { Nothing, CellsOnly, Clear, Scroll };

Painter Paint(const Renderer& renderer, const ScreenModel& screen, const RenderOptions& options, Plan plan) {
    Painter painter{renderer, &screen, &options, {}};
    if (plan == Plan::Clear) {
        painter.Clear(screen.clearedSinceFlush ? screen.clearAttribute : CommonestBackground(screen, 1, SCREEN_ROWS));
    } else if (plan == Plan::Scroll) {
        const int count = std::min(screen.scrollsSinceFlush, SCROLL_ROWS);
        painter.Scroll(count, CommonestBackground(screen, SCROLL_ROWS - count + 1, SCROLL_ROWS));
    }
    painter.state.wipe = false;
    if (plan != Plan::Nothing) painter.DrawChanges();
    return painter;
}

// The ways of bringing the terminal to the model that keep it right; the
// cheapest is sent. A clear or a scroll is required where unknown cells
// would otherwise keep or lose the wrong content.
std::vector<Plan> Plans(const Renderer& renderer, const ScreenModel& screen) {
    if (renderer.wipe) return {Plan::Clear};
    if (!screen.clearedSinceFlush && screen.scrollsSinceFlush == 0 && !AnyTouched(screen)) return {Plan::Nothing};
    if (screen.clearedSinceFlush) {
        if (!AllKnown(renderer, SCREEN_ROWS)) return {Plan::Clear};
        if (screen.scrollsSinceFlush > 0) return {Plan::Clear, Plan::Scroll, Plan::CellsOnly};
        return {Plan::Clear, Plan::CellsOnly};
    }
    if (screen.scrollsSinceFlush > 0) {
        if (!AllKnown(renderer, SCROLL_ROWS)) return {Plan::Scroll};
        return {Plan::Scroll, Plan::CellsOnly};
    }
    return {Plan::CellsOnly};
}

void ResetChangeMarks(ScreenModel& screen) {
    for (auto& row : screen.touched) std::fill(std::begin(row), std::end(row), false);
    screen.clearedSinceFlush = false;
    screen.scrollsSinceFlush = 0;
    screen.beepsSinceFlush = 0;
}

}  // namespace

std::string RenderChanges(Renderer& renderer, ScreenModel& screen, const RenderOptions& options, bool showCursor) {
    // Since a clear sent as a clear and a scroll sent as a scroll leave the
    // same picture as the cells redrawn, the candidates differ only in bytes.
    std::vector<Plan> plans = Plans(renderer, screen);
    Painter best = Paint(renderer, screen, options, plans[0]);
    for (size_t i = 1; i < plans.size(); ++i) {
        Painter other = Paint(renderer, screen, options, plans[i]);
        if (other.out.size() < best.out.size()) best = std::move(other);
    }

    std::string out;
    const bool drawing = !best.out.empty();
    const bool hidden = best.state.cursorVisibilityKnown && !best.state.cursorVisible;
    if ((drawing || !showCursor) && !hidden) {
        out += HIDE_CURSOR;
        best.state.cursorVisibilityKnown = true;
        best.state.cursorVisible = false;
    }
    if (best.out.size() >= SYNC_THRESHOLD) {
        out += SYNC_BEGIN;
        out += best.out;
        out += SYNC_END;
    } else {
        out += best.out;
    }
    if (showCursor) {
        // Past the end the visible cursor stays on column 80, which the model keeps.
        best.out.clear();
        best.MoveTo(screen.row, screen.column);
        out += best.out;
        if (!(best.state.cursorVisibilityKnown && best.state.cursorVisible)) {
            out += SHOW_CURSOR;
            best.state.cursorVisibilityKnown = true;
            best.state.cursorVisible = true;
        }
    }
    if (screen.beepsSinceFlush > 0) out += '\a';

    renderer = best.state;
    ResetChangeMarks(screen);
    return out;
}

void ForgetScreen(Renderer& renderer) {
    for (auto& row : renderer.known) std::fill(std::begin(row), std::end(row), false);
    renderer.cursorRow = 0;
    renderer.cursorColumn = 0;
    renderer.attributeKnown = false;
    renderer.cursorVisibilityKnown = false;
}

void ForceRepaint(Renderer& renderer, ScreenModel& screen) {
    ForgetScreen(renderer);
    renderer.wipe = true;
    for (auto& row : screen.touched) std::fill(std::begin(row), std::end(row), true);
}

std::string RenderTooSmallNotice(TerminalSize size, const RenderOptions&) {
    const int rows = std::max(size.rows, 1), columns = std::max(size.columns, 1);
    // The notice's words, wrapped to the width; a word wider than the
    // terminal is cut.
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < TOO_SMALL_NOTICE.size()) {
        size_t end = TOO_SMALL_NOTICE.find(' ', start);
        if (end == std::string_view::npos) end = TOO_SMALL_NOTICE.size();
        std::string word(TOO_SMALL_NOTICE.substr(start, end - start));
        start = end + 1;
        if (static_cast<int>(word.size()) > columns) word.resize(columns);
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
    if (static_cast<int>(lines.size()) > rows) lines.resize(rows);

    std::string out(HIDE_CURSOR);
    out += AUTOWRAP_OFF;
    out += "\x1b[0m\x1b[2J";
    const int top = 1 + (rows - static_cast<int>(lines.size())) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int column = 1 + (columns - static_cast<int>(lines[i].size())) / 2;
        out += std::string(CSI) + Number(top + static_cast<int>(i)) + ";" + Number(column) + "H" + lines[i];
    }
    out += AUTOWRAP_ON;
    return out;
}
