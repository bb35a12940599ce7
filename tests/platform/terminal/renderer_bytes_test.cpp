// The exact bytes of small renders: what a change costs on the wire.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/renderer.h"
#include "platform/terminal/screen_model.h"
#include "support/screen_text.h"
#include "support/visible_bytes.h"

namespace {

// A renderer that has sent one cleared screen in 7 on 0 with the cursor hidden,
// on a terminal whose erase paints, also as an erase of characters (xterm).
struct Sent {
    // The tests write to the model; the renderer keeps what the terminal is taken to show. A
    // render sends the difference, so the two must stay paired for the whole of a test.
    ScreenModel screen;
    ShownScreen renderer;
    // Read again at each render, so a test may change a setting after the first frame has gone
    // out.
    RenderOptions options;

    explicit Sent(bool trueColor = false)
        : Sent(RenderOptions{.drawing = {.trueColor = trueColor, .erasePaints = true, .eraseCharacters = true}}) {}
    // The first frame goes out here, so that what Render returns later holds only the changes made
    // since. The clear comes before it to give the renderer a whole screen to send.
    explicit Sent(const RenderOptions& given) : options(given) {
        ClearScreen(screen);
        first = RenderChanges(renderer, screen, options, false);
    }
    // Each call also moves the renderer on: what it has returned counts as sent, and a second call
    // with no change between gives an empty string.
    std::string Render(bool showCursor = false) { return Visible(RenderChanges(renderer, screen, options, showCursor)); }
    std::string first;
};

TEST(RendererBytes, FirstFrameIsOneClearInRealBlack) {
    Sent sent;
    // The colours precede the erase because the erase paints with the background in force.
    EXPECT_EQ(Visible(sent.first), "\\e[?25l\\e[0;37;40m\\e[2J");
}

TEST(RendererBytes, NothingChangedSendsNothing) {
    Sent sent;
    EXPECT_EQ(sent.Render(), "");
    // Writing the same character in the same colours is no change either.
    MoveCursor(sent.screen, 4, 4);
    // The cursor of the model moves on by one, but it is hidden, so that costs no bytes either.
    WriteText(sent.screen, " ");
    EXPECT_EQ(sent.Render(), "");
}

// The lengths decide. From column 6 to 7 the unchanged blank is one byte, where a move takes at
// least three. From row 7 to row 9 in column 41, ESC [ 2 B is four bytes against seven for ESC [ 9
// ; 41 H. Only the last cell of the last row gets the autowrap guard; column 80 of row 7 is
// written without it.
TEST(RendererBytes, MovesAndColourChangesChooseTheShortForm) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, char, Attribute>> cells;
        std::string bytes;
    } cases[] = {
        {"one cell: one move, one colour change, one character", {{10, 20, 'A', {14, 1, false}}}, "\\e[10;20H\\e[93;44mA"},
        {"the next cell needs no move", {{10, 20, 'A', {14, 1, false}}, {10, 21, 'B', {14, 1, false}}}, "\\e[10;20H\\e[93;44mAB"},
        {"the bottom right cell with autowrap off", {{25, 80, 'Z', {7, 0, false}}}, "\\e[25;80H\\e[?7lZ\\e[?7h"},
        {"column 1", {{7, 1, 'a', {7, 0, false}}}, "\\e[7Ha"},
        {"home", {{1, 1, 'a', {7, 0, false}}}, "\\e[Ha"},
        {"same row, a gap", {{7, 5, 'a', {7, 0, false}}, {7, 30, 'b', {7, 0, false}}}, "\\e[7;5Ha\\e[30Gb"},
        {"same row, one unchanged blank between", {{7, 5, 'a', {7, 0, false}}, {7, 7, 'b', {7, 0, false}}}, "\\e[7;5Ha b"},
        {"next row, column 1", {{7, 80, 'a', {7, 0, false}}, {8, 1, 'b', {7, 0, false}}}, "\\e[7;80Ha\\r\\nb"},
        {"same column below", {{7, 40, 'a', {7, 0, false}}, {9, 41, 'b', {7, 0, false}}}, "\\e[7;40Ha\\e[2Bb"},
        {"foreground only", {{7, 1, 'a', {12, 0, false}}, {7, 2, 'b', {4, 0, false}}}, "\\e[7H\\e[91ma\\e[31mb"},
        {"background only", {{7, 1, 'a', {7, 1, false}}}, "\\e[7H\\e[44ma"},
        {"a blank needs only its background", {{7, 1, 'a', {12, 1, false}}, {7, 2, ' ', {5, 1, true}}}, "\\e[7H\\e[91;44ma "},
        {"blink on and off", {{7, 1, 'a', {7, 0, true}}, {7, 2, 'b', {7, 0, false}}}, "\\e[7H\\e[5ma\\e[25mb"},
        {"a reset is shorter", {{7, 1, 'a', {14, 1, true}}, {7, 2, 'b', {7, 0, false}}}, "\\e[7H\\e[5;93;44ma\\e[0;37;40mb"},
    };
    // A new Sent for each case puts 7 on 0 in force. ESC [ 2 J leaves the cursor where it was and
    // the first frame sends no move, so each case starts with an absolute one.
    for (const auto& c : cases) {
        Sent sent;
        for (const auto& [row, column, character, attribute] : c.cells)
            PutCell(sent.screen, row, column, static_cast<uint8_t>(character), attribute);
        EXPECT_EQ(sent.Render(), c.bytes) << c.name;
    }
}

