// The values that start-up sets for the whole program. (The list window's
// layout is the screen's own: screen/list_layout.h.)
#pragma once

#include <string>

// What a run holds for the whole program; a run starts from `SharedValues{}`.
struct SharedValues {
    // The drive and directory at start-up, as the interpreter's CD printed
    // them, and its "X:" prefix (empty when it has none). Set once by start-up.
    std::string StartDirectory;
    std::string StartDrive;
    // The entry on the first row of the list window: 1 at start-up, then
    // changed only by the selection loop, and kept from one cycle to the next.
    int TopEntry = 1;
};
extern SharedValues Shared;
