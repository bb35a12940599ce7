"""The mouse in the list, with raw report bytes as a terminal sends them: the
modes the menu asks of the terminal (while the list waits, and not in the
editor or under a command; after the end they are test_terminal_handling's),
a click, a double click, a right click into the editor, the wheel at the
window's edges, every encoding, and --no-mouse."""
import os
import time

from tmux_screen import MenuTest, main, menu_ready, bar_row
import menu_screens as ms
from test_editor import editor_ready

MODES = ("mouse_any_flag", "mouse_standard_flag", "mouse_sgr_flag", "mouse_button_flag", "mouse_all_flag", "mouse_utf8_flag")
LIST_WAITS = {"mouse_any_flag": "1", "mouse_standard_flag": "1", "mouse_sgr_flag": "1", "mouse_button_flag": "0",
              "mouse_all_flag": "0", "mouse_utf8_flag": "0"}
NO_REPORTS = dict.fromkeys(MODES, "0")


def sgr(code, column, row, press=True):
    return b"\x1b[<%d;%d;%d%s" % (code, column, row, b"M" if press else b"m")


def click(column, row, code=0):
    return sgr(code, column, row) + sgr(code, column, row, False)


def x10(code, column, row):
    return b"\x1b[M" + bytes([32 + code, 32 + column, 32 + row])


NAMES = {n: ("E%d" % n, "@" * len("E%d" % n)) for n in range(1, 51)}
BARS = {n: "E%d" % n for n in range(1, 51)}


class Mouse(MenuTest):
    def setUp(self):
        super().setUp()
        self.entries = [("E%d" % n, "", "") for n in range(1, 51)]
        # Entry 4 leaves a mark where it ran; entry 6 runs long enough to be looked at.
        self.entries[3] = ("E4", "echo ran >> ran.txt", self.dos_path(self.dir))
        self.entries[5] = ("E6", "sleep 2", self.dos_path(self.dir))
        self.write_menu(self.entries)

    def modes(self, term):
        return term.modes(MODES)

    def ran(self):
        path = os.path.join(self.dir, "ran.txt")
        if not os.path.exists(path):
            return 0
        with open(path) as f:
            return len(f.read().split())

    def ready(self, term, bar, top=1):
        screen = term.wait_for(lambda s: menu_ready(s) and bar_row(s) == bar, what="the bar on row %d" % bar)
        ms.assert_list(self, screen, top, top + bar - 3, NAMES, BARS)
        return screen

    def test_click_double_click_and_the_modes(self):
        term = self.start()
        self.ready(term, 3)
        self.assertEqual(self.modes(term), LIST_WAITS, "while the list waits")
        # A click moves the bar; the thumb follows (entry 7 on row 9: thumb row 5).
        term.raw(click(60, 9))
        screen = self.ready(term, 9)
        self.assertEqual(screen.cell(5, 78).char, ms.THUMB)
        # Clicks off the list rows do nothing; the next key moves the bar once.
        for column, row in ((50, 9), (77, 9), (78, 9), (60, 2), (60, 20), (10, 24)):
            term.raw(click(column, row))
        term.keys("Down")
        self.ready(term, 10)
        # Two clicks far apart in time are two single clicks: nothing runs.
        term.raw(click(60, 6))
        self.ready(term, 6)
        time.sleep(0.6)
        term.raw(click(60, 6))
        time.sleep(0.6)
        self.assertEqual(self.ran(), 0)
        # A double click runs entry 4; the menu comes back with the bar on its row.
        term.raw(click(60, 6) + click(60, 6))
        term.wait_for(lambda s: self.ran() == 1, what="entry 4 run by the double click")
        self.ready(term, 6)
        self.assertEqual(self.modes(term), LIST_WAITS, "asked again after the command")
        # While a command runs, the terminal reports nothing.
        term.raw(click(60, 8) + click(60, 8))
        term.wait_for(lambda s: bar_row(s) is None, what="the screen of entry 6's command")
        self.assertEqual(self.modes(term), NO_REPORTS, "while a command runs")
        self.ready(term, 8)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_right_click_opens_the_editor_without_reports(self):
        term = self.start()
        self.ready(term, 3)
        term.raw(click(70, 12, code=2))  # entry 10
        term.wait_for(editor_ready, what="the editor after the right click")
        self.assertEqual(self.modes(term), NO_REPORTS, "in the editor")
        term.keys("2")
        term.wait_for(lambda s: "2) Command Line:" in s.text(20))
        self.assertEqual(self.modes(term), NO_REPORTS, "in its line input")
        # A report in the line input types nothing.
        term.raw(click(60, 5))
        term.literal("edited")
        term.keys("Enter")
        screen = term.wait_for(lambda s: editor_ready(s) and "edited" in s.text(14))
        self.assertEqual(screen.text(14, 1, 13).rstrip(), "    > edited")
        term.keys("Escape")
        self.ready(term, 3)
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            data = f.read()
        self.assertEqual(data[9 * 240 + 80:9 * 240 + 160], b"edited".ljust(80))
        self.assertEqual(self.modes(term), LIST_WAITS, "back in the list")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_the_wheel_scrolls_at_the_window_edges(self):
        term = self.start()
        self.ready(term, 3)
        term.raw(sgr(65, 60, 10) * 16)
        self.ready(term, 19)
        term.raw(sgr(65, 5, 5))  # anywhere on the screen: the window scrolls by one
        self.ready(term, 19, top=2)
        term.raw(sgr(64, 60, 10) * 17)
        self.ready(term, 3, top=1)
        term.raw(sgr(64, 60, 10))  # at the very top: nothing
        term.keys("Down")
        self.ready(term, 4)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_every_encoding(self):
        term = self.start()
        self.ready(term, 3)
        forms = [
            ("X10", [x10(0, 60, 7) + x10(3, 60, 7)], 7),
            ("urxvt", [b"\x1b[32;60;11M\x1b[35;60;11M"], 11),
            ("SGR in two writes", [b"\x1b[<0;60;", b"13M\x1b[<0;60;13m"], 13),
            ("SGR", [click(60, 5)], 5),
        ]
        for name, pieces, row in forms:
            with self.subTest(encoding=name):
                for piece in pieces:
                    term.raw(piece)
                self.ready(term, row)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_no_mouse(self):
        term = self.start([self.menu, "--no-mouse"])
        self.ready(term, 3)
        self.assertEqual(self.modes(term), NO_REPORTS)
        term.raw(click(60, 9) + click(60, 6) + click(60, 6) + sgr(65, 60, 10) + click(60, 9, code=2))
        term.keys("Down")
        self.ready(term, 4)
        self.assertEqual(self.ran(), 0)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()
