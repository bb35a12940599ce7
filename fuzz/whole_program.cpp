// The whole program, headless: a random MENU.ZEL and background picture on a
// drive C: of its own, and random keys typed at random moments, with the host
// commands recorded instead of run. Whatever the input, the program must end
// (by its own exit, with status 0 or 1, or when the keys run out) without a
// crash, a sanitizer report or a leak.
//
// Input: two bytes, the length of the menu file (up to 12,240 bytes: 51 records);
// two more, the length of the picture (up to 4,096 bytes; the top bit of the
// second byte: no picture at all); the menu file's bytes; the picture's bytes;
// then the keys. In the keys, the byte 0xFE followed by a byte n lets n quarter
// seconds of virtual time pass (the blanker's 30 seconds are 120 of them); every
// other byte is a terminal byte typed at that moment.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program.h"
#include "platform/drives.h"
#include "platform/system.h"
#include "platform/virtual_host.h"

namespace {

constexpr size_t MAX_MENU_BYTES = 51 * 240;
constexpr size_t MAX_PICTURE_BYTES = 4096;
constexpr uint8_t DELAY_MARK = 0xFE;
constexpr int64_t DELAY_STEP_MS = 250;
// Three virtual minutes at most: the blanker and the pauses many times over. More
// only repeats the blanker's one text a second (hours of it made 14-second inputs).
constexpr int64_t MAX_SCRIPT_MS = 3 * 60 * 1000;

// Made at the first input and removed when the run ends.
struct TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path DriveRoot() {
    static const TemporaryFolder root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "menu-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return TemporaryFolder{pattern};
    }();
    return root.path;
}

// Everything a run left on the drive goes, so every input starts alike.
void EmptyDrive() {
    for (const auto& entry : std::filesystem::directory_iterator(DriveRoot()))
        std::filesystem::remove_all(entry.path());
}

void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ScriptKeys(ScriptedKeyboard& keyboard, const uint8_t* data, size_t size) {
    int64_t at = 0;
    std::string typed;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == DELAY_MARK && i + 1 < size) {
            if (!typed.empty()) keyboard.At(at, typed);
            typed.clear();
            at = std::min(at + DELAY_STEP_MS * data[++i], MAX_SCRIPT_MS);
            continue;
        }
        typed += static_cast<char>(data[i]);
    }
    if (!typed.empty()) keyboard.At(at, typed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t menuBytes = static_cast<size_t>(data[0] | data[1] << 8) % (MAX_MENU_BYTES + 1);
    const bool noPicture = (data[3] & 0x80) != 0;
    const size_t pictureBytes = static_cast<size_t>(data[2] | (data[3] & 0x7F) << 8) % (MAX_PICTURE_BYTES + 1);
    data += 4;
    size -= 4;
    const size_t menuTaken = std::min(menuBytes, size);
    const size_t pictureTaken = std::min(pictureBytes, size - menuTaken);

    // The program's directory changes move the process's working directory;
    // libFuzzer reads and writes its corpus by the paths it was given.
    static const std::filesystem::path fuzzerDirectory = std::filesystem::current_path();
    unsetenv("COMSPEC");
    MapDrives({{'C', DriveRoot().string()}});
    EmptyDrive();
    WriteFile(DriveRoot() / "MENU.ZEL", data, menuTaken);
    if (!noPicture) WriteFile(DriveRoot() / "ZELMENU1.ANS", data + menuTaken, pictureTaken);

    VirtualHost host;
    // A run ends a virtual minute after the last key at the latest: long enough
    // for the blanker and the pauses, short enough to keep inputs fast.
    host.keyboard.quietLimitMs = 60 * 1000;
    host.terminal.AnswerCursorRequests(host.keyboard, 5, 1);
    ScriptKeys(host.keyboard, data + menuTaken + pictureTaken, size - menuTaken - pictureTaken);
    host.Use();
    try {
        const int status = RunMenuProgram();
        if (status != 0 && status != 1) std::abort();
    } catch (const ScriptEnded&) {
        // The keys ran out while the menu waited for more: an ordinary end here.
        CloseFile();
    }
    std::filesystem::current_path(fuzzerDirectory);
    return 0;
}
