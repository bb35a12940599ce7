"""--jump, --cursor and --no-blanker on the real binary in tmux: digits and
letters move the bar and the window as the movement keys would; the
terminal's cursor (tmux's pane flags) stands visible on the highlighted name
and at the editor's input; with --no-blanker the list still takes its next key
as a key after more than 30 seconds."""
import time

from tmux_screen import MenuTest, main, menu_ready, bar_row, poll
import menu_screens as ms

# Entries 1, 5 and 15 are blank; the others are En but for these.
SPECIAL = {2: "Apple", 3: "banana", 20: "apricot", 50: "Zed"}
BLANK = {1, 5, 15}


def name(n):
    return "" if n in BLANK else SPECIAL.get(n, "E%d" % n)


NAMES = {n: (name(n), "@" * len(name(n))) for n in range(1, 51)}
BARS = {n: name(n) for n in range(1, 51)}

# (what, keys, top, entry): keys are tmux key names sent one by one, or a
# number of seconds to wait before the next. Where a key must do nothing, a
# Down follows, so that the screen shows it was read.
JUMPS = [
    ("a digit", ["2"], 1, 2),
    ("1 then 2 is 12, though entry 1 is blank", ["1", "2"], 1, 12),
    ("below the window: the window scrolls it onto the last row", ["4", "2"], 26, 42),
    ("above the window: onto the first row", ["End", "1", "0"], 10, 10),
    ("the second digit later than a second: a number of its own", ["2", 1.5, "4"], 1, 4),
    ("past 50 does nothing: the first digit's move stays", ["6", "1", "Down"], 1, 7),
    ("a blank entry's number does nothing", ["Down", "Down", "1", "5", "Down"], 1, 4),
    ("a letter, then the next with it in either case", ["a", "a"], 4, 20),
    ("round from the top", ["z", "a"], 2, 2),
    ("a capital letter keeps its move", ["P"], 1, 2),
    ("Ctrl+Left is no s, nor Alt+m a digit", ["C-Left", "M-m", "Down"], 1, 2),
]


class Jump(MenuTest):
    def test_digits_and_letters(self):
        self.write_menu([(name(n), "", "") for n in range(1, 51)])
        for what, keys, top, entry in JUMPS:
            with self.subTest(what):
                term = self.start([self.menu, "--jump"])
                term.wait_for(menu_ready)
                for key in keys:
                    if isinstance(key, float):
                        time.sleep(key)
                    else:
                        term.keys(key)
                screen = term.wait_for(
                    lambda s: bar_row(s) == 3 + entry - top and s.text(3, 51, 53) == ms.number_text(top),
                    what="top entry %d, bar on entry %d" % (top, entry))
                ms.assert_list(self, screen, top, entry, NAMES, BARS)
                term.close()

    def test_without_the_option_digits_and_letters_are_ignored(self):
        self.write_menu([(name(n), "", "") for n in range(1, 51)])
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("2", "a", "z", "Down")
        screen = term.wait_for(lambda s: bar_row(s) == 4)
        ms.assert_list(self, screen, 1, 2, NAMES, BARS)


class Cursor(MenuTest):
    def assertCursor(self, term, expected, what):
        poll(lambda: term.cursor() == expected, timeout=5)
        self.assertEqual(term.cursor(), expected, what)

    def test_on_the_highlighted_name_and_at_the_editors_input(self):
        term = self.start([self.menu, "--cursor"])
        term.wait_for(menu_ready)
        self.assertCursor(term, (3, 54, True), "on the first entry's name")
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        self.assertCursor(term, (4, 54, True), "on the second entry's name")
        term.keys("End")
        term.wait_for(lambda s: bar_row(s) == 19)
        self.assertCursor(term, (19, 54, True), "on entry 50's (blank) name")
        term.keys("Home", "C-j")
        term.wait_for(lambda s: s.text(16, 1, 22) == "  3) Working Directory")
        self.assertCursor(term, (8, 1, True), "at the instruction while the editor waits for a key")
        term.keys("2")
        term.wait_for(lambda s: s.text(21, 1, 3) == " > ")
        self.assertCursor(term, (21, 4, True), "at the prompt")
        term.literal("ab")
        term.wait_for(lambda s: s.text(21, 1, 5) == " > ab")
        self.assertCursor(term, (21, 6, True), "after what is typed")
        term.keys("Escape")  # erases what was typed
        term.wait_for(lambda s: s.text(21, 1, 5) == " >   ")
        self.assertCursor(term, (21, 4, True), "back at the prompt's start")
        term.keys("Enter")
        term.wait_for(lambda s: s.text(21, 1, 3) == "   ")
        self.assertCursor(term, (8, 1, True), "at the instruction again")
        term.keys("Escape")
        term.wait_for(menu_ready)
        self.assertCursor(term, (3, 54, True), "back in the list, on the name")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        self.assertEqual(term.cursor(), (5, 1, True), "the exit screen as without the option")

    def test_without_the_option_it_is_hidden_in_the_list_and_the_editors_key_wait(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        self.assertFalse(term.cursor()[2], "hidden in the list")
        term.keys("C-j")
        term.wait_for(lambda s: s.text(16, 1, 22) == "  3) Working Directory")
        self.assertFalse(term.cursor()[2], "hidden at the editor's key wait")


class NoBlanker(MenuTest):
    def test_the_list_stays_and_takes_the_key_after_thirty_seconds(self):
        term = self.start([self.menu, "--no-blanker"])
        term.wait_for(menu_ready)
        term.keys("Down")
        screen = term.wait_for(lambda s: bar_row(s) == 4)
        idle_from = time.monotonic()
        while time.monotonic() - idle_from < 34:
            time.sleep(1)
            self.assertEqual(term.capture().raw, screen.raw, "the menu stands unchanged")
        term.keys("Down")
        screen = term.wait_for(lambda s: bar_row(s) == 5, what="the bar moved by the key")
        ms.assert_list(self, screen, 1, 3)
        ms.assert_legend(self, screen)


if __name__ == "__main__":
    main()
