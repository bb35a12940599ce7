#include "core/program.h"

#include <exception>
#include <new>

#include "core/failure_traps.h"
#include "core/program_end.h"
#include "core/shared_values.h"
#include "core/start_up.h"
#include "core/trap_handlers.h"
#include "platform/dos/files.h"
#include "platform/dos/system.h"
#include "platform/failure.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/console_reset.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/mouse.h"
#include "render/ansi_write.h"
#include "screen/list_view.h"
#include "store/menu_store.h"

namespace {

// Every module's state as a run starts, the caller's choices taken from the
// setup: so one process can run the program again and again, and nothing of
// one run shows in the next.
void ResetRun(const RunSetup& setup) {
    ResetTrapRecord();
    ResetTrapHandling();
    Shared = {};
    ResetMenuStore();
    ResetSgrMemory();
    TheListWindow = {};
    TheListOptions = setup.list;
    ResetConsole();
    AllowMouse(setup.mouse);
    KeepCursorShown(setup.cursor);
    PauseAfterCommands(setup.pause);
    ResetSystem();
    if (!setup.drives.empty()) MapDrives(setup.drives);
    if (!setup.startDirectory.empty()) ChangeDirectory(setup.startDirectory);
}

}  // namespace

int RunMenuProgram(const RunSetup& setup) {
    ResetRun(setup);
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
        CloseFile();
        return end.status;
    }
}
