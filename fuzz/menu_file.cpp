// Any bytes as MENU.ZEL: the program loads them and draws its first screen,
// headless, then leaves with Esc. Names may hold anything, escape sequences
// included; a cursor move off the screen ends in the fatal message, never in
// a crash.
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program.h"
#include "platform/dos/drives.h"
#include "support/virtual_host.h"

namespace {

// Made at the first input and removed when the run ends.
struct TemporaryFolder {
    std::string path;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& Folder() {
    static const TemporaryFolder folder = [] {
        char pattern[] = "/tmp/menu_fuzz_XXXXXX";
        if (mkdtemp(pattern) == nullptr) abort();
        std::ofstream(std::string(pattern) + "/ZELMENU1.ANS", std::ios::binary);
        return TemporaryFolder{pattern};
    }();
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = Folder();
    // The program's drives move the process's working directory; libFuzzer's
    // relative paths need it back.
    const std::filesystem::path home = std::filesystem::current_path();
    {
        std::ofstream menu(folder + "/MENU.ZEL", std::ios::binary | std::ios::trunc);
        menu.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    VirtualHost host;
    host.keyboard.quietLimitMs = 1000;
    host.keyboard.At(100, "\x1b");
    host.UseForRun();
    try {
        RunSetup setup;
        setup.drives = {{'C', folder}};
        const int status = RunMenuProgram(setup);
        if (status != 0 && status != 1) abort();
    } catch (const ScriptEnded&) {
        // A name that cleared the screen or moved the cursor is still a first screen.
    }
    std::filesystem::current_path(home);
    return 0;
}
