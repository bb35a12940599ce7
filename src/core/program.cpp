#include "core/program.h"

#include <exception>
#include <new>

#include "core/failure_traps.h"
#include "core/program_end.h"
#include "core/shared_values.h"
#include "core/start_up.h"
#include "core/trap_handlers.h"
#include "platform/dos/files.h"
#include "platform/failure.h"
#include "render/ansi_write.h"
#include "screen/list_view.h"
#include "store/menu_store.h"

namespace {

// What a run leaves behind in the program's own modules (traps, shared values,
// the list window's place, menu table, colour memory), so that one process can
// run it again. The console and the DOS machine are not reset here: the caller
// sets them up before the run (the mouse allowed or not, the drives mapped, the
// current directory), and resetting them would undo that. Whoever runs the
// program again resets them itself: the console before the run
// (VirtualHost::Use), the DOS machine after it (ResetSystem).
void ResetRun() {
    ResetTrapRecord();
    ResetTrapHandling();
    Shared = {};
    TheListWindow = {};
    ResetMenuStore();
    ResetSgrMemory();
}

}  // namespace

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
        CloseFile();
        return end.status;
    }
}
