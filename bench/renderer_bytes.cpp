// Bytes the renderer sends for two typical frames, against a minimum worked
// out here on its own: each changed cell's character once, the cheapest
// cursor move for each gap and the cheapest colour change from the colours in
// force. The renderer must stay within 1.1 times that minimum.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/renderer.h"
#include "platform/screen_model.h"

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

int ForegroundBytes(int fg) { (void)fg; return 2; }  // 30..37 or 90..97
int BackgroundBytes(int bg) { (void)bg; return 2; }  // 40..47

// The cheapest SGR from `now` (unknown when `known` is false) to draw a cell.
int ColourChange(bool known, const Colours& now, const Colours& want, bool blank) {
    // From scratch: reset, foreground, background, blink.
    int full = 1 + 1 + ForegroundBytes(want.fg) + 1 + BackgroundBytes(want.bg) + (want.blink ? 2 : 0);
    if (!known) return Sequence(full);
    std::vector<int> parts;
    if (!blank && now.fg != want.fg) parts.push_back(ForegroundBytes(want.fg));
    if (now.bg != want.bg) parts.push_back(BackgroundBytes(want.bg));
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

int MinimumBytes(const Picture& before, const Picture& after, Start start) {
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
            bytes += ColourChange(known, now, want, blank);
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

struct Figures {
    size_t bytes;
    int minimum;
};

Figures HighlightBarMove() {
    ScreenModel screen = MenuScreen();
    DrawBar(screen, 3, "Editor", 1);
    Renderer renderer;
    RenderChanges(renderer, screen, RenderOptions{}, false);
    const Picture before = PictureOf(screen);
    const Start start{renderer.attributeKnown,
                      Colours{renderer.attribute.foreground, renderer.attribute.background, renderer.attribute.blink},
                      renderer.cursorRow, renderer.cursorColumn};
    DrawPlainRow(screen, 3, "Editor", 1);
    DrawBar(screen, 4, "Shell", 2);
    const int minimum = MinimumBytes(before, PictureOf(screen), start);
    return {RenderChanges(renderer, screen, RenderOptions{}, false).size(), minimum};
}

Figures BusyFirstFrame() {
    ScreenModel screen = BusyScreen();
    // The first frame on a terminal of which nothing is known: the clear the
    // program made has to go out as a clear (colours from scratch, ESC [ 2 J),
    // and the cursor is hidden once (ESC [ ? 2 5 l).
    Picture cleared{};
    for (int r = 1; r <= SCREEN_ROWS; ++r)
        for (int c = 1; c <= SCREEN_COLUMNS; ++c) {
            cleared.code[r][c] = ' ';
            cleared.colours[r][c] = Colours{7, 0, false};
        }
    const int clear = Sequence(1 + 1 + 2 + 1 + 2) + Sequence(1);
    const int hide = Sequence(3);
    const int minimum = hide + clear + MinimumBytes(cleared, PictureOf(screen), Start{true, Colours{7, 0, false}, 0, 0});
    Renderer renderer;
    return {RenderChanges(renderer, screen, RenderOptions{}, false).size(), minimum};
}

void Report(benchmark::State& state, const Figures& figures) {
    const double ratio = double(figures.bytes) / figures.minimum;
    state.counters["bytes"] = double(figures.bytes);
    state.counters["minimum"] = figures.minimum;
    state.counters["ratio"] = ratio;
    if (ratio > LIMIT) state.SkipWithError("more than 1.1 times the minimum");
}

void BM_HighlightBarMove(benchmark::State& state) {
    Figures figures{};
    for (auto _ : state) {
        figures = HighlightBarMove();
        benchmark::DoNotOptimize(figures);
    }
    Report(state, figures);
}
BENCHMARK(BM_HighlightBarMove);

void BM_BusyFirstFrame(benchmark::State& state) {
    Figures figures{};
    for (auto _ : state) {
        figures = BusyFirstFrame();
        benchmark::DoNotOptimize(figures);
    }
    Report(state, figures);
}
BENCHMARK(BM_BusyFirstFrame);

// What an empty key poll costs when nothing changed: the comparison alone.
void BM_RenderNothingChanged(benchmark::State& state) {
    ScreenModel screen = BusyScreen();
    Renderer renderer;
    RenderChanges(renderer, screen, RenderOptions{}, false);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes += RenderChanges(renderer, screen, RenderOptions{}, false).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RenderNothingChanged);

}  // namespace

int main(int argc, char** argv) {
    bool within = true;
    const std::pair<const char*, Figures> frames[] = {{"highlight bar move", HighlightBarMove()},
                                                      {"busy first frame", BusyFirstFrame()}};
    for (const auto& [name, figures] : frames) {
        const double ratio = double(figures.bytes) / figures.minimum;
        std::printf("%-20s %6zu bytes, minimum %6d, ratio %.3f (limit %.1f)\n", name, figures.bytes, figures.minimum, ratio,
                    LIMIT);
        within = within && ratio <= LIMIT;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return within ? 0 : 1;
}
