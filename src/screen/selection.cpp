#include "screen/selection.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_event.h"
#include "platform/terminal/console_output.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/mouse.h"
#include "render/markup.h"
#include "render/width.h"
#include "screen/blanker.h"
#include "screen/jump.h"
#include "screen/list_layout.h"
#include "screen/list_options.h"
#include "screen/list_view.h"
#include "screen/menu_screen.h"
#include "screen/run_entry.h"
#include "store/menu_store.h"

namespace {

// Without a key or a mouse report for this long, the screen blanker starts.
constexpr int IDLE_SECONDS = 30;
// With --no-blanker the wait sleeps until a key (or midnight) alone.
constexpr float NO_DEADLINE = 1e9f;

constexpr int BAR_FOREGROUND = 14;
constexpr int BAR_BACKGROUND = 1;
// Code page 437's dark shade in bright white, and its light shade in grey.
const std::string THUMB = "`%\xB2";
const std::string ERASED_THUMB = "`7\xB0";
// The second press of a double click comes at most this long after the first.
constexpr int64_t DOUBLE_CLICK_MS = 400;

enum class KeyAction { PageUp, PageDown, Home, End, Up, Down, Edit, Run, Leave };

// Keys are reduced to the last character of what ReadKey gives, so an
// extended key is its scan code, and the capital letter with the same code
// does the same (I is PgUp, G is Home, ...).
struct KeyBinding {
    char key;
    KeyAction action;
};
constexpr KeyBinding KEY_TABLE[] = {
    {SCAN_PGUP, KeyAction::PageUp}, {SCAN_PGDN, KeyAction::PageDown}, {SCAN_HOME, KeyAction::Home},
    {SCAN_END, KeyAction::End},     {SCAN_UP, KeyAction::Up},           {SCAN_LEFT, KeyAction::Up},
    {SCAN_DOWN, KeyAction::Down},   {SCAN_RIGHT, KeyAction::Down},
    {CTRL_ENTER_KEY[0], KeyAction::Edit}, {ENTER_KEY[0], KeyAction::Run}, {ESC_KEY[0], KeyAction::Leave},
};

std::optional<KeyAction> ActionOf(char key) {
    for (const KeyBinding& binding : KEY_TABLE)
        if (binding.key == key) return binding.action;
    return std::nullopt;
}

// Where the bar was drawn, to undo it when it moves.
struct DrawnBar {
    int row = 1;
    int top = 1;
    int thumbOffset = 1;
};

DrawnBar DrawBar(int highlightRow) {
    const int entry = TheListWindow.TopEntry - 1 + highlightRow;
    SetColor(BAR_FOREGROUND, BAR_BACKGROUND);
    MoveCursor(ScreenRowOf(highlightRow), ListColumn);
    PrintMarkup(NumberText(entry) + FitToWidth(StripCodes(MenuTable[entry].Name), NAME_WIDTH));
    const int thumbOffset = 1 + entry / 3;
    MoveCursor(ScreenRowOf(thumbOffset), THUMB_COLUMN);
    PrintMarkup(THUMB);
    // Screen readers and braille displays follow the cursor (--cursor).
    if (CursorKeptShown()) MoveCursor(ScreenRowOf(highlightRow), NAME_COLUMN);
    return DrawnBar{highlightRow, TheListWindow.TopEntry, thumbOffset};
}

// The bar has moved: the window is drawn again where it scrolled, the bar's
// old row gets its normal colours back, and the thumb goes. The row shows the
// entry the bar was on; after a scroll the new bar covers it at once, all but
// what a long name spills past the bar. Where the window was placed anew
// (Home, End, a jump) the row shows what the new window holds there.
void EraseBar(const DrawnBar& bar, bool windowPlaced) {
    if (TheListWindow.TopEntry != bar.top) DrawMenuList();
    const int entry = (windowPlaced ? TheListWindow.TopEntry : bar.top) - 1 + bar.row;
    DrawListRow(ScreenRowOf(bar.row), entry, MenuTable[entry].Name);
    MoveCursor(ScreenRowOf(bar.thumbOffset), THUMB_COLUMN);
    PrintMarkup(ERASED_THUMB);
}

// The movement rules of the key table, applied to the window and the bar's row.
void Move(KeyAction action, int& highlightRow) {
    switch (action) {
    case KeyAction::PageUp:
        TheListWindow.TopEntry = std::max(TheListWindow.TopEntry - LIST_ROWS, 1);
        break;
    case KeyAction::PageDown:
        TheListWindow.TopEntry = std::min(TheListWindow.TopEntry + LIST_ROWS, MAX_TOP_ENTRY);
        break;
    case KeyAction::Home:
        TheListWindow.TopEntry = 1;
        highlightRow = 1;
        break;
    case KeyAction::End:
        TheListWindow.TopEntry = MAX_TOP_ENTRY;
        highlightRow = LIST_ROWS;
        break;
    case KeyAction::Up:
        if (--highlightRow < 1) {
            highlightRow = 1;
            TheListWindow.TopEntry = std::max(TheListWindow.TopEntry - 1, 1);
        }
        break;
    case KeyAction::Down:
        if (++highlightRow > LIST_ROWS) {
            highlightRow = LIST_ROWS;
            TheListWindow.TopEntry = std::min(TheListWindow.TopEntry + 1, MAX_TOP_ENTRY);
        }
        break;
    case KeyAction::Edit:
    case KeyAction::Run:
    case KeyAction::Leave:
        break;
    }
}

// The bar to `entry` (1 to 50) as Up and Down would take it there, one row
// at a time: the window scrolls only as far as they would scroll it, an
// entry above the window coming onto its first row, one below onto its last.
void MoveBarTo(int entry, int& highlightRow) {
    while (TheListWindow.TopEntry - 1 + highlightRow < entry) Move(KeyAction::Down, highlightRow);
    while (TheListWindow.TopEntry - 1 + highlightRow > entry) Move(KeyAction::Up, highlightRow);
}

bool IdleTimeOver(long waitStart, long now) { return std::labs(now - waitStart) > Centiseconds(IDLE_SECONDS); }

// The next key or mouse report (each counts for the idle time), or nothing when more than IDLE_SECONDS went
// by without one; one taken in the poll that finds the time over is dropped.
// The wait sleeps until a key, the first hundredth past the idle time, or
// midnight, when the clock falls back and the difference is at once far above 30.
std::optional<ConsoleEvent> AwaitKey() {
    const long waitStart = Centiseconds(SecondsSinceMidnight());
    const float idleDeadline = SecondsFromCentiseconds(waitStart + Centiseconds(IDLE_SECONDS) + 1);
    for (;;) {
        const ConsoleEvent input = ReadListInput();
        if (TheListOptions.blanker && IdleTimeOver(waitStart, Centiseconds(SecondsSinceMidnight())))
            return std::nullopt;
        if (input.mouse || !input.key.empty()) return input;
        WaitForKey(TheListOptions.blanker ? idleDeadline : NO_DEADLINE);
    }
}

// The last left press on a list row, for telling a double click.
struct LastPress {
    int entry = 0;  // 0: none that a second press could complete
    int64_t atMs = 0;
};

// What a mouse report does in the list: a key's action, a new row for the
// bar, the editor of a row's entry (a right click: Edit with its row) or
// nothing. The wheel is Up and Down wherever the pointer is; clicks count on
// the list's rows alone.
struct MouseStep {
    std::optional<KeyAction> action;
    std::optional<int> row;
};

// A second press completes a double click only on the bar's own row: any move
// of the bar or the window in between has forgotten the first.
MouseStep StepOf(const MouseEvent& mouse, int64_t atMs, LastPress& last) {
    if (mouse.action != MouseAction::Press) return {};
    const LastPress before = last;
    last = LastPress{};
    if (mouse.button == MouseButton::WheelUp) return {KeyAction::Up, std::nullopt};
    if (mouse.button == MouseButton::WheelDown) return {KeyAction::Down, std::nullopt};
    const std::optional<int> row = WindowRowAt(mouse.row, mouse.column);
    if (!row) return {};
    const int entry = TheListWindow.TopEntry - 1 + *row;
    if (mouse.button == MouseButton::Right) return {KeyAction::Edit, row};
    if (mouse.button != MouseButton::Left) return {};
    if (before.entry == entry && atMs - before.atMs <= DOUBLE_CLICK_MS)
        return {KeyAction::Run, std::nullopt};
    last = LastPress{entry, atMs};
    return {std::nullopt, row};
}

// Mouse reports while the list waits, and not a moment longer, whichever way
// the selection loop is left.
class MouseReportsWhileTheListWaits {
public:
    MouseReportsWhileTheListWaits() { ReportMouse(true); }
    ~MouseReportsWhileTheListWaits() { ReportMouse(false); }
    MouseReportsWhileTheListWaits(const MouseReportsWhileTheListWaits&) = delete;
    MouseReportsWhileTheListWaits& operator=(const MouseReportsWhileTheListWaits&) = delete;
};

}  // namespace

