#include "platform/terminal/pen_changes.h"

#include "platform/terminal/escape_writer.h"

namespace {

// An SGR sequence built parameter by parameter, as Sgr makes it from a list:
// no list is made, for a pen change is sought for most cells drawn.
struct SgrBytes {
    std::string bytes{CSI};
    bool any = false;

    void Add(std::string_view parameter) {
        if (any) bytes += ';';
        bytes += parameter;
        any = true;
    }
    std::string Done() && {
        bytes += 'm';
        return std::move(bytes);
    }
};

}  // namespace

PenChange CheapestPen(const std::optional<Attribute>& inForce, const Cell& cell, const DrawingTraits& drawing) {
    if (inForce && PenDraws(*inForce, cell)) return {{}, *inForce};
    const Attribute& to = cell.attribute;
    const bool blank = IsBlank(cell.character);
    // A full setting, starting from a reset since a host command may have
    // left bold or reverse in force.
    SgrBytes full;
    full.Add("0");
    full.Add(ColourParameter(to.foreground, true, drawing.trueColor));
    full.Add(ColourParameter(to.background, false, drawing.trueColor));
    if (to.blink) full.Add("5");
    std::string setting = std::move(full).Done();
    if (!inForce) return {std::move(setting), to};
    const Attribute& from = *inForce;
    SgrBytes change;
    Attribute changed = from;
    if (!blank && from.blink != to.blink) change.Add(to.blink ? "5" : "25");
    if (!blank && from.foreground != to.foreground) {
        // 30-37 alone would keep the bold that 90-97 set.
        if (drawing.brightSetsBold && from.foreground >= 8 && to.foreground < 8) change.Add("22");
        change.Add(ColourParameter(to.foreground, true, drawing.trueColor));
    }
    if (from.background != to.background) change.Add(ColourParameter(to.background, false, drawing.trueColor));
    if (!blank) {
        changed.foreground = to.foreground;
        changed.blink = to.blink;
    }
    changed.background = to.background;
    std::string incremental = std::move(change).Done();
    if (incremental.size() <= setting.size()) return {std::move(incremental), changed};
    return {std::move(setting), to};
}
