#include "core/start_up.h"

#include <optional>
#include <string>

#include "core/failure_traps.h"
#include "core/menu_cycle.h"
#include "core/shared_values.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/interpreter.h"
#include "platform/dos/system.h"
#include "platform/failure.h"
#include "platform/terminal/console_output.h"
#include "store/menu_store.h"

namespace {

const std::string CD_FILE = "CD.DAT";

// The interpreter writes the current drive and directory into CD.DAT; its
// first field is the start directory. No trap is armed yet. What comes back is
// checked against the directory the program stands in, which it always is: a
// CD.DAT that could not be rewritten holds an older one, a folder the user may
// not write keeps none, and a name the field cannot carry whole comes back cut.
void CaptureStartDirectory() {
    RunCommand("CD > " + CD_FILE);
    const std::optional<FailureKind> notWritten = OutputFailure();
    if (notWritten && !NameExists(CD_FILE)) {
        Shared.StartDirectory = CurrentDirectory();
        return;
    }
    try {
        OpenTextFile(CD_FILE);
        Shared.StartDirectory = ReadTextField();
        CloseFile();
    } catch (const Failure&) {
        // Not what was left in the file but why it was left so: a full disk, say.
        if (notWritten) Fail(*notWritten);
        throw;
    }
    if (notWritten || !NamesCurrentDirectory(Shared.StartDirectory)) Shared.StartDirectory = CurrentDirectory();
}

std::string DrivePrefix(const std::string& directory) {
    if (HasDrivePrefix(directory)) return directory.substr(0, 2);
    return "";
}

// Only whether the file opens is looked at; when it does not, the
// missing-menu handler writes the default menu and rejoins start-up.
void ProbeMenuFile() {
    ArmTrap(FailureTrap::MissingMenuTrap);
    OpenTextFile(MENU_FILE);
    CloseFile();
    DisarmTrap();
}

}  // namespace

void StartUp() {
    ClearScreen();
    CaptureStartDirectory();
    ArmTrap(FailureTrap::GeneralFailureTrap);
    Shared.StartDrive = DrivePrefix(Shared.StartDirectory);
    ProbeMenuFile();
    ContinueStartUp();
}

void ContinueStartUp() {
    CloseFile();
    ArmTrap(FailureTrap::GeneralFailureTrap);
    MenuCycle();
}
