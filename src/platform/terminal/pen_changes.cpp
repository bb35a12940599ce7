#include "platform/terminal/pen_changes.h"

#include <vector>

#include "platform/terminal/escape_writer.h"

PenChange CheapestPen(const std::optional<Attribute>& inForce, const Cell& cell, const DrawingTraits& drawing) {
    if (inForce && PenDraws(*inForce, cell)) return {{}, *inForce};
    const Attribute& to = cell.attribute;
    const bool blank = IsBlank(cell.character);
    // A full setting, starting from a reset since a host command may have
    // left bold or reverse in force.
    std::vector<std::string> full = {"0", ColourParameter(to.foreground, true, drawing.trueColor),
                                     ColourParameter(to.background, false, drawing.trueColor)};
    if (to.blink) full.push_back("5");
    std::string setting = Sgr(full);
    if (!inForce) return {std::move(setting), to};
    const Attribute& from = *inForce;
    std::vector<std::string> change;
    Attribute changed = from;
    if (!blank && from.blink != to.blink) change.push_back(to.blink ? "5" : "25");
    if (!blank && from.foreground != to.foreground) {
        // 30-37 alone would keep the bold that 90-97 set.
        if (drawing.brightSetsBold && from.foreground >= 8 && to.foreground < 8) change.push_back("22");
        change.push_back(ColourParameter(to.foreground, true, drawing.trueColor));
    }
    if (from.background != to.background) change.push_back(ColourParameter(to.background, false, drawing.trueColor));
    if (!blank) {
        changed.foreground = to.foreground;
        changed.blink = to.blink;
    }
    changed.background = to.background;
    std::string incremental = Sgr(change);
    if (incremental.size() <= setting.size()) return {std::move(incremental), changed};
    return {std::move(setting), to};
}
