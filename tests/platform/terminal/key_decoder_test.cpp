// The decoder, byte sequence by byte sequence: what each terminal sends for a
// key, and the PC code that must come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/terminal/key_codes.h"
#include "platform/terminal/key_decoder.h"
#include "support/keys.h"
#include "support/visible_bytes.h"

namespace {

// Feeds byte strings to DecodeInput and compares the keys, cursor reports and mouse events that
// come out with tables written by hand. Time is an argument, so a test lets the wait for the rest
// of a sequence run out by calling again with no bytes and a later time. CASES is decoded in one
// read and byte by byte, while REPORTS, with its mouse reports, answers and control strings, is
// also split at every position. A KeyDecoder carries unfinished bytes from one call to the next,
// so each case starts with a new one. ShowKeys and ShowMouse turn expected and actual lists into
// text before they are compared.
std::string C(int character) { return std::string(1, static_cast<char>(character)); }

// Has to stand above CASES: objects at namespace scope are initialised in the order of their
// definition, and the table copies this string.
const std::string FOREIGN(FOREIGN_CHARACTER_KEY);

// The brackets keep the borders between keys visible: "a" and "b" give [a][b], while one key "ab"
// would give [ab]. An empty list gives an empty string.
std::string ShowKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) out += "[" + Visible(key) + "]";
    return out;
}

// All bytes at once, then enough time for anything pending to be decided.
std::vector<std::string> Decode(const std::string& bytes, bool reportAwaited = false) {
    KeyDecoder decoder;
    // Decides how a sequence such as ESC [ 1 ; 2 R is read: as a cursor report while one is
    // awaited, otherwise as Shift+F3.
    decoder.reportAwaited = reportAwaited;
    std::vector<std::string> keys = DecodeInput(decoder, bytes, 1000).keys;
    // An empty read at the deadline makes the decoder decide what it still holds, such as a lone
    // Esc or an ESC O that could have begun an SS3 sequence.
    std::vector<std::string> later = DecodeInput(decoder, "", 1000 + LONE_ESC_MS).keys;
    keys.insert(keys.end(), later.begin(), later.end());
    // Once the time is up nothing may be held back, whether the bytes gave a key or were dropped.
    EXPECT_TRUE(decoder.pending.empty()) << Visible(bytes);
    return keys;
}

// One input and the keys it must give, in order; an empty list means that the bytes are dropped.
// The input is a std::string because it may hold a NUL byte, as the Ctrl+Space case does.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
};

