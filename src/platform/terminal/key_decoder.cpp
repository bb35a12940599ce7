#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>

#include "platform/terminal/key_tables.h"
#include "platform/terminal/utf8.h"

namespace {

constexpr unsigned char ESC = 0x1b;
// Longer than any key a terminal sends; past this an unfinished sequence is dropped.
constexpr size_t LONGEST_SEQUENCE = 64;
constexpr int MISSING = -1;
constexpr int LARGEST_PARAMETER = 1'000'000;

// The parameters of a sequence: fields split by ';', each of sub-fields split
// by ':'; a missing number is MISSING, not 0.
using Parameters = std::vector<std::vector<int>>;

Parameters SplitParameters(std::string_view text) {
    Parameters fields(1, std::vector<int>(1, MISSING));
    for (char c : text) {
        if (c == ';') {
            fields.emplace_back(1, MISSING);
        } else if (c == ':') {
            fields.back().push_back(MISSING);
        } else if (c >= '0' && c <= '9') {
            int& n = fields.back().back();
            n = std::min((n == MISSING ? 0 : n) * 10 + (c - '0'), LARGEST_PARAMETER);
        }
    }
    return fields;
}

// The number of a field (or of one of its sub-fields); `fallback` where it is missing.
int NumberAt(const Parameters& fields, size_t index, int fallback, size_t sub = 0) {
    if (index >= fields.size() || sub >= fields[index].size() || fields[index][sub] == MISSING) return fallback;
    return fields[index][sub];
}

struct Step {
    bool complete = false;
    size_t length = 0;
    std::string key;  // empty: the bytes name no key and are dropped
    std::optional<CursorReport> report;
    std::optional<MouseEvent> mouse;
    bool openString = false;  // a control string runs on past these bytes
};

Step Incomplete() { return Step{}; }
Step Done(size_t length, std::string key = {}) {
    Step step;
    step.complete = true;
    step.length = length;
    step.key = std::move(key);
    return step;
}

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3f; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7e; }

// The button code of every mouse encoding (less its 32 in X10 and urxvt): the
// low two bits the button (3: released, where the form does not say which),
// 4 Shift, 8 Alt, 16 Ctrl, 32 motion, 64 the wheel, 128 the buttons past it.
MouseEvent MouseFromCode(int code, int column, int row, bool released) {
    MouseEvent event;
    event.column = std::max(column, 0);  // 0: beyond what the encoding can say
    event.row = std::max(row, 0);
    event.shift = (code & 4) != 0;
    event.alt = (code & 8) != 0;
    event.ctrl = (code & 16) != 0;
    const int low = code & 3;
    const bool wheel = (code & 64) != 0, extra = (code & 128) != 0;
    if (extra) {
        event.button = static_cast<MouseButton>(static_cast<int>(MouseButton::Button8) + low);
    } else if (wheel) {
        event.button = static_cast<MouseButton>(static_cast<int>(MouseButton::WheelUp) + low);
    } else if (low != 3) {
        event.button = static_cast<MouseButton>(static_cast<int>(MouseButton::Left) + low);
    }
    if ((code & 32) != 0) {
        event.action = MouseAction::Motion;
    } else if (released || (low == 3 && !wheel && !extra)) {
        event.action = MouseAction::Release;
    }
    return event;
}

