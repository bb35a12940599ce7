#include "platform/terminal/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/terminal/cursor_moves.h"
#include "platform/terminal/escape_writer.h"
#include "platform/terminal/pen_changes.h"

namespace {

// Frames this large are drawn as one synchronized update where the terminal can.
constexpr size_t SYNC_THRESHOLD = 2048;

constexpr std::string_view TOO_SMALL_NOTICE = "Please make the terminal at least 80 x 25";

// The background of cells that an erase left in the terminal's own colours:
// no model cell has it, so each of them is written.
constexpr uint8_t UNPAINTED = 0xFF;

std::string_view Glyph(uint8_t code, const RenderOptions& options) {
    static const std::array<char, 256> ascii = [] {
        std::array<char, 256> table{};
        for (int c = 0; c < 256; ++c) table[c] = Cp437Ascii(static_cast<uint8_t>(c));
        return table;
    }();
    if (options.utf8) return Cp437Utf8(code);
    return std::string_view(&ascii[code], 1);
}

// Whether the terminal shows the two alike: a blank's foreground and blink do not show.
bool SameLook(const Cell& a, const Cell& b, const RenderOptions& options) {
    if (a == b) return true;
    if (a.character != b.character && Glyph(a.character, options) != Glyph(b.character, options)) return false;
    if (IsBlank(a.character)) return a.attribute.background == b.attribute.background;
    return a.attribute == b.attribute;
}

// Cells to draw side by side on one row.
struct Stretch {
    int row, from, to;
};

// A cell of the shadow as it was before a trial painted it.
struct CellBefore {
    int row, column;
    Cell shown;
    bool known;
};

// What a trial changes of the shadow besides its cells.
struct ShadowRest {
    int cursorRow, cursorColumn;
    std::optional<Attribute> pen;
    std::optional<bool> cursorVisible;
};

// One render's view of the terminal, with the bytes that got it there. It
// paints on the shadow it is given, the shown screen itself: no copy of it.
// A trial notes the cells it paints in `undo`, so that they can be put back.
struct Painter {
    ShownScreen& state;
    const ScreenModel* screen;
    const RenderOptions* options;
    std::string out;
    std::vector<CellBefore>* undo = nullptr;

    void Note(int row, int column) {
        if (undo != nullptr)
            undo->push_back({row, column, state.shown[row - 1][column - 1], state.known[row - 1][column - 1]});
    }

    void SetPen(const Cell& cell) {
        // Most cells are drawn in the pen in force: those cost no call.
        if (state.pen && PenDraws(*state.pen, cell)) return;
        PenChange change = CheapestPen(state.pen, cell, options->drawing);
        out += change.bytes;
        state.pen = change.pen;
    }

    // The cells from the cursor up to (not including) `column` on its row can be
    // written again instead of jumped over: all known, unchanged and in the pen.
    int RewriteCost(int row, int column) const {
        if (!state.pen) return -1;
        int cost = 0;
        for (int c = state.cursorColumn; c < column; ++c) {
            const Cell& cell = screen->cells[row - 1][c - 1];
            if (!state.known[row - 1][c - 1] || !PenDraws(*state.pen, cell)) return -1;
            cost += static_cast<int>(Glyph(cell.character, *options).size());
        }
        return cost;
    }

    std::string Rewrite(int row, int column) const {
        std::string bytes;
        for (int c = state.cursorColumn; c < column; ++c)
            bytes += Glyph(screen->cells[row - 1][c - 1].character, *options);
        return bytes;
    }

    void MoveTo(int row, int column) {
        if (state.cursorRow == row && state.cursorColumn == column) return;  // most cells: the next one
        const CursorMove move = CheapestMove(state.cursorRow, state.cursorColumn, row, column,
                                             [this, row, column] { return RewriteCost(row, column); });
        out += move.rewrite ? Rewrite(row, column) : move.bytes;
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
        Note(row, column);
        ShowWritten(state, row, column, cell);
    }

    // What an erase leaves in a cell: a blank, whose background alone counts;
    // where the erase does not paint, that is no pen's, so none need be known.
    Cell Erased() const {
        if (!options->drawing.erasePaints) return Cell{' ', Attribute{7, UNPAINTED, false}};
        return Cell{' ', *state.pen};
    }

    void Clear(Attribute attribute) {
        // Set even where the erase does not paint: the first cells are drawn
        // with it, and a terminal not known that paints after all gives the
        // cells beyond 80 x 25 its colour rather than a command's.
        SetPen(Cell{' ', attribute});
        out += ERASE_DISPLAY;
        ShowCleared(state, Erased());
    }