// The modifier number in a sequence is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so 5 is Ctrl
// and 6 is Ctrl+Shift. 193 is 1 + 64 + 128, the two lock bits alone, and has to count as no
// modifier. Literals such as "\x1b" "a" are written in two parts because a hex escape takes in
// every hex digit after it, and the letter would become part of the number.
const std::vector<Case> CASES = {
    // The cursor keys in every form: CSI, SS3 (keypad transmit), with modifiers.
    {"Up CSI", "\x1b[A", {X(72)}},
    {"Down CSI", "\x1b[B", {X(80)}},
    {"Right CSI", "\x1b[C", {X(77)}},
    {"Left CSI", "\x1b[D", {X(75)}},
    {"Up SS3", "\x1bOA", {X(72)}},
    {"Down SS3", "\x1bOB", {X(80)}},
    {"Right SS3", "\x1bOC", {X(77)}},
    {"Left SS3", "\x1bOD", {X(75)}},
    {"Home CSI H", "\x1b[H", {X(71)}},
    {"End CSI F", "\x1b[F", {X(79)}},
    {"Home SS3", "\x1bOH", {X(71)}},
    {"End SS3", "\x1bOF", {X(79)}},
    {"Home 1~ (Linux console, tmux)", "\x1b[1~", {X(71)}},
    {"End 4~ (Linux console, tmux)", "\x1b[4~", {X(79)}},
    {"Home 7~ (rxvt)", "\x1b[7~", {X(71)}},
    {"End 8~ (rxvt)", "\x1b[8~", {X(79)}},
    {"Insert", "\x1b[2~", {X(82)}},
    {"Delete", "\x1b[3~", {X(83)}},
    {"PgUp", "\x1b[5~", {X(73)}},
    {"PgDn", "\x1b[6~", {X(81)}},
    {"Ctrl+Up", "\x1b[1;5A", {X(141)}},
    {"Ctrl+Down", "\x1b[1;5B", {X(145)}},
    {"Ctrl+Right", "\x1b[1;5C", {X(116)}},
    {"Ctrl+Left", "\x1b[1;5D", {X(115)}},
    {"Ctrl+Home", "\x1b[1;5H", {X(119)}},
    {"Ctrl+End", "\x1b[1;5F", {X(117)}},
    {"Ctrl+Home 1;5~", "\x1b[1;5~", {X(119)}},
    {"Ctrl+End 4;5~", "\x1b[4;5~", {X(117)}},
    {"Ctrl+PgUp", "\x1b[5;5~", {X(132)}},
    {"Ctrl+PgDn", "\x1b[6;5~", {X(118)}},
    {"Ctrl+Shift+Up counts as Ctrl", "\x1b[1;6A", {X(141)}},
    {"Shift+Up is Up", "\x1b[1;2A", {X(72)}},
    {"Shift+Down is Down", "\x1b[1;2B", {X(80)}},
    {"Shift+PgDn is PgDn", "\x1b[6;2~", {X(81)}},
    {"Shift+Home is Home", "\x1b[1;2H", {X(71)}},
    {"Alt+Up", "\x1b[1;3A", {X(152)}},
    {"Ctrl+Up in SS3 with modifier", "\x1bO5A", {X(141)}},
    {"Ctrl+Up in SS3 1;5", "\x1bO1;5A", {X(141)}},
    {"Ctrl+Delete", "\x1b[3;5~", {X(147)}},
    {"Num Lock and Caps Lock bits change nothing (kitty)", "\x1b[1;193A", {X(72)}},
    // rxvt's modified forms.
    {"rxvt Shift+Up", "\x1b[a", {X(72)}},
    {"rxvt Shift+Left", "\x1b[d", {X(75)}},
    {"rxvt Ctrl+Up", "\x1bOa", {X(141)}},
    {"rxvt Ctrl+Down", "\x1bOb", {X(145)}},
    {"rxvt Ctrl+Right", "\x1bOc", {X(116)}},
    {"rxvt Ctrl+Left", "\x1bOd", {X(115)}},
    {"rxvt Ctrl+PgUp", "\x1b[5^", {X(132)}},
    {"rxvt Ctrl+Home", "\x1b[7^", {X(119)}},
    {"rxvt Ctrl+End", "\x1b[8^", {X(117)}},
    {"rxvt Shift+PgDn", "\x1b[6$", {X(81)}},
    {"rxvt Ctrl+Shift+PgDn", "\x1b[6@", {X(118)}},
    // Alt sent as an Esc before the key's own sequence.
    {"Esc before Up is Alt+Up", "\x1b\x1b[A", {X(152)}},
    {"Esc before SS3 Down is Alt+Down", "\x1b\x1bOB", {X(160)}},
    // Function keys.
    {"F1 SS3", "\x1bOP", {X(59)}},
    {"F2 SS3", "\x1bOQ", {X(60)}},
    {"F3 SS3", "\x1bOR", {X(61)}},
    {"F4 SS3", "\x1bOS", {X(62)}},
    {"F1 rxvt", "\x1b[11~", {X(59)}},
    {"F2 rxvt", "\x1b[12~", {X(60)}},
    {"F3 rxvt and kitty", "\x1b[13~", {X(61)}},
    {"F4 rxvt", "\x1b[14~", {X(62)}},
    {"F5", "\x1b[15~", {X(63)}},
    {"F6", "\x1b[17~", {X(64)}},
    {"F7", "\x1b[18~", {X(65)}},
    {"F8", "\x1b[19~", {X(66)}},
    {"F9", "\x1b[20~", {X(67)}},
    {"F10", "\x1b[21~", {X(68)}},
    {"F11", "\x1b[23~", {X(133)}},
    {"F12", "\x1b[24~", {X(134)}},
    {"F1 Linux console", "\x1b[[A", {X(59)}},
    {"F2 Linux console", "\x1b[[B", {X(60)}},
    {"F3 Linux console", "\x1b[[C", {X(61)}},
    {"F4 Linux console", "\x1b[[D", {X(62)}},
    {"F5 Linux console", "\x1b[[E", {X(63)}},
    {"Shift+F1 is F1", "\x1b[1;2P", {X(59)}},
    {"Shift+F3 is F3 when no report is awaited", "\x1b[1;2R", {X(61)}},
    {"Shift+F5 is F5", "\x1b[15;2~", {X(63)}},
    {"Shift+F1 SS3 with modifier", "\x1bO2P", {X(59)}},
    {"Ctrl+F1", "\x1b[1;5P", {X(94)}},
    {"Alt+F4", "\x1b[1;3S", {X(107)}},
    {"Ctrl+F12", "\x1b[24;5~", {X(138)}},
    {"Shift+Tab", "\x1b[Z", {X(15)}},
    // Single bytes.
    {"Enter", "\r", {C(13)}},
    {"Ctrl+J is Ctrl+Enter", "\n", {C(10)}},
    {"Backspace as 127", "\x7f", {C(8)}},
    {"Backspace as 8", "\b", {C(8)}},
    {"Tab", "\t", {C(9)}},
    {"Ctrl+A", "\x01", {C(1)}},
    {"Ctrl+Space gives the NUL key", std::string(1, '\0'), {X(3)}},
    {"letters and digits", "aZ5", {"a", "Z", "5"}},
    {"space and punctuation", " ~`", {" ", "~", "`"}},
    // Ctrl+Enter and the rest in the forms of modifyOtherKeys and kitty.
    {"Ctrl+Enter, modifyOtherKeys", "\x1b[27;5;13~", {C(10)}},
    {"Ctrl+Enter, kitty and formatOtherKeys", "\x1b[13;5u", {C(10)}},
    {"Enter, kitty", "\x1b[13u", {C(13)}},
    {"Shift+Enter, modifyOtherKeys", "\x1b[27;2;13~", {C(13)}},
    {"Esc, kitty", "\x1b[27u", {C(27)}},
    {"Ctrl+A, kitty", "\x1b[97;5u", {C(1)}},
    {"Ctrl+C, kitty", "\x1b[99;5u", {C(3)}},
    {"Ctrl+J, kitty", "\x1b[106;5u", {C(10)}},
    {"Ctrl+Z, modifyOtherKeys level 2", "\x1b[27;5;122~", {C(26)}},
    {"Shift+Tab, modifyOtherKeys level 2", "\x1b[27;2;9~", {X(15)}},
    {"Tab, kitty", "\x1b[9u", {C(9)}},
    {"Backspace, kitty", "\x1b[127u", {C(8)}},
    {"Alt+G, kitty", "\x1b[103;3u", {X(34)}},
    {"Shift+A, kitty", "\x1b[97;2u", {"A"}},
    {"a letter with its alternates, kitty", "\x1b[97:65;2u", {"A"}},
    {"key release, kitty: no key", "\x1b[97;1:3u", {}},
    {"key repeat, kitty", "\x1b[97;1:2u", {"a"}},
    {"keypad Enter, kitty", "\x1b[57414u", {C(13)}},
    {"keypad 7, kitty", "\x1b[57406u", {"7"}},
    {"keypad Up, kitty", "\x1b[57419u", {X(72)}},
    {"keypad PgDn, kitty", "\x1b[57422u", {X(81)}},
    {"e acute, kitty", "\x1b[233u", {C(0x82)}},
    // The keypad in application mode.
    {"keypad Enter SS3", "\x1bOM", {C(13)}},
    {"keypad 0 SS3", "\x1bOp", {"0"}},
    {"keypad 9 SS3", "\x1bOy", {"9"}},
    {"keypad * SS3", "\x1bOj", {"*"}},
    {"keypad - SS3", "\x1bOm", {"-"}},
    // Alt as an Esc before a character.
    {"Alt+G", "\x1bg", {X(34)}},
    {"Alt+Shift+G", "\x1bG", {X(34)}},
    {"Alt+Q", "\x1bq", {X(16)}},
    {"Alt+P", "\x1bp", {X(25)}},
    {"Alt+A", "\x1b" "a", {X(30)}},
    {"Alt+L", "\x1bl", {X(38)}},
    {"Alt+Z", "\x1bz", {X(44)}},
    {"Alt+M", "\x1bm", {X(50)}},
    {"Alt+1", "\x1b" "1", {X(120)}},
    {"Alt+9", "\x1b" "9", {X(128)}},
    {"Alt+0", "\x1b" "0", {X(129)}},
    {"Alt+-", "\x1b-", {X(130)}},
    {"Alt+=", "\x1b=", {X(131)}},
    {"Alt+comma has no code: dropped", "\x1b,", {}},
    {"Alt+Enter has no code: dropped", "\x1b\r", {}},
    {"Alt+Backspace has no code: dropped", "\x1b\x7f", {}},
    {"Alt+e acute: dropped whole", "\x1b\xc3\xa9", {}},
    {"Alt+O, the SS3 introducer, decided by time", "\x1bO", {X(24)}},
    {"Alt+[, the CSI introducer, decided by time: no code", "\x1b[", {}},
    // Lone Escs.
    {"lone Esc", "\x1b", {C(27)}},
    {"doubled Esc loses its first", "\x1b\x1b", {C(27)}},
    {"Esc Esc before a letter is Alt+letter", "\x1b\x1bg", {X(34)}},
    // Text in UTF-8.
    {"e acute to 130", "\xc3\xa9", {C(130)}},
    {"C cedilla to 128", "\xc3\x87", {C(128)}},
    {"pound sign to 156", "\xc2\xa3", {C(156)}},
    {"light shade to 176", "\xe2\x96\x91", {C(176)}},
    {"box corner to 218", "\xe2\x94\x8c", {C(218)}},
    {"Greek alpha to 224", "\xce\xb1", {C(224)}},
    {"no-break space to 255", "\xc2\xa0", {C(255)}},
    // A character that code page 437 lacks is one key of its own, for the line
    // editor to refuse; no reader takes it for a PC key.
    {"a smiley, picture of code 1, is no control key", "\xe2\x98\xba", {FOREIGN}},
    {"euro sign, not in code page 437", "\xe2\x82\xac", {FOREIGN}},
    {"emoji, four bytes", "\xf0\x9f\x98\x80", {FOREIGN}},
    {"text around a foreign character", "a\xe2\x82\xac" "b", {"a", FOREIGN, "b"}},
    {"euro sign, kitty", "\x1b[8364u", {FOREIGN}},
    {"a C1 control code in UTF-8 is no character", "\xc2\x85", {}},
    {"a key of kitty's private-use area is no character (F13)", "\x1b[57376u", {}},
    {"broken UTF-8: the lead byte is dropped, the next byte kept", "\xc3" "a", {"a"}},
    {"stray continuation byte dropped", "\x80" "a", {"a"}},
    {"overlong form dropped", "\xc0\xaf" "a", {"a"}},
    {"encoded surrogate dropped", "\xed\xa0\x80" "a", {"a"}},
    {"a character cut short at the end is dropped", "\xe2\x96", {}},
    // Sequences that name no key are dropped whole.
    {"focus in", "\x1b[I", {}},
    {"focus out", "\x1b[O", {}},
    {"mouse report, SGR form", "\x1b[<0;10;5M", {}},
    {"keypad 5 (begin)", "\x1b[E", {}},
    {"unknown number", "\x1b[99~", {}},
    {"bracketed paste markers around text", "\x1b[200~hi\x1b[201~", {"h", "i"}},
    {"kitty flags answer", "\x1b[?1u", {}},
    {"device attributes answer", "\x1b[?62;22c", {}},
    {"an intermediate byte", "\x1b[1 q", {}},
    {"F3 with a parameter", "\x1b[5R", {X(61)}},
    {"CSI broken off by a byte that cannot be in it", "\x1b[1\r", {C(13)}},
    {"CSI broken off by a new Esc", "\x1b[1\x1b[A", {X(72)}},
    {"keys one after another", "\x1b[A\x1b[Bx\x1bOP\r", {X(72), X(80), "x", X(59), C(13)}},
};

