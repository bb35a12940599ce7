#include "core/program.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "core/failure_traps.h"
#include "core/shared_values.h"
#include "core/start_up.h"
#include "core/trap_handlers.h"
#include "editor/item_editor.h"
#include "platform/terminal/console.h"
#include "platform/failure.h"
#include "platform/dos/drives.h"
#include "platform/dos/system.h"
#include "render/ansi_write.h"
#include "render/markup.h"
#include "screen/legend.h"
#include "screen/list_view.h"
#include "screen/selection.h"
#include "store/menu_store.h"

namespace {

const std::string CD_FILE = "CD.DAT";
const std::string BACKGROUND_COMMAND = "TYPE ZELMENU1.ANS";
const std::string EXIT_MESSAGE = "`2  Type `0MENU `2to re-start the `@ZEL-MENU `2program.";

// The interpreter writes the current drive and directory into CD.DAT; its
// first field is the start directory. No trap is armed yet. What comes back is
// checked against the directory the program stands in, which it always is: a
// CD.DAT that could not be rewritten holds an older one, and a name the field
// cannot carry whole comes back cut.
void CaptureStartDirectory() {
    RunCommand("CD > " + CD_FILE);
    const std::optional<FailureKind> notWritten = OutputFileFailure();
    try {
        OpenTextFile(CD_FILE);
        StartDirectory = ReadTextField();
        CloseFile();
    } catch (const Failure&) {
        // Not what was left in the file but why it was left so: a full disk, say.
        if (notWritten) Fail(*notWritten);
        throw;
    }
    if (notWritten || !NamesCurrentDirectory(StartDirectory)) StartDirectory = CurrentDirectory();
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

// Everything a run leaves behind, so that one process can run the program again.
void ResetRun() {
    ResetFailureTraps();
    StartDirectory.clear();
    StartDrive.clear();
    TopEntry = 1;
    MenuTable = {};
    ResetSgrMemory();
}

void CloseOpenFile() {
    try {
        CloseFile();
    } catch (const Failure&) {
        // The program ends in any case.
    }
}

}  // namespace

void StartUp() {
    ClearScreen();
    CaptureStartDirectory();
    ArmTrap(FailureTrap::GeneralFailureTrap);
    StartDrive = DrivePrefix(StartDirectory);
    // LineBreak and the layout values are constants of shared_values.h.
    TopEntry = 1;
    ProbeMenuFile();
    ContinueStartUp();
}

void ContinueStartUp() {
    CloseFile();
    ArmTrap(FailureTrap::GeneralFailureTrap);
    MenuCycle();
}

void MenuCycle() {
    for (;;) {
        LoadMenu();
        ShowBackground();
        DrawMenuList();
        DrawLegend();
        const int entry = SelectEntry();
        if (entry == 0) ExitScreen();
        EditEntry(entry);
    }
}

void ShowBackground() { RunCommand(BACKGROUND_COMMAND); }

void ExitScreen() {
    ClearScreen();
    WriteLine("");
    WriteLine("");
    PrintMarkup(EXIT_MESSAGE);
    WriteLine("");
    WriteLine("");
    EndProgram(0);
}

void EndProgram(int status) { throw ProgramEnd{status}; }

int RunMenuProgram() {
    ResetRun();
    ProgramWork work = StartUp;
    try {
        for (;;) {
            // A failure abandons the work in progress wherever it struck; the
            // trap then names the work that goes on instead.
            try {
                work();
                std::terminate();  // every stretch of work ends the program or goes on elsewhere
            } catch (const Failure& failure) {
                work = TrapFailure(failure.Kind());
            } catch (const std::bad_alloc&) {
                work = TrapFailure(FailureKind::OutOfMemory);
            }
        }
    } catch (const ProgramEnd& end) {
        CloseOpenFile();
        return end.status;
    }
}