    // Rows 1..24 up by `count` inside a scroll region, so row 25 stays.
    void Scroll(int count, Attribute fill) {
        count = std::min(count, SCROLL_ROWS);
        if (options->drawing.erasePaints) SetPen(Cell{' ', fill});
        out += ScrollRegion(1, SCROLL_ROWS);
        out += ShortCursorTo(SCROLL_ROWS, 1);
        out += std::string(count, '\n');
        ShowScrolled(state, count, Erased());
        state.cursorRow = SCROLL_ROWS;
        state.cursorColumn = 1;
        // The new rows are written now, while the cursor is there (all of
        // them where the erase did not paint). Nothing here goes below row
        // 24, where a line feed would scroll the region.
        for (int row = SCROLL_ROWS - count + 1; row <= SCROLL_ROWS; ++row)
            for (int column = 1; column <= SCREEN_COLUMNS; ++column)
                if (NeedsDrawing(row, column)) Draw(row, column);
        out += WHOLE_SCREEN_SCROLLS;
        // Setting the scroll region homes the cursor.
        state.cursorRow = 1;
        state.cursorColumn = 1;
    }

    bool NeedsDrawing(int row, int column) const {
        const Cell& cell = screen->cells[row - 1][column - 1];
        if (!state.known[row - 1][column - 1]) return screen->touched[row - 1][column - 1];
        return !SameLook(state.shown[row - 1][column - 1], cell, *options);
    }

    // The blanks from `column` on, all to be drawn in its background, that one
    // erase of characters makes for fewer bytes than writing them; 0 when
    // writing them is as cheap, or the erase does not paint.
    int ErasableRun(int row, int column) const {
        if (!options->drawing.erasePaints || !options->drawing.eraseCharacters) return 0;
        const uint8_t background = screen->cells[row - 1][column - 1].attribute.background;
        int end = column;
        while (end <= SCREEN_COLUMNS && IsBlank(screen->cells[row - 1][end - 1].character) &&
               screen->cells[row - 1][end - 1].attribute.background == background && NeedsDrawing(row, end))
            ++end;
        const int count = end - column;
        // An erase takes three bytes at least: no shorter run gains by it but
        // at the bottom-right cell, which costs the autowrap guard.
        if (count == 0 || (count <= 3 && !(row == SCREEN_ROWS && end > SCREEN_COLUMNS))) return 0;
        size_t written = static_cast<size_t>(count);
        if (row == SCREEN_ROWS && end > SCREEN_COLUMNS) written += AUTOWRAP_OFF.size() + AUTOWRAP_ON.size();
        // The erase leaves the cursor where it began.
        size_t erased = EraseCharacters(count).size();
        if (end <= SCREEN_COLUMNS && NeedsDrawing(row, end)) erased += Forward(count).size();
        return erased < written ? count : 0;
    }

    void Erase(int row, int column, int count) {
        MoveTo(row, column);
        SetPen(screen->cells[row - 1][column - 1]);
        out += EraseCharacters(count);
        for (int c = column; c < column + count; ++c) {
            Note(row, c);
            state.shown[row - 1][c - 1] = Cell{' ', *state.pen};
            state.known[row - 1][c - 1] = true;
        }
    }

    // The cells to draw, in stretches side by side on a row, from the top.
    // Between renders every known cell shows its model cell: when nothing but
    // cells changed (onlyTouched), only the touched ones can differ.
    std::vector<Stretch> Stretches(bool onlyTouched) const {
        std::vector<Stretch> stretches;
        for (int row = 1; row <= SCREEN_ROWS; ++row) {
            const bool* touched = screen->touched[row - 1];
            if (onlyTouched && std::memchr(touched, true, SCREEN_COLUMNS) == nullptr) continue;
            for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
                if ((onlyTouched && !touched[column - 1]) || !NeedsDrawing(row, column)) continue;
                if (!stretches.empty() && stretches.back().row == row && stretches.back().to == column - 1)
                    stretches.back().to = column;
                else
                    stretches.push_back({row, column, column});
            }
        }
        return stretches;
    }

    void DrawStretch(const Stretch& stretch) {
        for (int column = stretch.from; column <= stretch.to; ++column) {
            const int erasable = ErasableRun(stretch.row, column);
            if (erasable == 0) {
                Draw(stretch.row, column);
                continue;
            }
            Erase(stretch.row, column, erasable);
            column += erasable - 1;
        }
    }

    // What it costs to start on a stretch from where the cursor and the pen are.
    size_t StartCost(const Stretch& stretch) const {
        const CursorMove move = CheapestMove(state.cursorRow, state.cursorColumn, stretch.row, stretch.from,
                                             [this, &stretch] { return RewriteCost(stretch.row, stretch.from); });
        const size_t moveBytes = move.rewrite ? static_cast<size_t>(RewriteCost(stretch.row, stretch.from)) : move.bytes.size();
        const Cell& first = screen->cells[stretch.row - 1][stretch.from - 1];
        if (state.pen && PenDraws(*state.pen, first)) return moveBytes;
        return moveBytes + CheapestPen(state.pen, first, options->drawing).bytes.size();
    }

