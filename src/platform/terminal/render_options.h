// What the renderer knows of the terminal it draws on.
#pragma once

#include "platform/drawing_traits.h"

struct RenderOptions {
    bool utf8 = true;  // code page 437 as UTF-8; otherwise the ASCII stand-in
    DrawingTraits drawing;
};
