// The key queue behind ReadKey and ReadInput, for the console's own waits:
// what the keyboard sent, decoded and queued in the order it came.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/console_event.h"

// While the too-small notice stands, no key and no click acts on the screen
// the user cannot see: what comes then, and what waits when the notice goes
// up, is dropped, but for an Esc, kept for the one reader that may take it.

// What a reader takes beside what every reader takes.
struct InputReader {
    // An Esc typed while the notice stood: the list leaves by it, as it is how
    // a user gets out.
    bool escapeAtNotice = false;
    // FOREIGN_CHARACTER_KEY: the line editor refuses it with a beep; other
    // readers never see it.
    bool foreignCharacters = false;
};

// Decodes bytes that arrived at nowMs into the queue; "" decides what is
// pending once its time is up.
void TakeInput(std::string_view bytes, int64_t nowMs);
// Everything the keyboard has sent so far, decoded; an Esc whose time is up decided.
void GatherInput();
// What waits is dropped, but an Esc, marked as typed unseen.
void DropInputAtNotice();
// The next key or mouse report, taken out of the queue; both empty when none has come.
ConsoleEvent TakeInputEvent(InputReader reader = {});
// The next key, taken out of the queue; "" when none has come. Mouse reports
// on the way are dropped.
std::string TakeKey(InputReader reader = {});

// How long a wait may sleep before the decoder must decide an Esc; -1: no limit.
int64_t MsUntilDecision();
// The shorter of two waits, -1 meaning no limit.
int64_t Shorter(int64_t a, int64_t b);
