// The cheapest colour change: of the SGR sequences that make the terminal's
// pen draw a cell, the one with the fewest bytes.
#pragma once

#include <optional>
#include <string>

#include "platform/drawing_traits.h"
#include "platform/terminal/screen_model.h"

struct PenChange {
    std::string bytes;  // the SGR, empty when the pen in force draws the cell already
    Attribute pen;      // the colours in force after it
};

// A blank shows only its background, so its foreground and blink are free.
inline bool IsBlank(uint8_t code) { return code == ' ' || code == 0 || code == 255; }

inline bool PenDraws(const Attribute& pen, const Cell& cell) {
    if (IsBlank(cell.character)) return pen.background == cell.attribute.background;
    return pen == cell.attribute;
}

// From the colours in force (none when not known) to ones that draw `cell`.
PenChange CheapestPen(const std::optional<Attribute>& inForce, const Cell& cell, const DrawingTraits& drawing);
