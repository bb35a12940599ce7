// The terminal's bytes decoded into keys and mouse reports, queued in the
// order they came.
#include "platform/terminal/key_queue.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/terminal/console_state.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/mouse.h"
#include "platform/terminal/too_small_notice.h"

namespace {

bool Takes(const InputReader& reader, const ConsoleEvent& input) {
    if (input.unseen && !reader.escapeAtNotice) return false;
    return input.key != FOREIGN_CHARACTER_KEY || reader.foreignCharacters;
}

}  // namespace

ConsoleEvent TakeInputEvent(InputReader reader) {
    ConsoleState& console = Console();
    for (;;) {
        if (console.inputs.empty()) {
            GatherInput();
        } else if (NoticeStands()) {
            DropInputAtNotice();
        }
        if (console.inputs.empty()) return {};
        ConsoleEvent input = std::move(console.inputs.front());
        console.inputs.pop_front();
        if (Takes(reader, input)) return input;
    }
}

// Mouse reports keep their place among the keys. They are dropped when
// nobody asked for them. An Esc still undecided when the notice went away was
// typed at it all the same.
void TakeInput(std::string_view bytes, int64_t nowMs) {
    ConsoleState& console = Console();
    const bool atNotice = NoticeStands() || console.pendingAtNotice;
    if (!bytes.empty()) console.inputAtMs = nowMs;
    DecodedInput decoded = DecodeInput(console.decoder, bytes, nowMs);
    size_t mouse = 0;
    for (size_t k = 0; k <= decoded.keys.size(); ++k) {
        for (; mouse < decoded.mouse.size() && decoded.mouse[mouse].keysBefore == k; ++mouse)
            if (MouseReportsWanted()) console.inputs.push_back(ConsoleEvent{"", decoded.mouse[mouse], nowMs, false});
        if (k < decoded.keys.size())
            console.inputs.push_back(ConsoleEvent{std::move(decoded.keys[k]), std::nullopt, 0, false});
    }
    for (const CursorReport& report : decoded.reports) console.cursorReports.push_back(report);
    if (atNotice) DropInputAtNotice();
    console.pendingAtNotice = atNotice && !console.decoder.pending.empty();
}

void DropInputAtNotice() {
    std::deque<ConsoleEvent>& inputs = Console().inputs;
    std::erase_if(inputs, [](const ConsoleEvent& input) { return input.key != ESC_KEY; });
    for (ConsoleEvent& input : inputs) input.unseen = true;
}

void GatherInput() {
    const Host& host = CurrentHost();
    if (host.input == nullptr || host.clock == nullptr) return;
    std::string bytes = host.input->ReadAvailable();
    TakeInput(bytes, host.clock->MonotonicMs());
}

int64_t MsUntilDecision() {
    std::optional<int64_t> at = NextDecisionMs(Console().decoder);
    if (!at) return -1;
    return std::max<int64_t>(*at - CurrentHost().clock->MonotonicMs(), 0);
}

int64_t Shorter(int64_t a, int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// Whoever reads keys alone has no use for mouse reports.
std::string TakeKey(InputReader reader) {
    for (;;) {
        ConsoleEvent input = TakeInputEvent(reader);
        if (!input.mouse) return std::move(input.key);
    }
}