std::string DecodeCsi(std::string_view parameters, std::string_view intermediates, char final, bool altPrefix,
                      bool reportAwaited, std::optional<CursorReport>& report, std::optional<MouseEvent>& mouse) {
    if (!intermediates.empty()) return {};
    // SGR mouse reports (and SGR-pixel ones, which look the same): the button
    // code as it is, M for a press or motion, m for a release.
    if ((final == 'M' || final == 'm') && !parameters.empty() && parameters[0] == '<') {
        const Parameters fields = SplitParameters(parameters.substr(1));
        if (fields.size() == 3)
            mouse = MouseFromCode(NumberAt(fields, 0, 0), NumberAt(fields, 1, 0), NumberAt(fields, 2, 0), final == 'm');
        return {};
    }
    // Private forms (mouse reports, answers to queries) are no keys.
    if (!parameters.empty() && !(parameters[0] >= '0' && parameters[0] <= ';')) return {};
    const Parameters fields = SplitParameters(parameters);
    const Modifiers modifiers = FromParameter(NumberAt(fields, 1, 1), altPrefix);
    const int first = NumberAt(fields, 0, MISSING);
    switch (final) {
    case 'R':
        // Shift+F3 and a cursor position report look alike; only an awaited
        // answer is taken for the report.
        if (reportAwaited && fields.size() == 2 && first != MISSING && NumberAt(fields, 1, MISSING) != MISSING) {
            report = CursorReport{first, NumberAt(fields, 1, MISSING)};
            return {};
        }
        return NamedKey(Named::F3, modifiers);
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'F': case 'P': case 'Q': case 'S':
        return NamedKey(LetterKey(final), modifiers);
    case 'M':
        // urxvt's mouse report: the X10 codes as decimal numbers.
        if (fields.size() == 3 && first != MISSING) {
            mouse = MouseFromCode(first - 32, NumberAt(fields, 1, 0), NumberAt(fields, 2, 0), false);
        }
        return {};
    case 'Z': return NamedKey(Named::BackTab, Modifiers{altPrefix, false, false});
    case '~':
        if (first == 27) return CharacterKey(static_cast<char32_t>(NumberAt(fields, 2, 0)), modifiers);  // modifyOtherKeys
        return NamedKey(TildeKey(first), modifiers);
    // rxvt marks its modifiers by the final byte: ^ Ctrl, $ Shift, @ Ctrl+Shift.
    case '^': case '@': return NamedKey(TildeKey(first), Modifiers{altPrefix, true, false});
    case '$': return NamedKey(TildeKey(first), Modifiers{altPrefix, false, true});
    case 'a': case 'b': case 'c': case 'd': return NamedKey(RxvtCursorKey(final), Modifiers{altPrefix, false, true});
    case 'u': {
        // kitty: code[:alternates];modifiers[:event]; event 3 is a release.
        if (NumberAt(fields, 1, 1, 1) == 3 || first == MISSING) return {};
        return CharacterKey(static_cast<char32_t>(first), modifiers);
    }
    default: return {};
    }
}

// X10 and normal tracking: CSI M and three values, each a byte less 32, or
// under the UTF-8 encoding a character of up to two bytes less 32. The two
// agree below 96; above, a lead byte with a continuation byte after it is
// taken for one character. Once the time is up, a lead byte at the end is a
// byte of its own.
Step ParseX10Mouse(std::string_view s, size_t start, bool timeUp) {
    int values[3] = {};
    size_t i = start;
    for (int& value : values) {
        if (i >= s.size()) return Incomplete();
        const unsigned char byte = static_cast<unsigned char>(s[i]);
        if (Utf8Length(byte) == 2) {
            const Utf8Character c = DecodeUtf8Character(s.substr(i, 2));
            if (c.kind == Utf8Kind::Unfinished && !timeUp) return Incomplete();
            if (c.kind == Utf8Kind::Character) {
                value = static_cast<int>(c.character) - 32;
                i += 2;
                continue;
            }
        }
        value = byte - 32;
        ++i;
    }
    Step step = Done(i);
    step.mouse = MouseFromCode(values[0], values[1], values[2], false);
    return step;
}

// ESC [ ... : s[start] is the first byte after the '['.
Step ParseCsi(std::string_view s, size_t start, bool altPrefix, bool reportAwaited, bool timeUp) {
    size_t i = start;
    if (i >= s.size()) return Incomplete();
    if (s[i] == 'M') return ParseX10Mouse(s, i + 1, timeUp);
    if (s[i] == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
        if (i + 1 >= s.size()) return Incomplete();
        const char final = s[i + 1];
        if (const Named key = LinuxFunctionKey(final); key != Named::None)
            return Done(i + 2, NamedKey(key, Modifiers{altPrefix}));
        if (!IsFinalByte(static_cast<unsigned char>(final))) return Done(i + 1);
        return Done(i + 2);
    }
    const size_t parametersStart = i;
    while (i < s.size() && IsParameterByte(static_cast<unsigned char>(s[i]))) ++i;
    const size_t intermediatesStart = i;
    // rxvt ends a numbered key with '$' for Shift, which is an intermediate byte
    // elsewhere (as in a mode report, CSI ? 2004;2 $ y).
    const std::string_view digits = s.substr(parametersStart, i - parametersStart);
    const bool rxvtShift = i < s.size() && s[i] == '$' && !digits.empty() &&
                           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!rxvtShift)
        while (i < s.size() && IsIntermediateByte(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) return Incomplete();
    const unsigned char final = static_cast<unsigned char>(s[i]);
    if (!rxvtShift && !IsFinalByte(final)) return Done(i);  // broken off: the byte starts afresh
    Step step = Done(i + 1);
    step.key = DecodeCsi(s.substr(parametersStart, intermediatesStart - parametersStart),
                         s.substr(intermediatesStart, i - intermediatesStart), static_cast<char>(final), altPrefix,
                         reportAwaited, step.report, step.mouse);
    return step;
}

