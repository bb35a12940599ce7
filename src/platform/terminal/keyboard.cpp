// The program's reads of the keyboard and the mouse, taken from the key queue.
#include "platform/terminal/keyboard.h"

#include <algorithm>
#include <deque>

#include "platform/terminal/console_state.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/screen_flush.h"

std::string ReadKey() {
    std::string key = TakeKey();
    if (key.empty()) FlushScreen();  // about to be waited on
    return key;
}

bool TakeBreakKey() {
    GatherInput();  // the notice's rule applied, as at every read
    std::deque<ConsoleEvent>& inputs = Console().inputs;
    const auto found = std::find_if(inputs.begin(), inputs.end(),
                                    [](const ConsoleEvent& input) { return input.key == CTRL_C_KEY; });
    if (found == inputs.end()) return false;
    inputs.erase(found);
    return true;
}

namespace {

ConsoleEvent ReadInputFor(InputReader reader) {
    ConsoleEvent input = TakeInputEvent(reader);
    if (input.key.empty() && !input.mouse) FlushScreen();
    return input;
}

}  // namespace

ConsoleEvent ReadInput() { return ReadInputFor({}); }

ConsoleEvent ReadListInput() { return ReadInputFor(InputReader{.escapeAtNotice = true}); }

void ReportMouse(bool on) {
    ConsoleState& console = Console();
    console.mouseWanted = on && console.mouseAllowed;
    if (!console.mouseWanted) DropMouseReports();
}

void AllowMouse(bool allowed) {
    Console().mouseAllowed = allowed;
    if (!allowed) ReportMouse(false);
}
