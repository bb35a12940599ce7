// One thing that came from the keyboard or the mouse: a key, or a mouse report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"

struct ConsoleEvent {
    std::string key;                 // as ReadKey gives it
    std::optional<MouseEvent> mouse;
    int64_t atMs = 0;                // when a mouse report came, on the program's monotonic clock
    bool unseen = false;             // an Esc typed while the notice stood
};
