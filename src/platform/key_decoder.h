// Terminal input bytes to PC key codes. Pure: no I/O and no clock of its own;
// the caller says when the bytes arrived, so that a lone Esc can be told from
// the start of a sequence by the time that passes after it.
//
// A key is one character (Enter 13, Esc 27, Ctrl+Enter 10, Backspace 8,
// letters and the rest of code page 437), or character 0 and a scan code for
// a key that has none (cursor keys, Home, End, PgUp, PgDn, Insert, Delete,
// the function keys, Alt with a letter or digit).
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

struct KeyDecoder {
    std::string pending;         // the start of a sequence, still undecided
    int64_t lastByteMs = 0;      // when its last byte arrived
    bool discarding = false;     // inside a sequence too long to be a key, dropped up to its end
    bool reportAwaited = false;  // a cursor position report was asked for and has not come
};

struct DecodedInput {
    std::vector<std::string> keys;
    std::vector<CursorReport> reports;  // answers to a cursor position request
};

// Decodes bytes that arrived at nowMs. Called without bytes, it decides what
// is pending once LONE_ESC_MS have passed since its last byte. Only a look
// that found nothing decides: bytes read late because the program was busy
// still continue the sequence, as they may well have come at once.
DecodedInput DecodeInput(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs);

// The moment at which DecodeInput must be called again to decide what is
// pending (a lone Esc, say); none when nothing is pending.
std::optional<int64_t> NextDecisionMs(const KeyDecoder& decoder);

// The code page 437 character of a Unicode character; none where it has none
// among the printable characters (the PC symbols of the control codes do not
// count: typing one must not give a control key).
std::optional<uint8_t> Cp437FromUnicode(char32_t character);