    // Each time the stretch that is cheapest to start on: after a bar moved
    // down, the pen in force draws the new bar below the old one. True when
    // that was the order from the top all the same.
    bool DrawCheapestFirst(std::vector<Stretch> left) {
        bool fromTheTop = true;
        while (!left.empty()) {
            size_t best = 0, bestCost = StartCost(left[0]);
            for (size_t i = 1; i < left.size(); ++i) {
                const size_t cost = StartCost(left[i]);
                if (cost < bestCost) {
                    best = i;
                    bestCost = cost;
                }
            }
            DrawStretch(left[best]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
            fromTheTop = fromTheTop && best == 0;
        }
        return fromTheTop;
    }
};

Attribute CommonestBackground(const ScreenModel& screen, int fromRow, int toRow) {
    int counts[8] = {};
    for (int row = fromRow; row <= toRow; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column)
            ++counts[screen.cells[row - 1][column - 1].attribute.background];
    Attribute attribute;
    attribute.background = static_cast<uint8_t>(std::max_element(counts, counts + 8) - counts);
    return attribute;
}

// Between renders every known cell shows its model cell, so with no change
// marks at all there is nothing to compare.
bool AnyTouched(const ScreenModel& screen) {
    return std::memchr(screen.touched, true, sizeof screen.touched) != nullptr;
}

ShadowRest RestOf(const ShownScreen& shown) {
    return {shown.cursorRow, shown.cursorColumn, shown.pen, shown.cursorVisible};
}

void SetRest(ShownScreen& shown, const ShadowRest& rest) {
    shown.cursorRow = rest.cursorRow;
    shown.cursorColumn = rest.cursorColumn;
    shown.pen = rest.pen;
    shown.cursorVisible = rest.cursorVisible;
}

// The shadow as it was before a trial: its cells, newest first, then the rest.
void PutBack(ShownScreen& shown, std::vector<CellBefore>& undo, const ShadowRest& before) {
    for (auto cell = undo.rbegin(); cell != undo.rend(); ++cell) {
        shown.shown[cell->row - 1][cell->column - 1] = cell->shown;
        shown.known[cell->row - 1][cell->column - 1] = cell->known;
    }
    undo.clear();
    SetRest(shown, before);
}

// What a trial left in the cells it painted, to be put there again.
std::vector<CellBefore> CellsAfter(const ShownScreen& shown, const std::vector<CellBefore>& undo) {
    std::vector<CellBefore> after = undo;
    for (CellBefore& cell : after) {
        cell.shown = shown.shown[cell.row - 1][cell.column - 1];
        cell.known = shown.known[cell.row - 1][cell.column - 1];
    }
    return after;
}

enum class Plan { Nothing, CellsOnly, Clear, Scroll };

// More stretches than this are drawn from the top only: the choice of the
// next one costs a move and a pen change for each one left.
constexpr size_t FEW_STRETCHES = 8;

// The bytes of `plan`, painted on `state`.
std::string Paint(ShownScreen& state, const ScreenModel& screen, const RenderOptions& options, Plan plan) {
    Painter painter{state, &screen, &options, {}};
    if (plan == Plan::Clear) {
        painter.Clear(screen.clearedSinceFlush ? screen.clearAttribute : CommonestBackground(screen, 1, SCREEN_ROWS));
    } else if (plan == Plan::Scroll) {
        const int count = std::min(screen.scrollsSinceFlush, SCROLL_ROWS);
        painter.Scroll(count, CommonestBackground(screen, SCROLL_ROWS - count + 1, SCROLL_ROWS));
    }
    state.wipe = false;
    if (plan == Plan::Nothing) return std::move(painter.out);
    const bool onlyCells = !screen.clearedSinceFlush && screen.scrollsSinceFlush == 0;
    const std::vector<Stretch> stretches = painter.Stretches(plan == Plan::CellsOnly && onlyCells);
    if (plan != Plan::CellsOnly || stretches.size() < 2 || stretches.size() > FEW_STRETCHES) {
        for (const Stretch& stretch : stretches) painter.DrawStretch(stretch);
        return std::move(painter.out);
    }
    // The two orders tried on the shadow itself: the first put back, and
    // what it left put there again if it is the cheaper (ties go to the
    // order from the top). Where the cheapest first is that order, it is the same.
    const ShadowRest before = RestOf(state);
    std::vector<CellBefore> undo;
    Painter cheapestFirst{state, &screen, &options, {}, &undo};
    if (cheapestFirst.DrawCheapestFirst(stretches)) return std::move(cheapestFirst.out);
    const std::vector<CellBefore> cheapestCells = CellsAfter(state, undo);
    const ShadowRest cheapestRest = RestOf(state);
    PutBack(state, undo, before);
    painter.undo = &undo;
    for (const Stretch& stretch : stretches) painter.DrawStretch(stretch);
    if (cheapestFirst.out.size() >= painter.out.size()) return std::move(painter.out);
    PutBack(state, undo, before);
    for (const CellBefore& cell : cheapestCells) {
        state.shown[cell.row - 1][cell.column - 1] = cell.shown;
        state.known[cell.row - 1][cell.column - 1] = cell.known;
    }
    SetRest(state, cheapestRest);
    return std::move(cheapestFirst.out);
}

// The ways of bringing the terminal to the model that keep it right; the
// cheapest is sent. A clear or a scroll is required where unknown cells
// would otherwise keep or lose the wrong content.
std::vector<Plan> Plans(const ShownScreen& shown, const ScreenModel& screen) {
    if (shown.wipe) return {Plan::Clear};
    if (!screen.clearedSinceFlush && screen.scrollsSinceFlush == 0 && !AnyTouched(screen)) return {Plan::Nothing};
    if (screen.clearedSinceFlush) {
        if (!AllKnown(shown, SCREEN_ROWS)) return {Plan::Clear};
        if (screen.scrollsSinceFlush > 0) return {Plan::Clear, Plan::Scroll, Plan::CellsOnly};
        return {Plan::Clear, Plan::CellsOnly};
    }
    if (screen.scrollsSinceFlush > 0) {
        if (!AllKnown(shown, SCROLL_ROWS)) return {Plan::Scroll};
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

// The words of `text` in lines of at most `columns`; a word wider than that is cut.
std::vector<std::string> WrapWords(std::string_view text, int columns) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        std::string word(text.substr(start, end - start));
        start = end + 1;
        if (static_cast<int>(word.size()) > columns) word.resize(columns);
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

bool NothingToRender(const ShownScreen& shown, const ScreenModel& screen, bool showCursor) {
    if (shown.wipe || screen.clearedSinceFlush || screen.scrollsSinceFlush > 0 || screen.beepsSinceFlush > 0)
        return false;
    if (AnyTouched(screen)) return false;
    if (!showCursor) return shown.cursorVisible == false;
    return shown.cursorVisible == true && shown.cursorRow == screen.row && shown.cursorColumn == screen.column;
}

std::string RenderChanges(ShownScreen& shown, ScreenModel& screen, const RenderOptions& options, bool showCursor) {
    if (NothingToRender(shown, screen, showCursor)) return "";
    // Since a clear sent as a clear and a scroll sent as a scroll leave the
    // same picture as the cells redrawn, the candidates differ only in bytes.
    // One plan paints on the shadow itself; of several (after a clear or a
    // scroll, rarely), each paints on a copy.
    const std::vector<Plan> plans = Plans(shown, screen);
    std::string drawn;
    if (plans.size() == 1) {
        drawn = Paint(shown, screen, options, plans[0]);
    } else {
        std::optional<ShownScreen> best;
        for (Plan plan : plans) {
            ShownScreen trial = shown;
            std::string bytes = Paint(trial, screen, options, plan);
            if (!best || bytes.size() < drawn.size()) {
                best = trial;
                drawn = std::move(bytes);
            }
        }
        shown = *best;
    }

    std::string out;
    const bool hidden = shown.cursorVisible == false;
    if ((!drawn.empty() || !showCursor) && !hidden) {
        out += HIDE_CURSOR;
        shown.cursorVisible = false;
    }
    if (drawn.size() >= SYNC_THRESHOLD) {
        out += SYNC_BEGIN;
        out += drawn;
        out += SYNC_END;
    } else {
        out += drawn;
    }
    if (showCursor) {
        // Past the end the visible cursor stays on column 80, which the model keeps.
        Painter cursor{shown, &screen, &options, {}};
        cursor.MoveTo(screen.row, screen.column);
        out += cursor.out;
        if (shown.cursorVisible != true) {
            out += SHOW_CURSOR;
            shown.cursorVisible = true;
        }
    }
    if (screen.beepsSinceFlush > 0) out += '\a';

    ResetChangeMarks(screen);
    return out;
}

std::string RenderTooSmallNotice(TerminalSize size) {
    const int rows = std::max(size.rows, 1), columns = std::max(size.columns, 1);
    std::vector<std::string> lines = WrapWords(TOO_SMALL_NOTICE, columns);
    if (static_cast<int>(lines.size()) > rows) lines.resize(rows);

    std::string out(HIDE_CURSOR);
    out += AUTOWRAP_OFF;
    out += DEFAULT_COLOURS;
    out += ERASE_DISPLAY;
    const int top = 1 + (rows - static_cast<int>(lines.size())) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int column = 1 + (columns - static_cast<int>(lines[i].size())) / 2;
        out += CursorTo(top + static_cast<int>(i), column) + lines[i];
    }
    out += AUTOWRAP_ON;
    return out;
}
