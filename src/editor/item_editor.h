// The item editor: one entry's name, command line and working directory,
// changed one at a time and saved to MENU.ZEL when the user leaves.
#pragma once

// Returns after the entry has been written back with SaveEntry.
void EditEntry(int entry);
