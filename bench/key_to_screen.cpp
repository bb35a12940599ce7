// One key press from the terminal's bytes to the terminal's bytes: the Down
// key decoded and taken with ReadKey, the bar moved as the selection loop
// moves it (the old row repainted in the list's colours, the new one in the
// bar's), and the change rendered for the terminal by the flush of the next
// wait. Also the decoder alone, for the share it takes.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/console_output.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen_flush.h"
#include "support/virtual_host.h"

namespace {

constexpr int FIRST_ROW = 3;
constexpr int ROWS = 17;
const std::string ROW_TEXT = "12. Some program name    ";  // 26 columns of the list window

void PaintRow(int row, int foreground, int background) {
    SetColor(foreground, background);
    MoveCursor(row, 51);
    WriteText(ROW_TEXT);
}

void BM_KeyToScreen(benchmark::State& state) {
    VirtualHost host;
    host.Use();
    for (int k = 0; k < ROWS; ++k) PaintRow(FIRST_ROW + k, 12, 0);
    FlushScreen();
    int bar = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        host.keyboard.Type("\x1b[B");
        const std::string key = ReadKey();
        if (key.size() != 2 || key[1] != 80) state.SkipWithError("Down was not decoded");
        PaintRow(FIRST_ROW + bar, 12, 0);
        bar = (bar + 1) % ROWS;
        PaintRow(FIRST_ROW + bar, 14, 1);
        FlushScreen();
        bytes += host.terminal.written.size();
        host.terminal.written.clear();
        host.terminal.writeSizes.clear();
    }
    state.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
    state.SetLabel("Down: decode, two rows, render");
}

void BM_DecodeKey(benchmark::State& state) {
    KeyDecoder decoder;
    int64_t now = 0;
    for (auto _ : state) {
        DecodedInput out = DecodeInput(decoder, "\x1b[1;5B", ++now);
        benchmark::DoNotOptimize(out);
    }
    state.SetLabel("Ctrl+Down");
}

}  // namespace

BENCHMARK(BM_KeyToScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeKey)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