TEST(KeyDecoder, EverySequence) {
    for (const Case& c : CASES) {
        // Decode also lets the time run out, so cases that are only decided by time can stand in
        // the same table.
        const std::vector<std::string> keys = Decode(c.bytes);
        EXPECT_EQ(ShowKeys(keys), ShowKeys(c.keys)) << c.name << ": " << Visible(c.bytes);
    }
}

TEST(KeyDecoder, EverySequenceByteByByte) {
    // Sequences split over reads that come at once decode the same.
    for (const Case& c : CASES) {
        // One decoder serves all the reads of a case, since it has to remember the bytes of an
        // unfinished sequence.
        KeyDecoder decoder;
        std::vector<std::string> keys;
        for (char byte : c.bytes) {
            // The time stays at 1000, so no deadline passes between two bytes. For Up, ESC and [
            // must give nothing, and only the A gives the key.
            for (std::string& key : DecodeInput(decoder, std::string(1, byte), 1000).keys) keys.push_back(key);
        }
        // Lone Escs and cut-off introducers give their result only here, after the last byte.
        for (std::string& key : DecodeInput(decoder, "", 1000 + LONE_ESC_MS).keys) keys.push_back(key);
        EXPECT_EQ(ShowKeys(keys), ShowKeys(c.keys)) << c.name << ": " << Visible(c.bytes);
    }
}

