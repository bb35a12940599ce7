// Bytes the renderer sends for four typical frames on each kind of terminal,
// against a minimum worked out here on its own: each changed cell's character
// once, the cheapest cursor move for each gap and the cheapest colour change
// from the colours in force; where the terminal's erase leaves its own
// background, every cell a clear or a scroll blanked written as well. The
// renderer must stay within 1.1 times that minimum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_model.h"

namespace {

constexpr double LIMIT = 1.1;

// ---- The minimum, sharing nothing with the renderer ----------------------

struct Colours {
    int fg, bg;
    bool blink;
};

// UTF-8 length of the characters the frames below use.
int CharacterBytes(int code) {
    if (code >= 32 && code < 127) return 1;
    if (code >= 176 && code <= 223) return 3;  // shades, box drawing, blocks: U+25xx
    std::fprintf(stderr, "code %d not in the benchmark's table\n", code);
    std::abort();
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// ESC [ parameters final.
int Sequence(int parameterBytes) { return 3 + parameterBytes; }

// What a terminal takes: 24-bit colours or the palette; whether an erase
// paints the background in force; whether 90-97 set a bold that only 0 or 22
// clear (the Linux console).
struct Kind {
    const char* name;
    bool trueColor;
    bool erasePaints;
    bool brightSetsBold;
    bool erasesCharacters = true;  // where the erase paints, ECH does too
};

const Kind KINDS[] = {
    {"erase paints, palette (xterm, VTE, Konsole, kitty, alacritty, urxvt, st, mlterm)", false, true, false},
    {"erase paints, 24-bit (the same with COLORTERM=truecolor, but mlterm)", true, true, false},
    {"Linux console", false, true, true},
    {"erase paints, no erase of characters (tmux)", false, true, false, false},
    {"erase does not paint, palette (GNU screen, not known)", false, false, false},
    {"erase does not paint, 24-bit (a terminal not known, with COLORTERM)", true, false, false},
};

constexpr int VGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                         0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// 30..37, 90..97, 40..47, or 38;2;r;g;b and 48;2;r;g;b.
int ColourBytes(const Kind& kind, int pc) {
    if (!kind.trueColor) return 2;
    const int rgb = VGA[pc];
    return 5 + Digits(rgb >> 16) + 1 + Digits((rgb >> 8) & 0xFF) + 1 + Digits(rgb & 0xFF);
}

// The cheapest SGR from `now` (unknown when `known` is false) to draw a cell.
int ColourChange(const Kind& kind, bool known, const Colours& now, const Colours& want, bool blank) {
    // From scratch: reset, foreground, background, blink.
    int full = 1 + 1 + ColourBytes(kind, want.fg) + 1 + ColourBytes(kind, want.bg) + (want.blink ? 2 : 0);
    if (!known) return Sequence(full);
    std::vector<int> parts;
    // On the console a normal colour after a bright one clears bold first (22;).
    if (!blank && now.fg != want.fg)
        parts.push_back(ColourBytes(kind, want.fg) + (kind.brightSetsBold && now.fg >= 8 && want.fg < 8 ? 3 : 0));
    if (now.bg != want.bg) parts.push_back(ColourBytes(kind, want.bg));
    if (!blank && now.blink != want.blink) parts.push_back(want.blink ? 1 : 2);
    if (parts.empty()) return 0;
    int partial = -1;
    for (int p : parts) partial += p + 1;
    return Sequence(std::min(partial, full));
}

// The cheapest move from (row, column) to (toRow, toColumn); column 0 means
// the cursor stands at or beyond the right edge, row 0 that nothing is known.
int CursorMove(int row, int column, int toRow, int toColumn) {
    if (row == toRow && column == toColumn) return 0;
    int best = toColumn == 1 ? Sequence(Digits(toRow)) : Sequence(Digits(toRow) + 1 + Digits(toColumn));
    if (row == toRow) {
        best = std::min(best, toColumn == 1 ? 1 : Sequence(Digits(toColumn)));
        if (column > 0 && toColumn > column)
            best = std::min(best, toColumn - column == 1 ? Sequence(0) : Sequence(Digits(toColumn - column)));
    } else if (row > 0 && toRow == row + 1) {
        best = std::min(best, 2 + (toColumn == 1 ? 0 : std::min(Sequence(Digits(toColumn)), Sequence(Digits(toColumn - 1)))));
    }
    return best;
}

struct Picture {
    int code[SCREEN_ROWS + 1][SCREEN_COLUMNS + 1];
    Colours colours[SCREEN_ROWS + 1][SCREEN_COLUMNS + 1];
};

bool Blank(int code) { return code == 32 || code == 0 || code == 255; }

// A cleared picture; on a terminal whose erase does not paint, the cells have
// the terminal's own background, which no cell of the program has.
Picture Cleared(const Kind& kind, Colours colours) {
    if (!kind.erasePaints) colours.bg = -1;
    Picture picture{};
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            picture.code[r][c] = ' ';
            picture.colours[r][c] = colours;
        }
    return picture;
}

bool Differs(const Picture& a, const Picture& b, int r, int c) {
    if (a.code[r][c] != b.code[r][c]) return true;
    if (a.colours[r][c].bg != b.colours[r][c].bg) return true;
    if (Blank(b.code[r][c])) return false;
    return a.colours[r][c].fg != b.colours[r][c].fg || a.colours[r][c].blink != b.colours[r][c].blink;
}

struct Start {
    bool coloursKnown;
    Colours colours;
    int row, column;
};

int MinimumBytes(const Kind& kind, const Picture& before, const Picture& after, Start start) {
    int bytes = 0;
    Colours now = start.colours;
    bool known = start.coloursKnown;
    int row = start.row, column = start.column;
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            if (!Differs(before, after, r, c)) continue;
            bytes += CursorMove(row, column, r, c);
            const Colours& want = after.colours[r][c];
            const bool blank = Blank(after.code[r][c]);
            bytes += ColourChange(kind, known, now, want, blank);
            if (!known || !blank) now = want;
            now.bg = want.bg;
            known = true;
            bytes += CharacterBytes(after.code[r][c]);
            // The last cell must be written with autowrap off and on again.
            if (r == SCREEN_ROWS && c == SCREEN_COLUMNS) bytes += 2 * Sequence(2);
            row = r;
            column = c == SCREEN_COLUMNS ? 0 : c + 1;
        }
    return bytes;
}

