// A full list window as the list view draws it: 17 rows, each the number text
// in colour 4 and the name fitted to 23 visible characters through the markup,
// written to the screen model.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/console_output.h"
#include "render/ansi_write.h"
#include "render/markup.h"
#include "render/width.h"

namespace {

const std::string NAMES[17] = {
    "`@S`3hell `@t`3o `@D`3os",
    "`%M`7S-`%D`7OS `%E`7ditor",
    "`#Q`5-Basic",
    "`$D`6os `$H`6elp",
    "`7W`2indows",
    "`0Mid`!night `@Com`#mander",
    "`1A`2B`3C`4D`5E`6F`7G`8H`9I`0J`!K",
    "`$Norton `%Utilities `@8.0",
    "Plain name without codes",
    "`4Word`5Perfect `65.1",
    "`!Lotus `@1-2-3",
    "`2dBASE `3IV",
    "`%Turbo `$Pascal `#7.0",
    "`@A very long name whose codes lie beyond the cut `4here",
    "`3PKZIP `5archive",
    "`9Q`0E`!d`@i`#t",
    "`$Back `%to `@DOS",
};

std::string NumberText(int entry) {
    std::string text = std::to_string(entry) + ".";
    if (text.size() < 3) text += ' ';
    return text;
}

void DrawWindow() {
    for (int k = 0; k < 17; ++k) {
        const std::string& name = NAMES[k];
        SetColor(4, 0);
        MoveCursor(3 + k, 51);
        PrintMarkup(NumberText(k + 1));
        SetColor(12, 0);
        PrintMarkup(FitToWidth(name, 23 + CodeCharCount(name)));
    }
}

void BM_ListWindow(benchmark::State& state) {
    ResetSgrMemory();
    SetColor(7, 0);
    ClearScreen();
    for (auto _ : state) {
        DrawWindow();
        benchmark::DoNotOptimize(TheScreen().cells[2][52]);
    }
    state.SetLabel("17 rows");
}

}  // namespace

BENCHMARK(BM_ListWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
