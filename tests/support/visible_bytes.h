// Bytes sent to a terminal, readable in a failure message, and counted.
#pragma once

#include <string>

// Esc as \e, the line's controls by their C names, other controls as ^X.
inline std::string Visible(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c == 0x1b) shown += "\\e";
        else if (c == '\r') shown += "\\r";
        else if (c == '\n') shown += "\\n";
        else if (c == '\a') shown += "\\a";
        else if (c < 0x20) shown += "^" + std::string(1, static_cast<char>(c + 64));
        else shown += static_cast<char>(c);
    }
    return shown;
}

// How often `needle` stands in `haystack`, overlaps included.
inline size_t Count(const std::string& haystack, const std::string& needle) {
    size_t count = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
    return count;
}
