// When a line waits for a key after an entry's command (--pause).
#pragma once

enum class PauseRule {
    Never,       // the menu comes back at once, as on DOS
    Always,
    WhenFailed,  // the command ended with a status other than 0, or could not start
};
