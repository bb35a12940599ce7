// FlushScreen: when and how the screen model reaches the terminal. It is
// called only when the program is about to wait.
#include "platform/terminal/screen_flush.h"

#include <string>

#include "platform/host.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/escape_writer.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_model.h"
#include "platform/terminal/shown_screen.h"
#include "platform/terminal/too_small_notice.h"

void FlushScreen() {
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return;
    ConsoleState& console = Console();
    ScreenModel& screen = console.screen;
    const TerminalSize size = terminal->Size();
    bool repaint = terminal->TakeRepaintRequest();
    const TerminalProfile profile = terminal->Profile();
    // Whatever reset the terminal under us (a stop and continue) turned reporting off.
    if (repaint) console.mouseOnTerminal = false;
    const bool mouseOn = console.mouseWanted && profile.mouseReports;
    std::string mouseMode;
    if (mouseOn != console.mouseOnTerminal) mouseMode = mouseOn ? MOUSE_REPORTS_ON : MOUSE_REPORTS_OFF;
    console.mouseOnTerminal = mouseOn;
    if (console.sizeKnown && (size.rows != console.lastSize.rows || size.columns != console.lastSize.columns))
        repaint = true;
    console.sizeKnown = true;
    console.lastSize = size;
    const RenderOptions options{terminal->Utf8(), profile.drawing};
    if (TooSmallForTheScreen(size)) {
        // The model goes on changing; only the display waits.
        if (!console.noticeShown) DropInputAtNotice();
        std::string bytes = !console.noticeShown || repaint ? RenderTooSmallNotice(size) : "";
        console.noticeShown = true;
        bytes += mouseMode;
        if (!bytes.empty()) terminal->Write(bytes);
        return;
    }
    // What the keyboard sent until the screen comes back was typed at the notice.
    if (console.noticeShown) GatherInput();
    if (console.noticeShown || repaint) ForceRepaint(console.shown);
    console.noticeShown = false;
    // The request after the screen: a click can only mean what is shown.
    const bool showCursor = console.cursorShown || console.cursorKept;
    const std::string bytes = RenderChanges(console.shown, screen, options, showCursor) + mouseMode;
    if (!bytes.empty()) terminal->Write(bytes);
}