// Cells as (row, first column, text, colours).
using Runs = std::vector<std::tuple<int, int, std::string, Attribute>>;

// One cell per character, with no wrapping: a run has to fit in its row. The cursor and the
// current colours of the model play no part.
void Put(ScreenModel& screen, const Runs& runs) {
    for (const auto& [row, column, text, attribute] : runs)
        for (size_t i = 0; i < text.size(); ++i)
            PutCell(screen, row, column + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute);
}

// ESC [ n X is four bytes up to n = 9 and five from 10, and it leaves the cursor at the first
// erased cell. If a character follows, a move over the blanks is added: for nine blanks 4 + 4 = 8
// bytes beat 9, for six the same 8 lose to 6. As an erase never writes into the last column, it
// cannot wrap there.
TEST(RendererBytes, BlanksThatEndAStretchAreErasedWhereThatIsShorter) {
    const Attribute bar{14, 1, false};
    struct Case {
        const char* name;
        Runs runs;
        std::string bytes;
    } cases[] = {
        {"ten blanks: one erase of characters", {{10, 1, "ab" + std::string(10, ' '), bar}}, "\\e[10H\\e[93;44mab\\e[10X"},
        {"five blanks: ESC [ 5 X is four bytes", {{10, 1, "ab     ", bar}}, "\\e[10H\\e[93;44mab\\e[5X"},
        {"four blanks cost as much written", {{10, 1, "ab    ", bar}}, "\\e[10H\\e[93;44mab    "},
        {"a blank's foreground does not count", {{10, 1, "ab", bar}, {10, 3, std::string(6, ' '), {2, 1, true}}},
         "\\e[10H\\e[93;44mab\\e[6X"},
        {"six blanks before a character: the move back costs more", {{10, 1, "ab      c", bar}}, "\\e[10H\\e[93;44mab      c"},
        {"nine blanks before a character: erased, then moved over", {{10, 1, "ab         c", bar}},
         "\\e[10H\\e[93;44mab\\e[9X\\e[9Cc"},
        {"blanks in two backgrounds: the first written, as the move over them would cost more; the second erased",
         {{10, 1, std::string(6, ' '), bar}, {10, 7, std::string(6, ' '), {7, 4, false}}},
         "\\e[10H\\e[44m      \\e[41m\\e[6X"},
        {"the bottom-right cell erased needs no autowrap guard", {{25, 77, "    ", {7, 1, false}}}, "\\e[25;77H\\e[44m\\e[4X"},
    };
    for (const auto& c : cases) {
        Sent sent;
        Put(sent.screen, c.runs);
        EXPECT_EQ(sent.Render(), c.bytes) << c.name;
    }
    // Without the erase of characters (tmux) the blanks are written, and where
    // the erase does not paint as well.
    const RenderOptions noCharacterErase{.drawing = {.erasePaints = true}};
    // Here an erase would leave the terminal's own background instead of the blue of the bar.
    const RenderOptions noPaint{.drawing = {.eraseCharacters = true}};
    for (const RenderOptions& options : {noCharacterErase, noPaint}) {
        Sent sent(options);
        Put(sent.screen, {{10, 1, "ab" + std::string(10, ' '), bar}});
        // The value printed on a failure tells the two settings apart: 1 is the one without the
        // erase of characters, 0 the one whose erase does not paint.
        EXPECT_EQ(sent.Render(), "\\e[10H\\e[93;44mab" + Blanks(10)) << options.drawing.erasePaints;
    }
}

