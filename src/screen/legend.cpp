#include "screen/legend.h"

#include <string>

#include "platform/terminal/console_clock.h"
#include "platform/terminal/console_output.h"
#include "render/markup.h"

namespace {

// Row 25 is blanked only up to column 78: the thumb's column stays as it is.
constexpr int LEGEND_BLANKS = 78;

const std::string ARROWS_TEXT =
    " `7<`!Arrows Keys`7> `6= `3Move selection line             `6   `2Name Color-Code chart:";
const std::string ENTER_TEXT =
    "       `7<`!Enter`7> `6= `3Select and run an item          `6  ------------------------";
const std::string CTRL_ENTER_TEXT = "`7<`!Ctrl`7>`6+`7<`!Enter`7> `6= `3Edit an item                    `6  `1";
const std::string ESC_TEXT = "         `7<`!Esc`7> `6= `3Cancel and exit                 `6  ";
// As wide as the Ctrl+Enter line before its chart, in the yellow of the
// program's other notices.
const std::string READ_ONLY_TEXT = "`7<`!Ctrl`7>`6+`7<`!Enter`7> `6= `$This menu can only be read      ";
constexpr float NOTICE_SECONDS = 2;

// Each piece goes through the markup by itself: a lone backtick is then shown
// as a backtick, and a piece's closing code colours the next code character.
const char* const CHART_LOW[] = {
    "`", "1 `2", "`", "2 `3", "`", "3 `4", "`", "4 `5", "`", "5 `6", "`", "6 `7", "`", "7 `8", "`", "8",
};
const char* const CHART_HIGH[] = {
    "`9", "`", "9 `0", "`", "0 `!", "`", "! `@", "`", "@ `#", "`", "# `$", "`", "$ `%", "`", "%",
};

}  // namespace

void DrawLegend() {
    MoveCursor(25, 1);
    WriteText(std::string(LEGEND_BLANKS, ' '));
    MoveCursor(22, 1);
    PrintMarkup(ARROWS_TEXT + LineBreak);
    PrintMarkup(ENTER_TEXT + LineBreak);
    PrintMarkup(CTRL_ENTER_TEXT);
    for (const char* piece : CHART_LOW) PrintMarkup(piece);
    MoveCursor(25, 1);
    PrintMarkup(ESC_TEXT);
    for (const char* piece : CHART_HIGH) PrintMarkup(piece);
}

void ShowReadOnlyNotice() {
    MoveCursor(24, 1);
    PrintMarkup(READ_ONLY_TEXT);
    WaitOnClock(SecondsSinceMidnight() + NOTICE_SECONDS);
    DrawLegend();
}