// ESC O ... : keypad-transmit cursor keys, F1..F4, the keypad in application mode.
Step ParseSs3(std::string_view s, size_t start, bool altPrefix) {
    size_t i = start;
    while (i < s.size() && IsParameterByte(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) return Incomplete();
    const unsigned char final = static_cast<unsigned char>(s[i]);
    if (!IsFinalByte(final)) return Done(i);
    const Parameters fields = SplitParameters(s.substr(start, i - start));
    // Some terminals send the modifier alone (ESC O 5 P), others as xterm does (ESC O 1;5P).
    const Modifiers modifiers = FromParameter(fields.size() > 1 ? NumberAt(fields, 1, 1) : NumberAt(fields, 0, 1), altPrefix);
    std::string key;
    if (const Named named = LetterKey(static_cast<char>(final)); named != Named::None) {
        key = NamedKey(named, modifiers);
    } else if (const Named rxvt = RxvtCursorKey(static_cast<char>(final)); rxvt != Named::None) {
        key = NamedKey(rxvt, Modifiers{modifiers.alt, true, false});  // rxvt's Ctrl+cursor keys
    } else if (const std::optional<char32_t> c = KeypadCharacter(static_cast<char>(final))) {
        key = CharacterKey(*c, modifiers);
    }
    return Done(i + 1, key);
}

// A character of two to four bytes; broken or overlong forms are dropped.
Step ParseUtf8(std::string_view s) {
    const Utf8Character c = DecodeUtf8Character(s);
    if (c.kind == Utf8Kind::Unfinished) return Incomplete();
    if (c.kind == Utf8Kind::Broken) return Done(c.length);
    return Done(c.length, CharacterKey(c.character, {}));
}

// A control string (OSC, DCS, APC, PM) up to BEL or ST (ESC \\); an Esc
// followed by anything else ends it as well and starts afresh. Not ended
// within these bytes: all of them are its own, and more will follow.
Step ParseString(std::string_view s, size_t start) {
    for (size_t i = start; i < s.size(); ++i) {
        if (s[i] == '\a') return Done(i + 1);
        if (static_cast<unsigned char>(s[i]) == ESC) {
            if (i + 1 >= s.size()) break;
            return Done(s[i + 1] == '\\' ? i + 2 : i);
        }
    }
    Step step = Done(s.size());
    step.openString = true;
    return step;
}

bool StartsString(std::string_view s) {
    const char next = s[1];
    if (next == ']' || next == '_' || next == '^') return true;  // OSC, APC, PM: Alt with these has no code
    // DCS answers begin with a parameter or an intermediate byte; ESC P with
    // anything else is Alt+P.
    return next == 'P' && s.size() > 2 && static_cast<unsigned char>(s[2]) >= 0x20 &&
           static_cast<unsigned char>(s[2]) <= 0x3f;
}

Step ParseEscape(std::string_view s, bool altPrefix, bool reportAwaited, bool timeUp) {
    if (s.size() < 2) return Incomplete();
    const unsigned char next = static_cast<unsigned char>(s[1]);
    if (next == '[') return ParseCsi(s, 2, altPrefix, reportAwaited, timeUp);
    if (next == 'O') return ParseSs3(s, 2, altPrefix);
    if (next == 'P' && s.size() < 3 && !timeUp) return Incomplete();
    if (StartsString(s)) return ParseString(s, 2);
    if (next == ESC) {
        // ESC ESC [ ... is a key with Alt from terminals that send Alt as an Esc
        // before the key; any other doubled Esc loses its first.
        if (altPrefix) return Done(1);
        if (s.size() < 3) return Incomplete();
        if (s[2] != '[' && s[2] != 'O') return Done(1);
        Step step = ParseEscape(s.substr(1), true, reportAwaited, timeUp);
        if (step.complete) ++step.length;
        return step;
    }
    if (next >= 0x80) {  // Alt with a character beyond ASCII: no PC code
        Step character = ParseUtf8(s.substr(1));
        if (!character.complete) return Incomplete();
        return Done(1 + character.length);
    }
    return Done(2, CharacterKey(next, Modifiers{true}));
}

Step Parse(std::string_view s, bool reportAwaited, bool timeUp) {
    const unsigned char head = static_cast<unsigned char>(s[0]);
    if (head == ESC) return ParseEscape(s, false, reportAwaited, timeUp);
    if (head >= 0x80) return ParseUtf8(s);
    return Done(1, PlainByte(head));
}

// The time is up for an unfinished sequence at the head of s: decides its first
// part and returns how many bytes that took; the rest is decoded afresh.
size_t DecideUnfinished(std::string_view s, DecodedInput& out) {
    if (static_cast<unsigned char>(s[0]) != ESC) return s.size();  // a character cut short
    if (s.size() == 1) {
        out.keys.push_back("\x1b");
        return 1;
    }
    const unsigned char next = static_cast<unsigned char>(s[1]);
    if (next == ESC) return 1;
    if (next >= 0x80) return s.size();
    if (next == '[' && s.size() > 2 && s[2] == 'M') return s.size();  // a mouse report cut short
    std::string key = CharacterKey(next, Modifiers{true});
    if (!key.empty()) out.keys.push_back(std::move(key));
    return 2;
}

void Settle(KeyDecoder& decoder, DecodedInput& out, bool timeUp) {
    std::string_view rest = decoder.pending;
    size_t used = 0;
    while (used < rest.size()) {
        Step step = Parse(rest.substr(used), decoder.reportAwaited, timeUp);
        if (step.complete) {
            used += step.length;
            if (step.report) {
                out.reports.push_back(*step.report);
                decoder.reportAwaited = false;
            }
            if (step.mouse) {
                step.mouse->keysBefore = out.keys.size();
                out.mouse.push_back(*step.mouse);
            }
            if (!step.key.empty()) out.keys.push_back(std::move(step.key));
            if (step.openString) {
                const bool endsInEsc = static_cast<unsigned char>(rest.back()) == ESC && step.length > 2;
                decoder.mode = endsInEsc ? DecoderMode::InStringEsc : DecoderMode::InString;
            }
        } else if (timeUp) {
            used += DecideUnfinished(rest.substr(used), out);
        } else {
            if (rest.size() - used > LONGEST_SEQUENCE) {
                used = rest.size();
                decoder.mode = DecoderMode::Discarding;
            }
            break;
        }
    }
    decoder.pending.erase(0, used);
    // A string never ended: what comes later is keys again.
    if (timeUp && decoder.pending.empty()) decoder.mode = DecoderMode::Keys;
}

}  // namespace

