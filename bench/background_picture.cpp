// The background picture as every menu cycle and every return from an entry
// shows it: "TYPE ZELMENU1.ANS" through the built-in interpreter, the file
// read and its bytes drawn by the DOS console driver onto the screen model.
// The picture is a busy stand-in: every cell of rows 1 to 21 placed and
// coloured on its own, so each character comes with a sequence.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos_console_driver.h"
#include "platform/dos/drives.h"
#include "platform/dos/interpreter.h"
#include "platform/dos/system.h"
#include "platform/terminal/screen_model.h"
#include "support/files.h"

namespace {

std::string BusyPicture() {
    std::string picture = "\x1b[0m\x1b[2J";
    for (int row = 1; row <= 21; ++row) {
        picture += "\x1b[" + std::to_string(row) + ";1H";
        for (int column = 1; column <= 80; ++column) {
            picture += "\x1b[" + std::to_string(30 + (row + column) % 8) + ";" + std::to_string(40 + column % 8) + "m";
            picture += static_cast<char>(0xb0 + column % 3);
        }
    }
    return picture + "\x1b[0m\x1a" "SAUCE00";
}

void BM_DriverAlone(benchmark::State& state) {
    const std::string picture = BusyPicture();
    ScreenModel screen;
    for (auto _ : state) {
        DosConsole console = StartDosConsole(screen);
        DosConsoleWrite(console, picture);
        benchmark::DoNotOptimize(screen.cells);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
}
BENCHMARK(BM_DriverAlone);

// forget: the picture typed as at the start, read and drawn; otherwise as on
// a return from an entry, the same file onto the same screen.
void TypeBackground(benchmark::State& state, bool forget) {
    const std::string folder = MakeTemporaryFolder("menu-bench-");
    const std::string picture = BusyPicture();
    WriteFile(folder + "/ZELMENU1.ANS", picture);
    MapDrives({{'C', folder}});
    unsetenv("COMSPEC");
    for (auto _ : state) {
        if (forget) ForgetTypedFile();
        RunCommand("TYPE ZELMENU1.ANS");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    ResetSystem();
    std::filesystem::remove_all(folder);
}

void BM_TypeBackground(benchmark::State& state) { TypeBackground(state, true); }
BENCHMARK(BM_TypeBackground);

void BM_TypeBackgroundAgain(benchmark::State& state) { TypeBackground(state, false); }
BENCHMARK(BM_TypeBackgroundAgain);

}  // namespace

BENCHMARK_MAIN();