TEST(KeyDecoder, CursorReportGoesToTheAskerOnlyWhileAwaited) {
    KeyDecoder decoder;
    decoder.reportAwaited = true;
    // Both sequences have the form of a cursor report, in a single read. The first uses up the
    // awaited report, so the second has to be a key again, and the letters around them keep their
    // order.
    DecodedInput first = DecodeInput(decoder, "a\x1b[12;40Rb\x1b[1;2R", 0);
    EXPECT_EQ(ShowKeys(first.keys), ShowKeys({"a", "b", X(61)}));  // the second is Shift+F3 again
    ASSERT_EQ(first.reports.size(), 1u);
    EXPECT_EQ(first.reports[0].row, 12);
    EXPECT_EQ(first.reports[0].column, 40);
    // Cleared by the decoder itself; the asker has to set it again before each request.
    EXPECT_FALSE(decoder.reportAwaited);
}

TEST(KeyDecoder, LoneEscWaitsItsThirtyMilliseconds) {
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeInput(decoder, "\x1b", 100).keys.empty());
    // While an Esc is undecided, the decoder names the time at which it wants to be called again,
    // counted from when the byte was read.
    ASSERT_TRUE(NextDecisionMs(decoder).has_value());
    EXPECT_EQ(*NextDecisionMs(decoder), 100 + LONE_ESC_MS);
    // One millisecond before the deadline the Esc is still held; at the deadline itself it is
    // decided.
    EXPECT_TRUE(DecodeInput(decoder, "", 100 + LONE_ESC_MS - 1).keys.empty());
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "", 100 + LONE_ESC_MS).keys), ShowKeys({C(27)}));
    // With nothing pending there is no time to wait for, so a caller can wait for input without a
    // limit.
    EXPECT_FALSE(NextDecisionMs(decoder).has_value());
}

