// The program's own interpreter of ANSI sequences in the texts it writes: a
// small fixed subset (colours, clear, cursor placement and moves) read from
// fixed places in the sequence. Command output goes through the console's
// own driver instead.
#pragma once

#include <optional>
#include <string>

// The colour state of the last colour sequence, in ANSI numbers; kept for the
// whole run and read back by later sequences that leave something out.
struct SgrState {
    int Intensity = 0;
    std::optional<int> Foreground = 0;
    std::optional<int> Background = 0;
    bool operator==(const SgrState&) const = default;
};

const SgrState& SgrMemory();
// Back to the program-start state 0, 0, 0, as every run starts.
void ResetSgrMemory();

// Writes the text at the cursor and carries out its sequences. A sequence
// still open at the end of the text is dropped. A cursor move off the screen
// fails in the console and is not caught here.
void AnsiWrite(const std::string& text);
