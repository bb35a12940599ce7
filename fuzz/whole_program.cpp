// The whole program, headless: a random MENU.ZEL and background picture on a
// drive C: of its own, and random keys typed at random moments, with the host
// commands recorded instead of run. Whatever the input, the program must end
// (by its own exit, with status 0 or 1, or when the keys run out) without a
// crash, a hang, a sanitizer report or a leak.
//
// Input: two bytes, the length of the menu file (up to 12,240 bytes: 51 records);
// two more, the length of the picture (up to 4,096 bytes; the top bit of the
// second byte: no picture at all); the menu file's bytes; the picture's bytes;
// then the keys. In the keys, the byte 0xFE followed by a byte n lets n quarter
// seconds of virtual time pass (the blanker's 30 seconds are 120 of them); every
// other byte is a terminal byte typed at that moment.
//
// Before all that, the byte 0xFD may stand, followed by a byte for each of
// MENU.ZEL, ZELMENU1.ANS and CD.DAT that says what stands under the name, and
// one for the length of CD.DAT's bytes (which follow the picture's). The low
// four bits of such a byte (modulo 10): a regular file of the bytes; no file;
// a FIFO; a folder; a symlink to a regular file of the bytes elsewhere; a
// symlink that leads nowhere; a symlink to /dev/zero; to /dev/full; a socket;
// a regular file made read-only for everyone (root still writes it). The high
// four bits make a regular file longer by that many 64 KiB of zeros (a hole).
// Without 0xFD: regular files, and no CD.DAT, as the first campaigns had it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/program.h"
#include "platform/dos/drives.h"
#include "platform/dos/system.h"
#include "support/virtual_host.h"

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

constexpr uint8_t KINDS_MARK = 0xFD;
constexpr int KIND_COUNT = 10;
constexpr uintmax_t HOLE_STEP = 64 * 1024;

enum class FileKind { Regular, None, Fifo, Folder, LinkToFile, Dangling, LinkToZero, LinkToFull, Socket, ReadOnly };

struct Placed {
    uint8_t kind = 0;  // as the input gives it: kind and hole
    const uint8_t* bytes = nullptr;
    size_t size = 0;
};

void Socket(const std::filesystem::path& path) {
    sockaddr_un address{};
    if (path.string().size() >= sizeof address.sun_path) return;
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    (void)bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(s);
}

void WriteRegular(const std::filesystem::path& path, const Placed& file) {
    WriteFile(path, file.bytes, file.size);
    const uintmax_t hole = (file.kind >> 4) * HOLE_STEP;
    if (hole != 0) std::filesystem::resize_file(path, file.size + hole);
}

// What the input puts under one of the program's names.
void Place(const std::string& name, const Placed& file) {
    const std::filesystem::path path = DriveRoot() / name;
    switch (static_cast<FileKind>((file.kind & 0x0F) % KIND_COUNT)) {
    case FileKind::Regular: WriteRegular(path, file); break;
    case FileKind::None: break;
    case FileKind::Fifo: (void)mkfifo(path.c_str(), 0666); break;
    case FileKind::Folder: std::filesystem::create_directory(path); break;
    case FileKind::LinkToFile:
        std::filesystem::create_directories(DriveRoot() / "elsewhere");
        WriteRegular(DriveRoot() / "elsewhere" / name, file);
        std::filesystem::create_symlink("elsewhere/" + name, path);
        break;
    case FileKind::Dangling: std::filesystem::create_symlink("nowhere/" + name, path); break;
    case FileKind::LinkToZero: std::filesystem::create_symlink("/dev/zero", path); break;
    case FileKind::LinkToFull: std::filesystem::create_symlink("/dev/full", path); break;
    case FileKind::Socket: Socket(path); break;
    case FileKind::ReadOnly:
        WriteRegular(path, file);
        chmod(path.c_str(), 0444);
        break;
    }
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
    Placed menu, picture, cdDat;
    cdDat.kind = static_cast<uint8_t>(FileKind::None);
    size_t cdBytes = 0;
    if (size >= 5 && data[0] == KINDS_MARK) {
        menu.kind = data[1];
        picture.kind = data[2];
        cdDat.kind = data[3];
        cdBytes = data[4];
        data += 5;
        size -= 5;
    }
    if (size < 4) return 0;
    const size_t menuBytes = static_cast<size_t>(data[0] | data[1] << 8) % (MAX_MENU_BYTES + 1);
    const bool noPicture = (data[3] & 0x80) != 0;
    const size_t pictureBytes = static_cast<size_t>(data[2] | (data[3] & 0x7F) << 8) % (MAX_PICTURE_BYTES + 1);
    if (noPicture) picture.kind = static_cast<uint8_t>(FileKind::None);
    data += 4;
    size -= 4;
    menu = {menu.kind, data, std::min(menuBytes, size)};
    picture = {picture.kind, data + menu.size, std::min(pictureBytes, size - menu.size)};
    cdDat = {cdDat.kind, picture.bytes + picture.size, std::min(cdBytes, size - menu.size - picture.size)};
    const size_t taken = menu.size + picture.size + cdDat.size;

    // The program's directory changes move the process's working directory;
    // libFuzzer reads and writes its corpus by the paths it was given.
    static const std::filesystem::path fuzzerDirectory = std::filesystem::current_path();
    unsetenv("COMSPEC");
    EmptyDrive();
    Place("MENU.ZEL", menu);
    Place("ZELMENU1.ANS", picture);
    Place("CD.DAT", cdDat);

    VirtualHost host;
    // A run ends a virtual minute after the last key at the latest: long enough
    // for the blanker and the pauses, short enough to keep inputs fast.
    host.keyboard.quietLimitMs = 60 * 1000;
    host.terminal.AnswerCursorRequests(host.keyboard, 5, 1);
    ScriptKeys(host.keyboard, data + taken, size - taken);
    host.UseForRun();
    try {
        RunSetup setup;
        setup.drives = {{'C', DriveRoot().string()}};
        const int status = RunMenuProgram(setup);
        if (status != 0 && status != 1) std::abort();
    } catch (const ScriptEnded&) {
        // The keys ran out while the menu waited for more: an ordinary end here.
    }
    ResetSystem();
    std::filesystem::current_path(fuzzerDirectory);
    return 0;
}