TEST(KeyDecoder, EscDecidedBeforeTheNextByteStaysEsc) {
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeInput(decoder, "\x1b", 100).keys.empty());
    // Nothing came in the 30 ms: Esc; the G after it is a G, never Alt+G.
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "", 100 + LONE_ESC_MS).keys), ShowKeys({C(27)}));
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "g", 100 + LONE_ESC_MS + 10).keys), ShowKeys({"g"}));
}

TEST(KeyDecoder, BytesReadLateWithoutALookBetweenContinueTheSequence) {
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeInput(decoder, "\x1b", 100).keys.empty());
    // Time 500 is far past the deadline, but no call came in between to decide the Esc. New bytes
    // are joined to the pending ones before the deadline counts, so a program that was busy still
    // gets Up and not Esc, [ and A.
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "[A", 500).keys), ShowKeys({X(72)}));
}

TEST(KeyDecoder, EscThenQuickByteIsAlt) {
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeInput(decoder, "\x1b", 100).keys.empty());
    // One millisecond before the deadline the "g" still belongs to the Esc, which gives Alt+G.
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "g", 100 + LONE_ESC_MS - 1).keys), ShowKeys({X(34)}));
}

TEST(KeyDecoder, SequenceSplitWithinTheTimeIsOneKey) {
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeInput(decoder, "\x1b[1;", 100).keys.empty());
    // The first read ends inside the parameters. "5A" completes ESC [ 1 ; 5 A, which is Ctrl+Up,
    // and neither half may show up as typed characters.
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "5A", 120).keys), ShowKeys({X(141)}));
}

TEST(KeyDecoder, OverlongSequenceIsDroppedUpToItsEnd) {
    KeyDecoder decoder;
    // Far longer than any key's sequence and still without a final byte, so the decoder gives up
    // on it as a key.
    std::string bytes = "\x1b[" + std::string(200, '1');
    EXPECT_TRUE(DecodeInput(decoder, bytes, 0).keys.empty());
    // The rest of the same sequence must go as well, up to its final byte ~. If the decoder merely
    // threw away what it had collected, "111;5~" would come out as typed characters.
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "111;5~x", 1).keys), ShowKeys({"x"}));
    EXPECT_TRUE(decoder.pending.empty());
}

// --- reports the program did not ask for: mouse reports, answers, strings ---

MouseEvent Mouse(MouseAction action, MouseButton button, int column, int row, const char* modifiers = "",
                 size_t keysBefore = 0) {
    MouseEvent event;
    event.action = action;
    event.button = button;
    event.column = column;
    event.row = row;
    // The modifiers are given as letters: s for Shift, a for Alt, c for Ctrl. "sc" sets Shift and
    // Ctrl and leaves Alt off.
    event.shift = std::string(modifiers).find('s') != std::string::npos;
    event.alt = std::string(modifiers).find('a') != std::string::npos;
    event.ctrl = std::string(modifiers).find('c') != std::string::npos;
    // The number of keys that come before the event, which fixes its place between keys although
    // the two are kept in separate lists.
    event.keysBefore = keysBefore;
    return event;
}

// Writes each event with all its fields, for example [press left 48,5 after 0], so that comparing
// the texts compares the events.
std::string ShowMouse(const std::vector<MouseEvent>& events) {
    // Both name lists are indexed by the value of the enumerator, so their order has to follow
    // MouseAction and MouseButton. A new enumerator needs a name here, or the index runs past the
    // end.
    const char* actions[] = {"press", "release", "motion"};
    const char* buttons[] = {"none", "left", "middle", "right", "wheel-up", "wheel-down", "wheel-left",
                             "wheel-right", "b8", "b9", "b10", "b11"};
    std::string out;
    for (const MouseEvent& e : events) {
        out += std::string("[") + actions[static_cast<int>(e.action)] + " " + buttons[static_cast<int>(e.button)] +
               " " + std::to_string(e.column) + "," + std::to_string(e.row) + (e.shift ? " shift" : "") +
               (e.alt ? " alt" : "") + (e.ctrl ? " ctrl" : "") + " after " + std::to_string(e.keysBefore) + "]";
    }
    return out;
}

