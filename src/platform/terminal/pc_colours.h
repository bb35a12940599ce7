// The one fact every colour crossing between the PC and a terminal needs.
#pragma once

// PC colours count blue as bit 0 and red as bit 2; ANSI colours the other way
// round. The swap is its own inverse; bits above the three colour bits (the
// PC's intensity) pass through.
constexpr int SwapRedAndBlue(int colour) {
    return (colour & ~0b101) | ((colour & 0b001) << 2) | ((colour & 0b100) >> 2);
}
constexpr int AnsiFromPc(int pc) { return SwapRedAndBlue(pc); }
constexpr int PcFromAnsi(int ansi) { return SwapRedAndBlue(ansi); }

static_assert(AnsiFromPc(1) == 4 && AnsiFromPc(4) == 1 && AnsiFromPc(6) == 3 && AnsiFromPc(2) == 2);
static_assert(PcFromAnsi(AnsiFromPc(5)) == 5 && AnsiFromPc(12) == 9);