Picture PictureOf(const ScreenModel& screen) {
    Picture picture{};
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            const Cell& cell = screen.cells[r - 1][c - 1];
            picture.code[r][c] = cell.character;
            picture.colours[r][c] = Colours{cell.attribute.foreground, cell.attribute.background, cell.attribute.blink};
        }
    return picture;
}

// ---- The floor of a bar move ---------------------------------------------
// A bar move changes a few stretches of cells (a stretch: changed cells side
// by side on one row). Its floor: every order of the stretches tried; in
// each, the cells written left to right with the cheapest colour change, the
// blanks that end it, of one background, erased instead (ECH, the cursor
// staying) where the erase paints and that is shorter; the way there the
// cheapest move, or the cells between written again where the colours in
// force draw them and that is shorter.

struct Stretch {
    int row, from, to;
};

std::vector<Stretch> Stretches(const Picture& before, const Picture& after) {
    std::vector<Stretch> stretches;
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            if (!Differs(before, after, r, c)) continue;
            if (!stretches.empty() && stretches.back().row == r && stretches.back().to == c - 1) stretches.back().to = c;
            else stretches.push_back({r, c, c});
        }
    return stretches;
}

bool Draws(const Colours& now, const Colours& want, bool blank) {
    return now.bg == want.bg && (blank || (now.fg == want.fg && now.blink == want.blink));
}

struct Pen {
    Colours now;
    bool known;
    int row, column;
};

void Put(const Kind& kind, const Picture& after, int r, int c, Pen& pen, int& bytes) {
    const Colours& want = after.colours[r][c];
    const bool blank = Blank(after.code[r][c]);
    bytes += ColourChange(kind, pen.known, pen.now, want, blank);
    if (!pen.known || !blank) pen.now = want;
    pen.now.bg = want.bg;
    pen.known = true;
    bytes += CharacterBytes(after.code[r][c]);
    if (r == SCREEN_ROWS && c == SCREEN_COLUMNS) bytes += 2 * Sequence(2);
    pen.column = c == SCREEN_COLUMNS ? 0 : c + 1;
}