// Like Case, but with the mouse events as well. Where both lists are empty, the bytes must vanish
// without a trace.
struct ReportCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> keys;
    std::vector<MouseEvent> mouse;
};

using A = MouseAction;
using B = MouseButton;

// In "\x1b[M P%" the three bytes are 32, 80 and 37; less 32 each they say button 0, column 48, row
// 5. To the button code 4 is added for Shift, 8 for Alt, 16 for Ctrl and 32 for motion, and the
// wheel starts at 64. So "6", which is 54, gives 22 = 2 + 4 + 16, the right button with Shift and
// Ctrl. In the UTF-8 encoding C3 A8 is the one number 232, column 200.
const std::vector<ReportCase> REPORTS = {
    // X10 and normal tracking: CSI M, then button, column and row, each plus 32.
    {"X10 left press", "\x1b[M P%", {}, {Mouse(A::Press, B::Left, 48, 5)}},
    {"X10 middle press", "\x1b[M!!!", {}, {Mouse(A::Press, B::Middle, 1, 1)}},
    {"X10 release says no button", "\x1b[M#P%", {}, {Mouse(A::Release, B::None, 48, 5)}},
    {"X10 right with Shift and Ctrl", "\x1b[M6P%", {}, {Mouse(A::Press, B::Right, 48, 5, "sc")}},
    {"X10 left with Alt", "\x1b[M(P%", {}, {Mouse(A::Press, B::Left, 48, 5, "a")}},
    {"X10 wheel up", "\x1b[M`+,", {}, {Mouse(A::Press, B::WheelUp, 11, 12)}},
    {"X10 wheel down", "\x1b[Ma+,", {}, {Mouse(A::Press, B::WheelDown, 11, 12)}},
    {"X10 button 8", "\x1b[M\xa0+,", {}, {Mouse(A::Press, B::Button8, 11, 12)}},
    {"X10 motion with the left button held", "\x1b[M@P%", {}, {Mouse(A::Motion, B::Left, 48, 5)}},
    {"X10 motion with no button", "\x1b[MCP%", {}, {Mouse(A::Motion, B::None, 48, 5)}},
    {"X10 columns past 95 as bytes of their own", "\x1b[M \xb6\xa2", {}, {Mouse(A::Press, B::Left, 150, 130)}},
    {"X10 column 170 whose byte looks like a UTF-8 lead", "\x1b[M \xca%", {}, {Mouse(A::Press, B::Left, 170, 5)}},
    {"X10 column 200, a three-byte lead", "\x1b[M \xe8%", {}, {Mouse(A::Press, B::Left, 200, 5)}},
    {"X10 in the UTF-8 encoding", "\x1b[M \xc3\xa8\xc2\x84", {}, {Mouse(A::Press, B::Left, 200, 100)}},
    {"X10 in the UTF-8 encoding, a wide button code", "\x1b[M\xc2\xa0+,", {}, {Mouse(A::Press, B::Button8, 11, 12)}},
    // SGR: the code itself, M for press and motion, m for a release.
    {"SGR left press", "\x1b[<0;48;5M", {}, {Mouse(A::Press, B::Left, 48, 5)}},
    {"SGR left release", "\x1b[<0;48;5m", {}, {Mouse(A::Release, B::Left, 48, 5)}},
    {"SGR right with Ctrl", "\x1b[<18;3;4M", {}, {Mouse(A::Press, B::Right, 3, 4, "c")}},
    {"SGR wheel down with Shift", "\x1b[<69;10;3M", {}, {Mouse(A::Press, B::WheelDown, 10, 3, "s")}},
    {"SGR wheel right", "\x1b[<67;10;3M", {}, {Mouse(A::Press, B::WheelRight, 10, 3)}},
    {"SGR motion with no button, far out", "\x1b[<35;300;200M", {}, {Mouse(A::Motion, B::None, 300, 200)}},
    {"SGR button 9 release", "\x1b[<129;2;2m", {}, {Mouse(A::Release, B::Button9, 2, 2)}},
    // urxvt: the X10 codes as decimal numbers.
    {"urxvt left press", "\x1b[32;48;5M", {}, {Mouse(A::Press, B::Left, 48, 5)}},
    {"urxvt release", "\x1b[35;48;5M", {}, {Mouse(A::Release, B::None, 48, 5)}},
    {"urxvt wheel up with Alt", "\x1b[104;7;8M", {}, {Mouse(A::Press, B::WheelUp, 7, 8, "a")}},
    // Mouse reports among keys keep their place.
    {"between keys", "a\x1b[<0;1;2Mb\x1b[M#!\"c", {"a", "b", "c"},
     {Mouse(A::Press, B::Left, 1, 2, "", 1), Mouse(A::Release, B::None, 1, 2, "", 2)}},
    // Answers and reports that name no key.
    {"focus in", "\x1b[I", {}, {}},
    {"focus out", "\x1b[O", {}, {}},
    {"primary device attributes", "\x1b[?64;1;2;6;9;15;18;21;22c", {}, {}},
    {"secondary device attributes", "\x1b[>41;379;0c", {}, {}},
    {"private mode report", "\x1b[?2004;2$y", {}, {}},
    {"ANSI mode report", "\x1b[4;2$y", {}, {}},
    {"kitty flags", "\x1b[?1u", {}, {}},
    {"extended cursor position", "\x1b[?12;40;1R", {}, {}},
    {"terminal status", "\x1b[0n", {}, {}},
    {"window size", "\x1b[8;25;80t", {}, {}},
    {"bracketed paste: the text between the markers is typed", "\x1b[200~hi\x1b[201~", {"h", "i"}, {}},
    // Control strings, ended by BEL or ST.
    {"OSC colour answer ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", {}, {}},
    {"OSC colour answer ended by ST", "\x1b]10;rgb:aaaa/aaaa/aaaa\x1b\\", {}, {}},
    {"OSC title report", "\x1b]lxterm\x1b\\", {}, {}},
    {"OSC clipboard answer longer than any key", "\x1b]52;c;" + std::string(300, 'Q') + "\x07", {}, {}},
    {"OSC broken off by a key's Esc", "\x1b]0;ti\x1b[A", {X(72)}, {}},
    {"DCS setting answer", "\x1bP1$r0m\x1b\\", {}, {}},
    {"DCS version answer", "\x1bP>|XTerm(379)\x1b\\", {}, {}},
    {"DCS terminal unit id", "\x1bP!|00000000\x1b\\", {}, {}},
    {"DCS capability answer", "\x1bP1+r636f=323536\x1b\\", {}, {}},
    {"APC answer", "\x1b_Gi=1;OK\x1b\\", {}, {}},
    {"Alt+P is still Alt+P", "\x1bP", {X(25)}, {}},
    {"Alt+P before a letter", "\x1bPx", {X(25), "x"}, {}},
    {"rxvt Shift+Insert before a y", "\x1b[2$y", {X(82), "y"}, {}},
};