// After the first frame 7 on 0 is in force. Drawing y first costs no colour change, while x first
// would need a second one to get back to 7 on 0. In the last case the way back to column 1 is a
// single carriage return.
TEST(RendererBytes, AFewStretchesGoOutCheapestFirst) {
    struct Case {
        const char* name;
        Runs runs;
        std::string bytes;
    } cases[] = {
        {"the pen in force draws the lower one: it goes first", {{5, 1, "x", {14, 1, false}}, {9, 1, "y", {7, 0, false}}},
         "\\e[9Hy\\e[5H\\e[93;44mx"},
        {"otherwise from the top", {{5, 1, "x", {7, 0, false}}, {9, 1, "y", {14, 1, false}}}, "\\e[5Hx\\e[9H\\e[93;44my"},
        {"on one row, right to left when that saves a colour change",
         {{5, 1, "x", {14, 1, false}}, {5, 40, "y", {7, 0, false}}}, "\\e[5;40Hy\\r\\e[93;44mx"},
    };
    for (const auto& c : cases) {
        Sent sent;
        Put(sent.screen, c.runs);
        EXPECT_EQ(sent.Render(), c.bytes) << c.name;
    }
}

TEST(RendererBytes, AtMostOneBellPerRender) {
    Sent sent;
    WriteText(sent.screen, "\a\a\a");
    // The render uses up the bell, so the next one is silent.
    EXPECT_EQ(sent.Render(), "\\a");
    EXPECT_EQ(sent.Render(), "");
}

TEST(RendererBytes, CursorShownAtTheModelsCursorAndHiddenAgain) {
    Sent sent;
    MoveCursor(sent.screen, 12, 30);
    // No hide comes first, as the first frame has already hidden the cursor.
    EXPECT_EQ(sent.Render(true), "\\e[12;30H\\e[?25h");
    EXPECT_EQ(sent.Render(true), "");
    WriteText(sent.screen, "x");
    // Writing the x leaves the terminal's cursor in column 31, where the model's is too, so no
    // move is needed before it is shown.
    EXPECT_EQ(sent.Render(true), "\\e[?25lx\\e[?25h") << "hidden while drawing, then back after the x";
    EXPECT_EQ(sent.Render(false), "\\e[?25l");
}

TEST(RendererBytes, ScrollOfRows1To24IsSentAsARegionScroll) {
    Sent sent;
    for (int row = 1; row <= 25; ++row) {
        MoveCursor(sent.screen, row, 1);
        WriteText(sent.screen, "line " + std::to_string(row) + std::string(60, '-'));
    }
    sent.Render();
    MoveCursor(sent.screen, 25, 1);
    WriteLine(sent.screen, "");
    // Setting the region sends the cursor home, hence the move to row 24 after it; the line feed
    // on the region's last row then scrolls. Row 25 lies outside and is not sent again.
    EXPECT_EQ(sent.Render(), "\\e[1;24r\\e[24H\\n\\e[r");
    // Text on the new row goes out while the cursor is there.
    MoveCursor(sent.screen, 25, 1);
    WriteLine(sent.screen, "");
    PutCell(sent.screen, 24, 2, 'C', {7, 0, false});
    // The line feed leaves the cursor in column 1 of the new row, so one blank leads to the C.
    // Resetting the region comes last because it would send the cursor home.
    EXPECT_EQ(sent.Render(), "\\e[1;24r\\e[24H\\n C\\e[r");
}

