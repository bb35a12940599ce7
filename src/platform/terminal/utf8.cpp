/*
 * Converts between UTF-8 bytes and code points one character at a time, keeping no state; the
 * decoder's length is at least 1 even for broken input, so a caller stepping by it always
 * advances.
 */
#include "platform/terminal/utf8.h"

size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xc0 and 0xc1 could only begin overlong forms of ASCII, so they fall through to 0.
    if (lead >= 0xc2 && lead <= 0xdf) return 2;
    if (lead >= 0xe0 && lead <= 0xef) return 3;
    if (lead >= 0xf0 && lead <= 0xf4) return 4;
    return 0;
}

Utf8Character DecodeUtf8Character(std::string_view bytes) {
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    const size_t length = Utf8Length(lead);
    if (length == 0) return {Utf8Kind::Broken, 0, 1};
    if (length == 1) return {Utf8Kind::Character, lead, 1};
    // Keeps the lead's payload bits: for length 3 the mask is 0x0f, so e2 82 ac runs 0x2, 0x82,
    // 0x20ac.
    char32_t c = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        // Tested byte by byte, so a misfit before the end reports Broken, not Unfinished.
        if (i >= bytes.size()) return {Utf8Kind::Unfinished, 0, i};
        const unsigned char next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xc0) != 0x80) return {Utf8Kind::Broken, 0, i};
        c = (c << 6) | (next & 0x3f);
    }
    // Indexed by length: e0 80 80 decodes to 0, below 0x800, hence overlong.
    constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < SMALLEST[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return {Utf8Kind::Broken, 0, length};
    return {Utf8Kind::Character, c, length};
}

std::string EncodeUtf8(char32_t point) {
    std::string bytes;
    if (point < 0x80) {
        bytes += static_cast<char>(point);
    } else if (point < 0x800) {
        bytes += static_cast<char>(0xc0 | (point >> 6));
        bytes += static_cast<char>(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        bytes += static_cast<char>(0xe0 | (point >> 12));
        bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (point & 0x3f));
    } else {
        bytes += static_cast<char>(0xf0 | (point >> 18));
        bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3f));
        bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (point & 0x3f));
    }
    return bytes;
}