// Gathers the results of several reads as if they had come from one, so that split and unsplit
// input can be compared with the same expectation.
struct Decoded {
    std::vector<std::string> keys;
    std::vector<MouseEvent> mouse;
    void Add(DecodedInput in) {
        for (MouseEvent& e : in.mouse) {
            // Each read counts keysBefore from its own start, so the keys of earlier reads are
            // added. With "a" in one read and a click in the next, 0 becomes 1. This has to come
            // before this read's own keys are appended below, or they would be counted twice.
            e.keysBefore += keys.size();
            mouse.push_back(e);
        }
        for (std::string& key : in.keys) keys.push_back(std::move(key));
    }
};

// The bytes in reads split at the given places, all within the time of one
// key, then the time let run out.
Decoded DecodeSplit(const std::string& bytes, const std::vector<size_t>& cuts) {
    KeyDecoder decoder;
    Decoded out;
    // The cuts are offsets into the bytes in rising order. A cut at 2 gives a read of the first
    // two bytes and a second read with the rest; with no cuts, everything goes in one read.
    size_t from = 0;
    for (size_t cut : cuts) {
        out.Add(DecodeInput(decoder, bytes.substr(from, cut - from), 1000));
        from = cut;
    }
    out.Add(DecodeInput(decoder, bytes.substr(from), 1000));
    // Lets pending bytes be decided, as Decode does.
    out.Add(DecodeInput(decoder, "", 1000 + LONE_ESC_MS));
    // Besides having no bytes left, the decoder must be back in its normal mode; one still inside
    // a control string or a mouse report would swallow the next key.
    EXPECT_TRUE(decoder.pending.empty() && decoder.mode == DecoderMode::Keys) << Visible(bytes);
    return out;
}

