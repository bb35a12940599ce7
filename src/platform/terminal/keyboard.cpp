// The program's reads of the keyboard and the mouse, taken from the key queue.
#include "platform/terminal/keyboard.h"

#include <algorithm>
#include <deque>

#include "platform/terminal/console_state.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/key_queue.h"

std::string ReadKey() { return TakeKey(); }

bool TakeBreakKey() {
    GatherInput();  // the notice's rule applied, as at every read
    std::deque<ConsoleEvent>& inputs = Console().inputs;
    const auto found = std::find_if(inputs.begin(), inputs.end(),
                                    [](const ConsoleEvent& input) { return input.key == CTRL_C_KEY; });
    if (found == inputs.end()) return false;
    inputs.erase(found);
    return true;
}

ConsoleEvent ReadInput() { return TakeInputEvent({}); }

ConsoleEvent ReadListInput() { return TakeInputEvent(InputReader{.escapeAtNotice = true}); }