int StretchBytes(const Kind& kind, const Picture& after, const Stretch& s, Pen& pen) {
    int bytes = CursorMove(pen.row, pen.column, s.row, s.from);
    if (pen.known && pen.row == s.row && pen.column > 0 && pen.column < s.from) {
        int rewrite = 0;
        for (int c = pen.column; c < s.from && rewrite >= 0; ++c)
            rewrite = Draws(pen.now, after.colours[s.row][c], Blank(after.code[s.row][c]))
                          ? rewrite + CharacterBytes(after.code[s.row][c])
                          : -1;
        if (rewrite >= 0) bytes = std::min(bytes, rewrite);
    }
    pen.row = s.row;
    int erasedFrom = s.to + 1;
    if (kind.erasePaints && kind.erasesCharacters)
        while (erasedFrom > s.from && Blank(after.code[s.row][erasedFrom - 1]) &&
               after.colours[s.row][erasedFrom - 1].bg == after.colours[s.row][s.to].bg)
            --erasedFrom;
    const int count = s.to + 1 - erasedFrom;
    const int erase = Sequence(count == 1 ? 0 : Digits(count));
    const bool lastCell = s.row == SCREEN_ROWS && s.to == SCREEN_COLUMNS;
    const bool erasing = count > 0 && erase < count + (lastCell ? 2 * Sequence(2) : 0);
    for (int c = s.from; c <= (erasing ? erasedFrom - 1 : s.to); ++c) Put(kind, after, s.row, c, pen, bytes);
    if (erasing) {
        const Colours& want = after.colours[s.row][erasedFrom];
        bytes += ColourChange(kind, pen.known, pen.now, want, true);
        if (!pen.known) pen.now = want;
        pen.now.bg = want.bg;
        pen.known = true;
        bytes += erase;
        pen.column = erasedFrom;
    }
    return bytes;
}

