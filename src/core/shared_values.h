// The values that start-up sets for the whole program. (The list window's
// layout and place are the screen's own: screen/list_layout.h, screen/list_view.h.)
#pragma once

#include <string>

// What a run holds for the whole program; a run starts from `SharedValues{}`.
struct SharedValues {
    // The drive and directory at start-up, as the interpreter's CD printed
    // them, and its "X:" prefix (empty when it has none). Set once by start-up.
    std::string StartDirectory;
    std::string StartDrive;
};
extern SharedValues Shared;
