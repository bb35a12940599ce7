// The cheapest colour change, as a table: from the colours in force to a cell,
// the bytes counted by hand. A full setting is "0", the foreground, the
// background and "5" for blink; the change names only what differs, and is
// sent when it is not longer (the two never come out the same length: the
// cases below hold the nearest, one byte longer and two shorter). PC colours swap red and blue against ANSI (PC 1,
// blue, is 34 and 44; PC 14, yellow, is 93).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/terminal/pen_changes.h"
#include "support/visible_bytes.h"

namespace {

constexpr DrawingTraits PALETTE{};
constexpr DrawingTraits TRUE_COLOUR{.trueColor = true};
constexpr DrawingTraits LINUX_CONSOLE{.erasePaints = true, .brightSetsBold = true, .eraseCharacters = true};

struct PenCase {
    const char* what;
    std::optional<Attribute> inForce;
    Cell cell;
    DrawingTraits drawing;
    std::string bytes;
    Attribute pen;
};

const PenCase PENS[] = {
    // Nothing known: the full setting, whatever the cell.
    {"not known: white on black", std::nullopt, {'A', {7, 0, false}}, PALETTE, "\\e[0;37;40m", {7, 0, false}},
    {"not known: blinking yellow on blue", std::nullopt, {'A', {14, 1, true}}, PALETTE, "\\e[0;93;44;5m",
     {14, 1, true}},
    {"not known: brown on red", std::nullopt, {'A', {6, 4, false}}, PALETTE, "\\e[0;33;41m", {6, 4, false}},
    {"not known: a blank still gets its foreground and blink", std::nullopt, {' ', {12, 2, true}}, PALETTE,
     "\\e[0;91;42;5m", {12, 2, true}},
    {"not known on the Linux console: the 0 clears bold, no 22", std::nullopt, {'A', {7, 0, false}}, LINUX_CONSOLE,
     "\\e[0;37;40m", {7, 0, false}},
    {"not known, 24-bit", std::nullopt, {'A', {7, 0, false}}, TRUE_COLOUR, "\\e[0;38;2;170;170;170;48;2;0;0;0m",
     {7, 0, false}},

    // The pen in force draws the cell.
    {"the same colours", Attribute{7, 0, false}, {'A', {7, 0, false}}, PALETTE, "", {7, 0, false}},
    {"a blank on the same background, other foreground and blink", Attribute{14, 0, true}, {' ', {7, 0, false}},
     PALETTE, "", {14, 0, true}},
    {"code 0 is a blank", Attribute{14, 0, true}, {0, {7, 0, false}}, PALETTE, "", {14, 0, true}},
    {"code 255 is a blank", Attribute{14, 0, true}, {255, {7, 0, false}}, PALETTE, "", {14, 0, true}},

    // A blank on another background: only the background changes, the rest stays in force.
    {"a blank on blue", Attribute{14, 0, true}, {' ', {7, 1, false}}, PALETTE, "\\e[44m", {14, 1, true}},
    {"a blank after a bright foreground on the Linux console: no 22", Attribute{15, 0, false}, {' ', {7, 1, false}},
     LINUX_CONSOLE, "\\e[44m", {15, 1, false}},
    {"a blank on red, 24-bit", Attribute{7, 0, false}, {' ', {7, 4, false}}, TRUE_COLOUR, "\\e[48;2;170;0;0m",
     {7, 4, false}},

    // A character: what differs.
    {"bright white", Attribute{7, 0, false}, {'A', {15, 0, false}}, PALETTE, "\\e[97m", {15, 0, false}},
    {"bright to normal", Attribute{15, 0, false}, {'A', {7, 0, false}}, PALETTE, "\\e[37m", {7, 0, false}},
    {"blue background", Attribute{7, 0, false}, {'A', {7, 1, false}}, PALETTE, "\\e[44m", {7, 1, false}},
    {"blink on", Attribute{7, 0, false}, {'A', {7, 0, true}}, PALETTE, "\\e[5m", {7, 0, true}},
    {"blink off", Attribute{7, 0, true}, {'A', {7, 0, false}}, PALETTE, "\\e[25m", {7, 0, false}},
    {"blink on, both colours: blink first", Attribute{7, 0, false}, {'A', {14, 1, true}}, PALETTE, "\\e[5;93;44m",
     {14, 1, true}},
    {"both colours, 24-bit", Attribute{7, 0, false}, {'A', {14, 1, false}}, TRUE_COLOUR,
     "\\e[38;2;255;255;85;48;2;0;0;170m", {14, 1, false}},
    {"brown, 24-bit", Attribute{7, 0, false}, {'A', {6, 0, false}}, TRUE_COLOUR, "\\e[38;2;170;85;0m",
     {6, 0, false}},

    // The Linux console: 30-37 alone would keep the bold of 90-97.
    {"Linux console, bright to normal: 22 first", Attribute{15, 0, false}, {'A', {7, 0, false}}, LINUX_CONSOLE,
     "\\e[22;37m", {7, 0, false}},
    {"Linux console, normal to bright: no 22", Attribute{7, 0, false}, {'A', {15, 0, false}}, LINUX_CONSOLE,
     "\\e[97m", {15, 0, false}},
    {"Linux console, bright to bright: no 22", Attribute{15, 0, false}, {'A', {9, 0, false}}, LINUX_CONSOLE,
     "\\e[94m", {9, 0, false}},

    // The change one byte longer than the full setting: the full one.
    {"Linux console, bright to normal on blue: 22;37;44 is longer than 0;37;44", Attribute{15, 0, false},
     {'A', {7, 1, false}}, LINUX_CONSOLE, "\\e[0;37;44m", {7, 1, false}},
    {"blink off and both colours: 25;97;44 is longer than 0;97;44", Attribute{7, 0, true}, {'A', {15, 1, false}},
     PALETTE, "\\e[0;97;44m", {15, 1, false}},
    // Two bytes shorter: the change.
    {"bright to normal on blue elsewhere: 37;44", Attribute{15, 0, false}, {'A', {7, 1, false}}, PALETTE,
     "\\e[37;44m", {7, 1, false}},
};

std::string Show(const Attribute& pen) {
    return std::to_string(pen.foreground) + " on " + std::to_string(pen.background) + (pen.blink ? " blinking" : "");
}

TEST(PenChanges, TheCheapestChangeForEachCase) {
    for (const PenCase& pen : PENS) {
        const PenChange got = CheapestPen(pen.inForce, pen.cell, pen.drawing);
        EXPECT_EQ(Visible(got.bytes), pen.bytes) << pen.what;
        EXPECT_EQ(Show(got.pen), Show(pen.pen)) << pen.what;
    }
}

}  // namespace