DecodedInput DecodeInput(KeyDecoder& decoder, std::string_view bytes, int64_t nowMs) {
    DecodedInput out;
    if (bytes.empty()) {
        if ((!decoder.pending.empty() || decoder.mode != DecoderMode::Keys) &&
            nowMs - decoder.lastByteMs >= LONE_ESC_MS)
            Settle(decoder, out, true);
        return out;
    }
    decoder.lastByteMs = nowMs;
    for (unsigned char byte : bytes) {
        switch (decoder.mode) {
        case DecoderMode::Keys: break;
        case DecoderMode::InString:
            if (byte == '\a') decoder.mode = DecoderMode::Keys;
            if (byte == ESC) decoder.mode = DecoderMode::InStringEsc;
            continue;
        case DecoderMode::InStringEsc:
            decoder.mode = DecoderMode::Keys;
            if (byte == '\\') continue;
            decoder.pending += static_cast<char>(ESC);  // the Esc ended the string and starts afresh
            break;
        case DecoderMode::Discarding:
            if (IsParameterByte(byte) || IsIntermediateByte(byte)) continue;
            decoder.mode = DecoderMode::Keys;
            if (IsFinalByte(byte)) continue;
            break;
        }
        decoder.pending += static_cast<char>(byte);
    }
    Settle(decoder, out, false);
    return out;
}

std::optional<int64_t> NextDecisionMs(const KeyDecoder& decoder) {
    if (decoder.pending.empty() && decoder.mode == DecoderMode::Keys) return std::nullopt;
    return decoder.lastByteMs + LONE_ESC_MS;
}
