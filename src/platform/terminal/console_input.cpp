// The console's input side and its waits: keys, the edited line, the clock,
// the random numbers, and the moments at which the screen reaches the terminal.
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/host.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_reset.h"

namespace {

constexpr int LONGEST_LINE = 255;
constexpr int64_t CURSOR_REPORT_WAIT_MS = 200;
constexpr double SECONDS_PER_DAY = 86400.0;
constexpr char CURSOR_POSITION_REQUEST[] = "\x1b[6n";
constexpr char CTRL_C = '\x03';  // a key in raw mode, not a signal
// Button presses and releases (and the wheel), in the SGR encoding where the
// terminal has it; the decoder reads the older encodings too.
constexpr char MOUSE_ON[] = "\x1b[?1000h\x1b[?1006h";
constexpr char MOUSE_OFF[] = "\x1b[?1006l\x1b[?1000l";

KeyDecoder decoder;
std::deque<ConsoleEvent> inputs;  // keys, and mouse reports while they are asked for
ShownScreen shown;  // what the terminal shows
bool cursorShown = false;  // a line is being typed
bool sizeKnown = false;
TerminalSize lastSize;
bool noticeShown = false;  // the terminal is too small and shows the notice
std::vector<CursorReport> cursorReports;
bool mouseAllowed = true;
bool mouseWanted = false;     // asked for by the program
bool mouseOnTerminal = false; // what the terminal was last told

// A 64-bit linear congruential generator (Knuth's MMIX constants) from a fixed
// state; its top 24 bits make a float in [0, 1) exactly.
constexpr uint64_t RANDOM_START = 0x2545F4914F6CDD1DULL;
uint64_t randomState = RANDOM_START;

// Mouse reports keep their place among the keys. They are dropped when
// nobody asked for them, and while the terminal shows the notice instead of
// the screen they would point into.
void TakeInput(std::string_view bytes, int64_t nowMs) {
    DecodedInput decoded = DecodeInput(decoder, bytes, nowMs);
    size_t mouse = 0;
    const bool mouseTaken = mouseWanted && !noticeShown;
    for (size_t k = 0; k <= decoded.keys.size(); ++k) {
        for (; mouse < decoded.mouse.size() && decoded.mouse[mouse].keysBefore == k; ++mouse)
            if (mouseTaken) inputs.push_back(ConsoleEvent{"", decoded.mouse[mouse], nowMs});
        if (k < decoded.keys.size()) inputs.push_back(ConsoleEvent{std::move(decoded.keys[k]), std::nullopt, 0});
    }
    for (const CursorReport& report : decoded.reports) cursorReports.push_back(report);
}

void DropMouseReports() {
    std::erase_if(inputs, [](const ConsoleEvent& input) { return input.mouse.has_value(); });
}

// Everything the keyboard has sent so far, decoded; an Esc whose time is up decided.
void GatherInput() {
    const Host& host = CurrentHost();
    if (host.input == nullptr || host.clock == nullptr) return;
    std::string bytes = host.input->ReadAvailable();
    TakeInput(bytes, host.clock->MonotonicMs());
}

// How long a wait may sleep before the decoder must decide an Esc; -1: no limit.
int64_t MsUntilDecision() {
    std::optional<int64_t> at = NextDecisionMs(decoder);
    if (!at) return -1;
    return std::max<int64_t>(*at - CurrentHost().clock->MonotonicMs(), 0);
}

int64_t Shorter(int64_t a, int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

int64_t MsUntil(double fromSeconds, double toSeconds) {
    return std::max<int64_t>(static_cast<int64_t>(std::ceil((toSeconds - fromSeconds) * 1000.0)), 1);
}

// Whether a wait that began at startSeconds is over: the clock reached the
// deadline, or fell back at midnight.
bool WaitIsOver(float startSeconds, float untilSeconds, float nowSeconds) {
    return nowSeconds >= untilSeconds || nowSeconds < startSeconds;
}

// The longest sleep that still wakes at the deadline and at midnight.
int64_t MsUntilClockMatters(float untilSeconds, float nowSeconds) {
    return std::min(MsUntil(nowSeconds, untilSeconds), MsUntil(nowSeconds, SECONDS_PER_DAY));
}

std::string CursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

ConsoleEvent TakeInputEvent() {
    if (inputs.empty()) GatherInput();
    if (inputs.empty()) return {};
    ConsoleEvent input = std::move(inputs.front());
    inputs.pop_front();
    return input;
}

// The next key, taken out of the buffer; "" when none has come. Mouse
// reports on the way are dropped: whoever reads keys alone has no use for them.
std::string TakeKey() {
    for (;;) {
        ConsoleEvent input = TakeInputEvent();
        if (!input.mouse) return std::move(input.key);
    }
}

// Waits without a time limit for the next key of the line editor.
std::string NextLineKey() {
    for (;;) {
        std::string key = TakeKey();
        if (!key.empty()) return key;
        FlushScreen();
        CurrentHost().input->WaitForInput(MsUntilDecision());
    }
}

struct Place {
    int row;
    int column;
    bool pastEnd;
};

Place Here(const ScreenModel& screen) { return Place{screen.row, screen.column, screen.pastEnd}; }

void GoTo(ScreenModel& screen, Place place) {
    PlaceCursor(screen, std::max(place.row, 1), place.column);
    screen.pastEnd = place.pastEnd;
}

// Rows 1..24 moved up one, and what stood on them with them.
void FollowScroll(Place& place) {
    if (place.row <= SCROLL_ROWS) --place.row;
}

// The cursor is shown while a line is typed, and hidden again however the
// typing ends.
class CursorShownWhileTyping {
public:
    CursorShownWhileTyping() { cursorShown = true; }
    ~CursorShownWhileTyping() { cursorShown = false; }
    CursorShownWhileTyping(const CursorShownWhileTyping&) = delete;
    CursorShownWhileTyping& operator=(const CursorShownWhileTyping&) = delete;
};

void ClearCell(ScreenModel& screen, Place cell) {
    if (cell.row >= 1) ClearCells(screen, cell.row, cell.column, cell.column, CurrentAttribute(screen));
}

bool IsLineCharacter(const std::string& key) {
    return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
}

}  // namespace

std::string ReadKey() {
    std::string key = TakeKey();
    if (key.empty()) FlushScreen();  // about to be waited on
    return key;
}

bool TakeBreakKey() {
    GatherInput();
    const auto found = std::find_if(inputs.begin(), inputs.end(),
                                    [](const ConsoleEvent& input) { return input.key == std::string(1, CTRL_C); });
    if (found == inputs.end()) return false;
    inputs.erase(found);
    return true;
}

ConsoleEvent ReadInput() {
    ConsoleEvent input = TakeInputEvent();
    if (input.key.empty() && !input.mouse) FlushScreen();
    return input;
}

void ReportMouse(bool on) {
    mouseWanted = on && mouseAllowed;
    if (!mouseWanted) DropMouseReports();
}

void AllowMouse(bool allowed) {
    mouseAllowed = allowed;
    if (!allowed) ReportMouse(false);
}

// The line is kept with the cell of each of its characters, so Backspace
// finds the cell to clear even after the echo wrapped or scrolled.
std::string ReadLine(const std::string& prompt) {
    ScreenModel& screen = TheScreen();
    WriteCharacters(screen, prompt);
    const CursorShownWhileTyping typing;
    std::string line;
    Place start = Here(screen);
    std::vector<Place> cells;
    for (;;) {
        const std::string key = NextLineKey();
        if (key == "\r") break;
        if (key == "\b") {
            if (line.empty()) continue;
            line.pop_back();
            const Place cell = cells.back();
            cells.pop_back();
            ClearCell(screen, cell);
            GoTo(screen, cells.empty() ? start : cell);
        } else if (key == "\x1b") {
            for (const Place& cell : cells) ClearCell(screen, cell);
            line.clear();
            cells.clear();
            GoTo(screen, start);
        } else if (IsLineCharacter(key)) {
            if (static_cast<int>(line.size()) >= LONGEST_LINE) {
                Beep(screen);
                continue;
            }
            const int scrollsBefore = screen.scrollsSinceFlush;
            WriteText(screen, key);
            if (screen.scrollsSinceFlush != scrollsBefore) {
                FollowScroll(start);
                for (Place& cell : cells) FollowScroll(cell);
            }
            line += key;
            // The character went into the cell left of the cursor, or into
            // column 80 when the cursor is now past the end of the row.
            cells.push_back(screen.pastEnd ? Place{screen.row, SCREEN_COLUMNS, false}
                                           : Place{screen.row, screen.column - 1, false});
        }
    }
    LineEnd(screen);
    return line;
}

float SecondsSinceMidnight() {
    const Host& host = CurrentHost();
    if (host.clock == nullptr) return 0.0f;
    const double seconds = std::floor(host.clock->LocalSecondsSinceMidnight() * 100.0 + 1e-6) / 100.0;
    return static_cast<float>(std::clamp(seconds, 0.0, SECONDS_PER_DAY - 0.01));
}

float RandomUnit() {
    randomState = randomState * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(randomState >> 40) / static_cast<float>(1 << 24);
}

void WaitForKey(float untilSeconds) {
    const float start = SecondsSinceMidnight();
    for (;;) {
        FlushScreen();
        GatherInput();
        if (!inputs.empty()) return;
        const float now = SecondsSinceMidnight();
        if (WaitIsOver(start, untilSeconds, now)) return;
        CurrentHost().input->WaitForInput(Shorter(MsUntilClockMatters(untilSeconds, now), MsUntilDecision()));
    }
}

void WaitOnClock(float untilSeconds) {
    const float start = SecondsSinceMidnight();
    for (;;) {
        FlushScreen();
        const float now = SecondsSinceMidnight();
        if (WaitIsOver(start, untilSeconds, now)) return;
        CurrentHost().clock->SleepMs(MsUntilClockMatters(untilSeconds, now));
    }
}

void FlushScreen() {
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return;
    ScreenModel& screen = TheScreen();
    const TerminalSize size = terminal->Size();
    bool repaint = terminal->TakeRepaintRequest();
    const TerminalProfile profile = terminal->Profile();
    // Whatever reset the terminal under us (a stop and continue) turned reporting off.
    if (repaint) mouseOnTerminal = false;
    const bool mouseOn = mouseWanted && profile.mouseReports;
    std::string mouseMode;
    if (mouseOn != mouseOnTerminal) mouseMode = mouseOn ? MOUSE_ON : MOUSE_OFF;
    mouseOnTerminal = mouseOn;
    if (sizeKnown && (size.rows != lastSize.rows || size.columns != lastSize.columns)) repaint = true;
    sizeKnown = true;
    lastSize = size;
    const RenderOptions options{terminal->Utf8(), profile.trueColor, profile.erasePaints, profile.brightSetsBold};
    if (size.rows < SCREEN_ROWS || size.columns < SCREEN_COLUMNS) {
        // The model goes on changing; only the display waits.
        if (!noticeShown) DropMouseReports();
        std::string bytes = !noticeShown || repaint ? RenderTooSmallNotice(size, options) : "";
        noticeShown = true;
        bytes += mouseMode;
        if (!bytes.empty()) terminal->Write(bytes);
        return;
    }
    if (noticeShown || repaint) ForceRepaint(shown, screen);
    noticeShown = false;
    // The request after the screen: a click can only mean what is shown.
    const std::string bytes = RenderChanges(shown, screen, options, cursorShown) + mouseMode;
    if (!bytes.empty()) terminal->Write(bytes);
}

namespace {

// The screen's last changes sent and the terminal handed over as it was found,
// with the cursor where the program's next character would go. A command gets
// the console's scrolling rows as the terminal's scroll region, so that what it
// prints scrolls as the console's own output does and row 25 stays.
bool HandOver(bool toCommand) {
    // What the keyboard sent before is decided now: the command's keys are
    // not the rest of an Esc sequence.
    GatherInput();
    if (CurrentHost().clock != nullptr) TakeInput("", CurrentHost().clock->MonotonicMs() + LONE_ESC_MS);
    FlushScreen();
    Terminal* terminal = CurrentHost().terminal;
    if (terminal == nullptr) return false;
    // The release resets the modes, which homes the cursor: it is placed after.
    // Mouse reporting is among them; clicks meant for the screen before are void.
    terminal->Release();
    mouseOnTerminal = false;
    DropMouseReports();
    if (noticeShown) return false;
    const ScreenModel& screen = TheScreen();
    std::string bytes = toCommand ? "\x1b[1;" + std::to_string(SCROLL_ROWS) + "r" : "";
    bytes += CursorTo(screen.row, screen.column);
    if (screen.pastEnd) bytes += "\r\n";
    terminal->Write(bytes);
    return toCommand;
}

}  // namespace

bool HandTerminalToCommand() { return HandOver(true); }

void HandTerminalOverAtTheEnd() { HandOver(false); }

void TakeTerminalBack() {
    const Host& host = CurrentHost();
    if (host.terminal == nullptr) return;
    ScreenModel& screen = TheScreen();
    host.terminal->Acquire();
    const int rowBefore = CursorRow(screen);

    // Keys typed while the command ran are decoded as keys; an answer that
    // came too late for an earlier request is dropped.
    GatherInput();
    cursorReports.clear();
    decoder.reportAwaited = true;
    host.terminal->Write(CURSOR_POSITION_REQUEST);
    std::optional<CursorReport> answer;
    if (host.input != nullptr && host.clock != nullptr) {
        const int64_t deadline = host.clock->MonotonicMs() + CURSOR_REPORT_WAIT_MS;
        for (;;) {
            GatherInput();
            if (!cursorReports.empty()) {
                answer = cursorReports.front();
                break;
            }
            const int64_t left = deadline - host.clock->MonotonicMs();
            if (left <= 0) break;
            host.input->WaitForInput(Shorter(left, MsUntilDecision()));
        }
    }
    // A late answer is still taken for one, not for Shift+F3, when it comes.
    cursorReports.clear();

    if (answer) {
        PlaceCursor(screen, answer->row, answer->column);  // held within 80 x 25
    } else {
        PlaceCursor(screen, std::min(rowBefore + 1, SCREEN_ROWS), 1);
    }
    // Only now the modes the command may have left, the scroll region of the
    // hand-over among them: the reset moves the cursor, so it is put back.
    host.terminal->Write(std::string(TERMINAL_RESET) + CursorTo(screen.row, screen.column));
    ForgetScreen(shown);
    mouseOnTerminal = false;  // asked again with the next output, if still wanted
}

void ResetConsole() {
    TheScreen() = ScreenModel{};
    decoder = KeyDecoder{};
    inputs.clear();
    mouseAllowed = true;
    mouseWanted = false;
    mouseOnTerminal = false;
    shown = ShownScreen{};
    cursorShown = false;
    sizeKnown = false;
    lastSize = TerminalSize{};
    noticeShown = false;
    cursorReports.clear();
    randomState = RANDOM_START;
}