TEST(RendererBytes, AfterAHostCommandAClearIsSentAsAClearAndTouchedCellsAgain) {
    Sent sent;
    ForgetScreen(sent.renderer);
    PutCell(sent.screen, 3, 3, ' ', {7, 0, false});
    // With cursor state and pen unknown, the hide and the full colours go out again, but of the
    // cells only the touched one.
    EXPECT_EQ(sent.Render(), "\\e[?25l\\e[3;3H\\e[0;37;40m ") << "the same cell is sent again";
    ForgetScreen(sent.renderer);
    ClearScreen(sent.screen);
    EXPECT_EQ(sent.Render(), "\\e[?25l\\e[0;37;40m\\e[2J");
}

TEST(RendererBytes, ForceRepaintClearsAndRedraws) {
    Sent sent;
    PutCell(sent.screen, 2, 2, 'q', {7, 0, false});
    sent.Render();
    ForceRepaint(sent.renderer);
    // Unlike after ForgetScreen, the untouched q is drawn again from the model.
    EXPECT_EQ(sent.Render(), "\\e[?25l\\e[0;37;40m\\e[2J\\e[2;2Hq");
}

TEST(RendererBytes, TrueColourSendsTheVgaPalette) {
    Sent sent(true);
    EXPECT_EQ(Visible(sent.first), "\\e[?25l\\e[0;38;2;170;170;170;48;2;0;0;0m\\e[2J");
    PutCell(sent.screen, 1, 2, 'b', {6, 0, false});
    // Only the foreground is named, as black is already the background in force.
    EXPECT_EQ(sent.Render(), "\\e[1;2H\\e[38;2;170;85;0mb") << "brown, not olive";
}

TEST(RendererBytes, CodePage437AsUtf8AndAsciiStandIn) {
    struct Case {
        uint8_t code;
        std::string utf8;
        std::string ascii;
    } cases[] = {
        {176, "\u2591", "."}, {178, "\u2593", "#"}, {201, "\u2554", "+"}, {205, "\u2550", "-"},
        {179, "\u2502", "|"}, {1, "\u263a", "@"}, {27, "\u2190", "<"}, {127, "\u2302", "^"},
        {130, "\u00e9", "e"}, {0, " ", " "}, {255, " ", " "}, {8, "\u25d8", "#"}, {225, "\u00df", "B"},
    };
    for (const auto& c : cases) {
        for (const bool utf8 : {true, false}) {
            Sent sent;
            sent.options.utf8 = utf8;
            // On blue the cell differs from the cleared screen even for codes 0 and 255, which are
            // drawn as blanks.
            PutCell(sent.screen, 5, 5, c.code, {7, 1, false});
            EXPECT_EQ(sent.Render(), "\\e[5;5H\\e[44m" + (utf8 ? c.utf8 : c.ascii)) << "code " << int(c.code);
        }
    }
}

// Where the terminal's erase leaves its own background, the cells are written
// (and no erase of characters blanks them, though it were allowed).
constexpr RenderOptions NO_COLOUR_ERASE{.drawing = {.eraseCharacters = true}};

TEST(RendererBytes, WithoutTheColourEraseAClearWritesEveryCell) {
    Sent sent(NO_COLOUR_ERASE);
    std::string rows;
    // The line break counts four characters in its visible form, so each row here is 80 + 4 = 84
    // long; the substr(84) below drops just the first.
    for (int row = 1; row < 25; ++row) rows += Blanks(80) + "\\r\\n";
    EXPECT_EQ(Visible(sent.first),
              "\\e[?25l\\e[?2026h\\e[0;37;40m\\e[2J\\e[H" + rows + Blanks(79) + "\\e[?7l \\e[?7h\\e[?2026l");
    EXPECT_EQ(sent.Render(), "") << "the cells written are known";
    // A clear in another colour, with a little text on it: as every cell is
    // written anyway, the clear itself is left out.
    SetColor(sent.screen, 7, 1);
    ClearScreen(sent.screen);
    PutCell(sent.screen, 1, 3, 'x', {14, 1, false});
    // Row 1 is 2 blanks, the x and 77 blanks. The yellow stays in force for all the blanks after
    // it, since they need only the background.
    EXPECT_EQ(sent.Render(), "\\e[?2026h\\e[H\\e[44m  \\e[93mx" + Blanks(77) + "\\r\\n" + rows.substr(84) + Blanks(79) +
                                 "\\e[?7l \\e[?7h\\e[?2026l");
}

