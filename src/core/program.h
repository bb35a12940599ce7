// The menu program as one function: start-up, the main cycle and every way
// out. main() runs it on the real terminal; headless tests run it in-process,
// as often as they like.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/terminal/pause_rule.h"
#include "screen/list_options.h"

// What the caller chooses for a run; nothing else of one run reaches the
// next. The defaults are the program started without options, where the
// shell left it.
struct RunSetup {
    bool mouse = true;    // off with --no-mouse
    bool cursor = false;  // --cursor
    ListOptions list;     // --jump, --no-blanker
    PauseRule pause = PauseRule::Never;  // --pause
    // Drive letters on host folders, each at its root and the first one
    // current; none: C: on the host's "/", in the host's working directory.
    std::vector<DriveMapping> drives;
    // Made current before start-up when not empty (a DOS path that exists).
    std::string startDirectory;
};

// Runs the program from the start as `setup` says and returns its exit
// status: 0 after Esc, 1 after a fatal message or the report of an untrapped
// failure.
int RunMenuProgram(const RunSetup& setup);