int SelectEntry() {
    const MouseReportsWhileTheListWaits mouse;
    int highlightRow = 1;
    LastPress lastPress;
    std::optional<FirstDigit> firstDigit;  // --jump: the digit a second one may complete
    for (;;) {
        const DrawnBar bar = DrawBar(highlightRow);
        for (;;) {
            const std::optional<ConsoleEvent> awaited = AwaitKey();
            if (!awaited) {
                ScreenBlanker();
                RebuildMenuScreen();
                lastPress = {};
                firstDigit.reset();
                break;
            }
            std::optional<KeyAction> action;
            bool jumped = false;
            const std::optional<FirstDigit> digitBefore = std::exchange(firstDigit, std::nullopt);
            if (awaited->mouse) {
                // A click moves the bar as the keys do. A right click edits at
                // once: the editor clears the screen before anything is sent.
                const MouseStep step = StepOf(*awaited->mouse, awaited->atMs, lastPress);
                if (step.action == KeyAction::Edit) {
                    const int entry = TheListWindow.TopEntry - 1 + *step.row;
                    if (!ReadyToEdit(entry)) break;
                    SetColor(7, 0);
                    return entry;
                }
                action = step.action;
                if (step.row)
                    highlightRow = *step.row;
                else if (action)
                    Move(*action, highlightRow);
            } else if (TheListOptions.jump && IsJumpKey(awaited->key)) {
                lastPress = {};
                const JumpStep jump = JumpOf(awaited->key, digitBefore, TheListWindow.TopEntry - 1 + highlightRow,
                                             Centiseconds(SecondsSinceMidnight()), MenuTable);
                firstDigit = jump.first;
                if (jump.entry) {
                    MoveBarTo(*jump.entry, highlightRow);
                    jumped = true;
                }
            } else {
                lastPress = {};
                action = ActionOf(awaited->key.back());
                if (action) Move(*action, highlightRow);
            }
            if (highlightRow != bar.row || TheListWindow.TopEntry != bar.top) {
                EraseBar(bar, jumped || action == KeyAction::Home || action == KeyAction::End);
                break;
            }
            const int highlightEntry = TheListWindow.TopEntry - 1 + highlightRow;
            if (action == KeyAction::Edit) {
                if (!ReadyToEdit(highlightEntry)) break;
                SetColor(7, 0);
                return highlightEntry;
            }
            if (action == KeyAction::Leave) {
                SetColor(7, 0);
                return 0;
            }
            if (action == KeyAction::Run) {
                if (!ListStillShows(highlightEntry)) break;
                // The entry's screen is not the list's, even where no hand-over
                // of the terminal ends the reports (a built-in session's prompt).
                ReportMouse(false);
                RunEntry(highlightEntry);
                ReportMouse(true);
                break;
            }
            // Any other key: a new wait, the idle time counted from this key.
        }
    }
}