int BarMoveFloor(const Kind& kind, const Picture& before, const Picture& after, Start start) {
    const std::vector<Stretch> stretches = Stretches(before, after);
    std::vector<int> order(stretches.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    int best = -1;
    do {
        Pen pen{start.colours, start.coloursKnown, start.row, start.column};
        int bytes = 0;
        for (int i : order) bytes += StretchBytes(kind, after, stretches[i], pen);
        if (best < 0 || bytes < best) best = bytes;
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

// ---- The frames -----------------------------------------------------------

void Write(ScreenModel& screen, int row, int column, int fg, int bg, const std::string& text) {
    SetColor(screen, fg, bg);
    MoveCursor(screen, row, column);
    WriteText(screen, text);
}

std::string Padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// The menu screen with two plain names in the list window and the bar on row 3.
ScreenModel MenuScreen() {
    ScreenModel screen;
    SetColor(screen, 7, 0);
    ClearScreen(screen);
    const std::string names[] = {"Editor", "Shell"};
    for (int i = 0; i < 2; ++i) {
        Write(screen, 3 + i, 51, 4, 0, std::to_string(i + 1) + ". ");
        Write(screen, 3 + i, 54, 12, 0, Padded(names[i], 23));
    }
    for (int row = 3; row <= 19; ++row) Write(screen, row, 78, 7, 0, std::string(1, char(176)));
    return screen;
}

void DrawBar(ScreenModel& screen, int row, const std::string& name, int number) {
    Write(screen, row, 51, 14, 1, Padded(std::to_string(number) + ". " + name, 26));
    Write(screen, row, 78, 15, 0, std::string(1, char(178)));
}

void DrawPlainRow(ScreenModel& screen, int row, const std::string& name, int number) {
    Write(screen, row, 51, 4, 0, std::to_string(number) + ". ");
    Write(screen, row, 54, 12, 0, Padded(name, 23));
    Write(screen, row, 78, 7, 0, std::string(1, char(176)));
}

// Every cell set: a picture of boxes, shades and text in runs of colour.
ScreenModel BusyScreen() {
    ScreenModel screen;
    SetColor(screen, 7, 0);
    ClearScreen(screen);
    const std::string words = "the quick brown fox jumps over the lazy dog 0123456789 ";
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const int run = (row * 7 + column / 6) % 16;
            int code = (row + column) % 9 == 0 ? 176 + (row + column) % 48 : words[(row * 13 + column) % words.size()];
            PutCell(screen, row, column, static_cast<uint8_t>(code),
                    Attribute{static_cast<uint8_t>(run), static_cast<uint8_t>((row / 3 + column / 20) % 8), false});
        }
    return screen;
}

// Rows 1..24 of command output in 15 on 1 and the prompt on row 25.
ScreenModel OutputScreen() {
    ScreenModel screen;
    SetColor(screen, 15, 1);
    ClearScreen(screen);
    for (int row = 1; row <= SCROLL_ROWS; ++row) {
        MoveCursor(screen, row, 1);
        WriteText(screen, "FILE" + std::to_string(row) + "    DAT     1234 12-23-26  5:45p");
    }
    return screen;
}

RenderOptions OptionsFor(const Kind& kind) {
    return RenderOptions{.drawing = {.trueColor = kind.trueColor,
                                     .erasePaints = kind.erasePaints,
                                     .brightSetsBold = kind.brightSetsBold,
                                     .eraseCharacters = kind.erasesCharacters}};
}

// The bytes sent, the minimum or floor, and the ratio allowed between them.
struct Figures {
    size_t bytes;
    int minimum;
    double limit = LIMIT;
};

Start StartOf(const ShownScreen& renderer) {
    const Attribute pen = renderer.pen.value_or(Attribute{});
    return Start{renderer.pen.has_value(), Colours{pen.foreground, pen.background, pen.blink}, renderer.cursorRow,
                 renderer.cursorColumn};
}

// The cursor hidden once (ESC [ ? 2 5 l); frames of 2,048 bytes or more as
// one synchronized update (ESC [ ? 2 0 2 6 h ... l), as the design asks.
int Framing(int bytes) { return Sequence(3) + (bytes >= 2048 ? 2 * Sequence(5) : 0); }

// A bar move is held to 1.05 times its floor.
constexpr double BAR_LIMIT = 1.05;

// The screen rendered, then each move but the last, as the keys before it
// did; the last one measured.
Figures BarMove(const Kind& kind, ScreenModel screen, const std::vector<std::function<void(ScreenModel&)>>& moves) {
    const RenderOptions options = OptionsFor(kind);
    ShownScreen renderer;
    RenderChanges(renderer, screen, options, false);
    for (size_t i = 0; i + 1 < moves.size(); ++i) {
        moves[i](screen);
        RenderChanges(renderer, screen, options, false);
    }
    const Picture before = PictureOf(screen);
    const Start start = StartOf(renderer);
    moves.back()(screen);
    const int floor = BarMoveFloor(kind, before, PictureOf(screen), start);
    return {RenderChanges(renderer, screen, options, false).size(), floor, BAR_LIMIT};
}

// Two names, the thumb moving with the bar.
Figures HighlightBarMove(const Kind& kind) {
    ScreenModel screen = MenuScreen();
    DrawBar(screen, 3, "Editor", 1);
    return BarMove(kind, screen, {[](ScreenModel& s) {
                       DrawPlainRow(s, 3, "Editor", 1);
                       DrawBar(s, 4, "Shell", 2);
                   }});
}

// A window of 17 plain names: Down from the third to the fourth, the Down
// from the second before it; the thumb stays on row 3.
Figures DownBetweenPlainNames(const Kind& kind) {
    ScreenModel screen = MenuScreen();
    auto name = [](int row) { return "Program number " + std::to_string(row - 2); };
    for (int row = 3; row <= 19; ++row) DrawPlainRow(screen, row, name(row), row - 2);
    Write(screen, 3, 78, 15, 0, std::string(1, char(178)));
    DrawBar(screen, 4, name(4), 2);
    Write(screen, 4, 78, 7, 0, std::string(1, char(176)));
    auto down = [&name](int from) {
        return [&name, from](ScreenModel& s) {
            DrawPlainRow(s, from, name(from), from - 2);
            DrawBar(s, from + 1, name(from + 1), from - 1);
            Write(s, from + 1, 78, 7, 0, std::string(1, char(176)));
        };
    };
    return BarMove(kind, screen, {down(4), down(5)});
}

// The first frame on a terminal of which nothing is known: the clear the
// program made has to go out as a clear (colours from scratch, ESC [ 2 J),
// since cells beyond 80 x 25 must be blanked too.
Figures FirstFrame(const Kind& kind, ScreenModel screen) {
    const Colours clear{7, 0, false};
    const int bytes = ColourChange(kind, false, {}, clear, true) + Sequence(1) +
                      MinimumBytes(kind, Cleared(kind, clear), PictureOf(screen), Start{true, clear, 0, 0});
    ShownScreen renderer;
    return {RenderChanges(renderer, screen, OptionsFor(kind), false).size(), bytes + Framing(bytes)};
}

Figures BusyFirstFrame(const Kind& kind) { return FirstFrame(kind, BusyScreen()); }

Figures MenuFirstFrame(const Kind& kind) {
    ScreenModel screen = MenuScreen();
    DrawBar(screen, 3, "Editor", 1);
    return FirstFrame(kind, screen);
}

// One line of output more: rows 1..24 scroll as a region (ESC [ 1 ; 2 4 r,
// ESC [ 2 4 H, line feed, ESC [ r), the pen's background set for the line
// feed where the erase paints with it, and the new row 24 written from where
// the line feed leaves the cursor.
Figures OutputScroll(const Kind& kind) {
    const RenderOptions options = OptionsFor(kind);
    ScreenModel screen = OutputScreen();
    ShownScreen renderer;
    RenderChanges(renderer, screen, options, false);
    const Start start = StartOf(renderer);
    Picture scrolled = PictureOf(screen);
    const Colours fill{15, 1, false};
    for (int r = 1; r < SCROLL_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            scrolled.code[r][c] = scrolled.code[r + 1][c];
            scrolled.colours[r][c] = scrolled.colours[r + 1][c];
        }
    for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
        scrolled.code[SCROLL_ROWS][c] = ' ';
        scrolled.colours[SCROLL_ROWS][c] = Colours{fill.fg, kind.erasePaints ? fill.bg : -1, false};
    }
    MoveCursor(screen, SCROLL_ROWS, 1);
    WriteLine(screen, "");
    WriteText(screen, "C:\\>");
    const int pen = kind.erasePaints ? ColourChange(kind, start.coloursKnown, start.colours, fill, true) : 0;
    Start after = start;
    if (kind.erasePaints) {
        after.colours.bg = fill.bg;
        after.coloursKnown = true;
    }
    after.row = SCROLL_ROWS;
    after.column = 1;
    const int minimum = pen + Sequence(4) + Sequence(2) + 1 + Sequence(0) + MinimumBytes(kind, scrolled, PictureOf(screen), after);
    return {RenderChanges(renderer, screen, options, false).size(), minimum};
}

void Report(benchmark::State& state, const Figures& figures) {
    const double ratio = double(figures.bytes) / figures.minimum;
    state.counters["bytes"] = double(figures.bytes);
    state.counters["minimum"] = figures.minimum;
    state.counters["ratio"] = ratio;
    if (ratio > figures.limit) state.SkipWithError("more than the limit times the minimum");
}

void BM_HighlightBarMove(benchmark::State& state) {
    Figures figures{};
    for (auto _ : state) {
        figures = HighlightBarMove(KINDS[0]);
        benchmark::DoNotOptimize(figures);
    }
    Report(state, figures);
}
BENCHMARK(BM_HighlightBarMove);

void BM_BusyFirstFrame(benchmark::State& state) {
    Figures figures{};
    for (auto _ : state) {
        figures = BusyFirstFrame(KINDS[0]);
        benchmark::DoNotOptimize(figures);
    }
    Report(state, figures);
}
BENCHMARK(BM_BusyFirstFrame);

// What an empty key poll costs when nothing changed: the comparison alone.
void BM_RenderNothingChanged(benchmark::State& state) {
    ScreenModel screen = BusyScreen();
    ShownScreen renderer;
    const RenderOptions options = OptionsFor(KINDS[0]);
    RenderChanges(renderer, screen, options, false);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes += RenderChanges(renderer, screen, options, false).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RenderNothingChanged);

}  // namespace

int main(int argc, char** argv) {
    bool within = true;
    const std::pair<const char*, Figures (*)(const Kind&)> frames[] = {{"highlight bar move", HighlightBarMove},
                                                                       {"Down, plain names", DownBetweenPlainNames},
                                                                       {"busy first frame", BusyFirstFrame},
                                                                       {"menu first frame", MenuFirstFrame},
                                                                       {"output scroll", OutputScroll}};
    for (const Kind& kind : KINDS) {
        std::printf("%s\n", kind.name);
        for (const auto& [name, frame] : frames) {
            const Figures figures = frame(kind);
            const double ratio = double(figures.bytes) / figures.minimum;
            std::printf("  %-20s %6zu bytes, minimum %6d, ratio %.3f (limit %.2f)\n", name, figures.bytes, figures.minimum,
                        ratio, figures.limit);
            within = within && ratio <= figures.limit;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return within ? 0 : 1;
}
