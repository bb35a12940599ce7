// A full list window drawn by the list view itself: 17 rows, each the number
// text and the name fitted through the markup, written to the screen model.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/console_output.h"
#include "render/ansi_write.h"
#include "screen/list_view.h"
#include "store/menu_store.h"

namespace {

const std::string NAMES[LIST_ROWS] = {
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

void BM_ListWindow(benchmark::State& state) {
    MenuTable = {};
    for (int k = 0; k < LIST_ROWS; ++k) MenuTable[k + 1].Name = NAMES[k];
    TheListWindow = {};
    ResetSgrMemory();
    SetColor(7, 0);
    ClearScreen();
    for (auto _ : state) {
        DrawMenuList();
        benchmark::DoNotOptimize(TheScreen().cells[2][52]);
    }
    state.SetLabel("17 rows");
}

}  // namespace

BENCHMARK(BM_ListWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
