/*
 * Turns a name into text that a shell reads back as the same bytes, with nothing in it that a
 * terminal would act on. A first pass over the name decides whether it can stay bare; if not, a
 * second pass builds the quoted form. Both passes step through the name by the same measure of one
 * printable character, so they agree on which bytes need an escape.
 */
#include "platform/dos/quoted_names.h"

#include <cstdint>

#include "platform/terminal/tty.h"
#include "platform/terminal/utf8.h"

namespace {

// The shell reads these as something else than a name's character; # and ~
// only at the start of a word, { and } only as a word of their own.
bool ShellSpecial(char c, size_t position, size_t size) {
    switch (c) {
    case '#':
    case '~': return position == 0;
    case '{':
    case '}': return size == 1;
    default: return std::string_view(" !\"$&'()*;<=>?[\\^`|\t").find(c) != std::string_view::npos;
    }
}

// How many bytes at the start of `rest` are one character that shows as
// itself; 0 for a byte that must be escaped.
size_t PrintableLength(std::string_view rest, HighBytes high) {
    const uint8_t byte = static_cast<uint8_t>(rest.front());
    if (byte < 32 || byte == 127) return 0;
    if (byte < 128) return 1;
    switch (high) {
    case HighBytes::Escaped: return 0;
    case HighBytes::Printable: return 1;
    case HighBytes::Utf8: {
        const Utf8Character next = DecodeUtf8Character(rest);
        // U+0080 to U+009F are the 8-bit controls, CSI among them.
        if (next.kind != Utf8Kind::Character || next.character < 0xA0) return 0;
        return next.length;
    }
    }
    return 0;
}

std::string Escape(uint8_t byte) {
    switch (byte) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
    }
    // Three octal digits with leading zeros, whatever the value: byte 27 gives \033.
    return {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
            static_cast<char>('0' + (byte & 7))};
}

bool NeedsQuotes(std::string_view name, HighBytes high, Quotes quotes) {
    if (quotes == Quotes::Always) return true;
    const bool shell = quotes == Quotes::WhenNeeded;
    // An empty name left bare would vanish from a shell's command line; on the DOS screen it stays
    // empty.
    if (name.empty()) return shell;
    for (size_t i = 0; i < name.size();) {
        const size_t length = PrintableLength(name.substr(i), high);
        if (length == 0 || (shell && ShellSpecial(name[i], i, name.size()))) return true;
        i += length;
    }
    return false;
}

}  // namespace

std::string ShellQuoted(std::string_view name, HighBytes high, Quotes quotes) {
    if (!NeedsQuotes(name, high, quotes)) return std::string(name);
    enum class Part { None, Quoted, Escapes };
    std::string text;
    Part open = Part::None;
    // Closes the part that is open and opens the next, so neighbours of one kind share their
    // quotes: a, line feed, b becomes 'a'$'\n''b'.
    auto enter = [&](Part part) {
        if (open == part) return;
        if (open != Part::None) text += '\'';
        if (part == Part::Quoted) text += '\'';
        if (part == Part::Escapes) text += "$'";
        open = part;
    };
    for (size_t i = 0; i < name.size();) {
        const size_t length = PrintableLength(name.substr(i), high);
        if (length == 0) {
            enter(Part::Escapes);
            text += Escape(static_cast<uint8_t>(name[i]));
            // One byte only, even within a longer sequence; the next byte is judged afresh. In
            // UTF-8, U+009B (C2 9B) becomes \302\233.
            ++i;
        } else if (name[i] == '\'') {
            // Single quotes cannot hold a single quote, so it stands between two parts: a'b
            // becomes 'a'\''b'.
            enter(Part::None);
            text += "\\'";
            ++i;
        } else {
            enter(Part::Quoted);
            text.append(name.substr(i, length));
            i += length;
        }
    }
    // Only an empty name gets here with no text, as each byte adds some.
    if (open == Part::None && text.empty()) return "''";
    enter(Part::None);
    return text;
}

std::string MessageName(std::string_view name, Quotes quotes) {
    return ShellQuoted(name, LocaleIsUtf8() ? HighBytes::Utf8 : HighBytes::Escaped, quotes);
}
