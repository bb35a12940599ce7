// Any bytes with any timing through the key decoder, and the same script
// through the line editor on the virtual host: no crash, no hang, every key
// well formed, nothing left undecided once the time is up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/console_output.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/line_editor.h"
#include "platform/terminal/screen_model.h"
#include "support/virtual_host.h"

namespace {

// Input: chunks of [gap in ms][length][bytes...]; the first byte of all says
// whether a cursor report is awaited and where the line starts.
struct Chunk {
    int64_t atMs;
    std::string bytes;
};

std::vector<Chunk> Chunks(const uint8_t* data, size_t size) {
    std::vector<Chunk> chunks;
    int64_t at = 0;
    size_t i = 0;
    while (i + 2 <= size) {
        at += data[i] % 64;
        const size_t length = std::min<size_t>(data[i + 1], size - i - 2);
        chunks.push_back(Chunk{at, std::string(reinterpret_cast<const char*>(data + i + 2), length)});
        i += 2 + length;
    }
    return chunks;
}

void CheckKey(const std::string& key) {
    if (key.size() == 1) return;
    if (key.size() == 2 && key[0] == '\0' && key[1] != '\0') return;
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    const std::vector<Chunk> chunks = Chunks(data + 1, size - 1);

    KeyDecoder decoder;
    decoder.reportAwaited = (flags & 1) != 0;
    int64_t last = 0;
    for (const Chunk& chunk : chunks) {
        DecodedInput out = DecodeInput(decoder, chunk.bytes, chunk.atMs);
        for (const std::string& key : out.keys) CheckKey(key);
        for (const MouseEvent& event : out.mouse) {
            if (event.keysBefore > out.keys.size() || event.column < 0 || event.row < 0) std::abort();
        }
        if (decoder.pending.size() > 4096) std::abort();
        std::optional<int64_t> next = NextDecisionMs(decoder);
        if (next && *next > chunk.atMs + LONE_ESC_MS) std::abort();
        last = chunk.atMs;
    }
    DecodedInput out = DecodeInput(decoder, "", last + LONE_ESC_MS);
    for (const std::string& key : out.keys) CheckKey(key);
    if (!decoder.pending.empty() || decoder.mode != DecoderMode::Keys || NextDecisionMs(decoder)) std::abort();

    // The same keys into the line editor, from a place given by the flags.
    VirtualHost host;
    host.Use();
    for (const Chunk& chunk : chunks) host.keyboard.At(chunk.atMs, chunk.bytes);
    MoveCursor(1 + (flags >> 1) % SCREEN_ROWS, 1 + (flags * 7) % SCREEN_COLUMNS);
    try {
        for (int line = 0; line < 50; ++line) {
            std::string text = ReadLine(flags & 0x80 ? "> " : "");
            if (text.size() > 255) std::abort();
        }
    } catch (const ScriptEnded&) {
    }
    const ScreenModel& screen = TheScreen();
    if (screen.row < 1 || screen.row > SCREEN_ROWS || screen.column < 1 || screen.column > SCREEN_COLUMNS) std::abort();
    return 0;
}
