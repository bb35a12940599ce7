// Terminal input bytes to PC key codes. Pure: no I/O and no clock of its own;
// the caller says when the bytes arrived, so that a lone Esc can be told from
// the start of a sequence by the time that passes after it.
//
// A key is one character (Enter 13, Esc 27, Ctrl+Enter 10, Backspace 8,
// letters and the rest of code page 437), or character 0 and a scan code for
// a key that has none (cursor keys, Home, End, PgUp, PgDn, Insert, Delete,
// the function keys, Alt with a letter or digit). A typed character that code
// page 437 lacks is FOREIGN_CHARACTER_KEY.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How long the byte after an Esc may take to count as part of the same key.
constexpr int64_t LONE_ESC_MS = 30;

struct CursorReport {
    int row = 0;
    int column = 0;
};

// A mouse report, in whichever encoding the terminal sent it: X10 and normal
// tracking (CSI M and three bytes, or three UTF-8 characters), SGR (CSI < b;x;y
// M or m) and urxvt (CSI b;x;y M).
enum class MouseButton { None, Left, Middle, Right, WheelUp, WheelDown, WheelLeft, WheelRight,
                         Button8, Button9, Button10, Button11 };
enum class MouseAction { Press, Release, Motion };

struct MouseEvent {
    MouseAction action = MouseAction::Press;  // a wheel step is a press
    // None: a release in the forms that do not say which button, or motion
    // with no button held.
    MouseButton button = MouseButton::None;
    int column = 0;  // from 1, as the terminal counts its cells
    int row = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
    size_t keysBefore = 0;  // how many keys of the same DecodedInput came before it
};

// Where the decoder stands between two bytes.
enum class DecoderMode {
    Keys,         // bytes are keys, or the start of a sequence kept in `pending`
    Discarding,   // inside a sequence too long to be a key, dropped up to its end
    InString,     // inside a control string (OSC, DCS, APC, PM), dropped up to its end
    InStringEsc,  // and its last byte was an Esc, which may begin its terminator
};

struct KeyDecoder {
    std::string pending;     // the start of a sequence, still undecided
    int64_t lastByteMs = 0;  // when its last byte arrived
    DecoderMode mode = DecoderMode::Keys;
    bool reportAwaited = false;  // a cursor position report was asked for and has not come
};

struct DecodedInput {
    std::vector<std::string> keys;
    std::vector<CursorReport> reports;  // answers to a cursor position request
    std::vector<MouseEvent> mouse;      // in the order they came among the keys
};

// Decodes bytes that arrived at nowMs. Reports the program did not ask for
// (focus, device attributes, mode reports, control strings, paste markers)
// are dropped whole, never typed as keys. Called without bytes, it decides what
// is pending once LONE_ESC_MS have passed since its last byte. Only a look
// that found nothing decides: bytes read late because the program was busy
// still continue the sequence, as they may well have come at once.
DecodedInput DecodeInput(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs);

// The moment at which DecodeInput must be called again to decide what is
// pending (a lone Esc, say); none when nothing is pending.
std::optional<int64_t> NextDecisionMs(const KeyDecoder& decoder);
