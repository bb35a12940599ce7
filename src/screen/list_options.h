// What the command line changes in the list. The defaults are the list
// without options, as the DOS menu had it.
#pragma once

struct ListOptions {
    bool jump = false;    // --jump: digits and lower-case letters move the bar
    bool blanker = true;  // off with --no-blanker
};
// Set before the menu runs; a run of the program does not change it.
extern ListOptions TheListOptions;
