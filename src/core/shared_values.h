// The values that start-up sets for the whole program, and the layout of the
// list window that the list view and the selection loop share.
#pragma once

#include <string>

// The list window's layout. One definition for the list view and the
// selection loop; never changed.
constexpr int ListColumn = 51;     // column in which every list row begins
constexpr int ListRowOffset = 2;   // window row k is screen row ListRowOffset + k
constexpr int NumberColor = 4;     // the entry number, on background 0
constexpr int NameColor = 12;      // the colour a name starts in, on background 0
constexpr int LastEntry = 50;      // the highest entry the window shows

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