TEST(RendererBytes, WithoutTheColourEraseAScrollWritesTheNewRowAtOnce) {
    Sent sent(NO_COLOUR_ERASE);
    for (int row = 1; row <= 25; ++row) {
        MoveCursor(sent.screen, row, 1);
        WriteText(sent.screen, "line " + std::to_string(row) + std::string(60, '-'));
    }
    sent.Render();
    MoveCursor(sent.screen, 25, 1);
    WriteLine(sent.screen, "");
    // The line feed may bring in a row in the terminal's own background, so all 80 cells are
    // written, before the region is reset.
    EXPECT_EQ(sent.Render(), "\\e[1;24r\\e[24H\\n" + Blanks(80) + "\\e[r") << "no colour set for the line feed";
    // Two rows, and text on the new last one.
    MoveCursor(sent.screen, 25, 1);
    WriteLine(sent.screen, "");
    WriteLine(sent.screen, "");
    PutCell(sent.screen, 24, 2, 'q', {7, 0, false});
    // Both line feeds go first, then one row up to fill row 23. The line break after it goes from
    // row 23 to 24 and so does not scroll; one after row 24 would.
    EXPECT_EQ(sent.Render(), "\\e[1;24r\\e[24H\\n\\n\\e[A" + Blanks(80) + "\\r\\n q" + Blanks(78) + "\\e[r");
}

// On the Linux console 90-97 also set bold, which 30-37 do not clear.
TEST(RendererBytes, OnTheLinuxConsoleANormalColourAfterABrightOneClearsBold) {
    const RenderOptions console{.drawing = {.erasePaints = true, .brightSetsBold = true, .eraseCharacters = true}};
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, char, Attribute>> cells;
        std::string bytes;
    } cases[] = {
        {"bright, normal, bright", {{7, 1, 'a', {12, 0, false}}, {7, 2, 'b', {4, 0, false}}, {7, 3, 'c', {14, 0, false}}},
         "\\e[7H\\e[91ma\\e[22;31mb\\e[93mc"},
        {"bright to bright, normal to normal", {{7, 1, 'a', {12, 0, false}}, {7, 2, 'b', {9, 0, false}}, {7, 4, 'c', {1, 0, false}}, {7, 5, 'd', {4, 0, false}}},
         "\\e[7H\\e[91ma\\e[94mb \\e[22;34mc\\e[31md"},
        {"a blank keeps the bright pen", {{7, 1, 'a', {12, 0, false}}, {7, 2, ' ', {4, 1, false}}, {7, 3, 'b', {4, 1, false}}},
         "\\e[7H\\e[91ma\\e[44m \\e[22;31mb"},
        {"with a change of background and blink", {{7, 1, 'a', {15, 1, true}}, {7, 2, 'b', {7, 0, false}}},
         "\\e[7H\\e[5;97;44ma\\e[0;37;40mb"},
    };
    // The pen carries over from cell to cell within a case. After the blank on blue, bold is still
    // on, so the 22 goes out only with the b. In the last case 0 clears bold and blink at once,
    // shorter than naming 25 and 22.
    for (const auto& c : cases) {
        Sent sent(console);
        for (const auto& [row, column, character, attribute] : c.cells)
            PutCell(sent.screen, row, column, static_cast<uint8_t>(character), attribute);
        EXPECT_EQ(sent.Render(), c.bytes) << c.name;
    }
}

}  // namespace
