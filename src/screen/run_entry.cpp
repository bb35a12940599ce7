#include "screen/run_entry.h"

#include <string>

#include "core/failure_traps.h"
#include "core/shared_values.h"
#include "platform/dos/drives.h"
#include "platform/dos/system.h"
#include "platform/terminal/console_output.h"
#include "render/markup.h"
#include "screen/menu_screen.h"
#include "store/menu_store.h"

namespace {

const std::string EXIT_HINT = "`2  Type `0EXIT `2to return to `@ZEL-MENU `2program.";

// The menu's own test for the EXIT hint, on the whole command: equal to
// COMMAND, or COMMAND.COM anywhere in it. It is not the interpreter's rule
// for what runs (NamesCommandCom, on the command word alone), and must not
// become it: "C:\DOS\COMMAND.COM /C CD" gets the hint though it runs one
// command, "TYPE COMMAND.COM" too, and "COMMAND /C CD" gets none.
bool ShowsExitHint(const std::string& command) {
    const std::string upper = UpperCase(command);
    return upper == "COMMAND" || upper.find("COMMAND.COM") != std::string::npos;
}

}  // namespace

void RunEntry(int entry) {
    const MenuEntry item = MenuTable[entry];
    ClearScreen();
    ArmTrap(FailureTrap::RunFailureTrap);
    ChangeDirectory(item.Directory);
    if (ShowsExitHint(item.Command)) {
        WriteLine("");
        SetColor(2);
        PrintMarkup(EXIT_HINT);
        WriteLine("");
    }
    // The drive change is made even when that drive is current already.
    if (HasDrivePrefix(item.Directory)) RunCommand(item.Directory.substr(0, 2));
    RunEntryCommand(item.Command);
    if (!Shared.StartDrive.empty()) RunCommand(Shared.StartDrive);
    ChangeDirectory(Shared.StartDirectory);
    ArmTrap(FailureTrap::GeneralFailureTrap);
    RebuildMenuScreen();
}