void ExpectDecoded(const ReportCase& c, const std::string& bytes, const std::vector<size_t>& cuts,
                   const std::string& how) {
    // The bytes are passed apart from the case, because one caller puts letters around them. The
    // text in how only tells in a failure message which split was used.
    const Decoded got = DecodeSplit(bytes, cuts);
    EXPECT_EQ(ShowKeys(got.keys), ShowKeys(c.keys)) << c.name << how << ": " << Visible(bytes);
    EXPECT_EQ(ShowMouse(got.mouse), ShowMouse(c.mouse)) << c.name << how << ": " << Visible(bytes);
}

TEST(KeyDecoder, ReportsAreDecodedWholeAtOnceAndSplitAtEveryByte) {
    for (const ReportCase& c : REPORTS) {
        ExpectDecoded(c, c.bytes, {}, "");
        // Cuts run from 1 to one less than the length, so neither read is empty. Every border is
        // tried, including those inside a UTF-8 character and between the ESC and the backslash of
        // an ST.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) ExpectDecoded(c, c.bytes, {cut}, " split at " + std::to_string(cut));
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) everyByte.push_back(cut);
        ExpectDecoded(c, c.bytes, everyByte, " byte by byte");
    }
}

TEST(KeyDecoder, NothingOfAReportLeaksIntoTheKeysAroundIt) {
    // Taken by value, because the expected lists are changed below and REPORTS must stay as it is.
    for (ReportCase c : REPORTS) {
        // Letters: a digit or sign straight after ESC P would begin a DCS answer.
        const std::string bytes = "a" + c.bytes + "z";
        c.keys.insert(c.keys.begin(), "a");
        c.keys.push_back("z");
        // The "a" in front is one more key before each event, so the "between keys" case expects 2
        // and 3 instead of 1 and 2.
        for (MouseEvent& e : c.mouse) ++e.keysBefore;
        // The cuts now also fall between the letters and the report, where a byte too many or too
        // few would be taken.
        for (size_t cut = 1; cut < bytes.size(); ++cut) ExpectDecoded(c, bytes, {cut}, " with keys around, split at " + std::to_string(cut));
    }
}

TEST(KeyDecoder, AStringThatNeverEndsGivesTheKeysBackOnceTheTimeIsUp) {
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeInput(decoder, "\x1b]0;no end", 100).keys.empty());
    // Bytes that arrive in time belong to the string and start the wait afresh, so the deadline
    // below counts from 110 and not from 100.
    EXPECT_TRUE(DecodeInput(decoder, "still the string", 110).keys.empty());
    ASSERT_TRUE(NextDecisionMs(decoder).has_value());
    EXPECT_EQ(*NextDecisionMs(decoder), 110 + LONE_ESC_MS);
    // The text of the string is thrown away and not handed out as typed characters.
    EXPECT_TRUE(DecodeInput(decoder, "", 110 + LONE_ESC_MS).keys.empty());
    EXPECT_FALSE(NextDecisionMs(decoder).has_value());
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "x", 200).keys), ShowKeys({"x"}));
}

TEST(KeyDecoder, AMouseReportCutShortIsDroppedOnceTheTimeIsUp) {
    KeyDecoder decoder;
    // Only two of the three bytes after ESC [ M have come, the button and the column.
    EXPECT_TRUE(DecodeInput(decoder, "\x1b[M P", 100).keys.empty());
    DecodedInput out = DecodeInput(decoder, "", 100 + LONE_ESC_MS);
    // The decoder must neither make up an event without its row nor let the space and the P
    // through as keys.
    EXPECT_TRUE(out.keys.empty());
    EXPECT_TRUE(out.mouse.empty());
    EXPECT_EQ(ShowKeys(DecodeInput(decoder, "x", 200).keys), ShowKeys({"x"}));
}

// The function returns an optional, so a character without a code is told apart from code 0.
// Comparing an empty optional with a number is false, so the first four checks also require that a
// code was found.
TEST(KeyDecoder, Cp437FromUnicodeCoversTheUpperHalf) {
    EXPECT_EQ(Cp437FromUnicode(U'A'), 'A');
    EXPECT_EQ(Cp437FromUnicode(U'\u2588'), 219);  // full block
    EXPECT_EQ(Cp437FromUnicode(U'\u25A0'), 254);  // small square
    EXPECT_EQ(Cp437FromUnicode(U'\u00B0'), 248);  // degree
    // If this gave 1, a pasted smiley would act as Ctrl+A; with no code it becomes the
    // foreign-character key that CASES expects.
    EXPECT_FALSE(Cp437FromUnicode(U'\u263A').has_value());  // smiley: the picture of code 1
    EXPECT_FALSE(Cp437FromUnicode(U'\u2302').has_value());  // house: the picture of 127
    EXPECT_FALSE(Cp437FromUnicode(U'\u20AC').has_value());  // euro
}

}  // namespace
