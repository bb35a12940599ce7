"""Resizing the terminal: larger keeps the 80 x 25 screen at the top left with
blanks around it; smaller shows a notice instead, no key typed at it acts
(but Esc in the list, which leaves), and the screen comes back as it was
when the terminal is large enough."""
import os
import time

from tmux_screen import MenuTest, main, menu_ready, bar_row
import menu_screens as ms

# How long a key typed at the notice is given to do something it must not.
QUIET = 0.5


def shows_menu(screen):
    return menu_ready(screen) and "Arrows Keys" in screen.text(22)


class Resize(MenuTest):
    def test_larger(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.resize(100, 30)
        term.keys("Down")
        screen = term.wait_for(lambda s: shows_menu(s) and bar_row(s) == 4)
        ms.assert_menu(self, screen, bar_entry=2)
        lines = screen.raw.split("\n")
        self.assertGreaterEqual(len(lines), 30)
        for row, line in enumerate(lines[:30], start=1):
            plain = strip_sgr(line)
            self.assertEqual(plain[80:].strip(), "", "row %d beyond column 80 is blank" % row)
            if row > 25:
                self.assertEqual(plain.strip(), "", "row %d below the screen is blank" % row)

    def test_smaller_and_back(self):
        for columns, rows in ((70, 20), (80, 24), (79, 25)):
            with self.subTest(size="%dx%d" % (columns, rows)):
                term = self.start()
                term.wait_for(menu_ready)
                term.resize(columns, rows)
                screen = term.wait_for(lambda s: "Arrows Keys" not in s.raw and s.raw.strip() != "",
                                       what="the notice for a small terminal")
                notice = strip_sgr(screen.raw)
                self.assertNotIn("Shell to Dos", notice)
                self.assertTrue("80" in notice and "25" in notice, "the notice names the size needed:\n" + notice)
                # A key typed at the notice does nothing: the bar stays.
                term.keys("Down")
                time.sleep(QUIET)
                term.resize(80, 25)
                screen = term.wait_for(shows_menu, what="the menu repainted after the resize")
                ms.assert_menu(self, screen, bar_entry=1)
                for row in (2, 20, 21):
                    self.assertBlank(screen, row, 51, 80)
                term.close()

    def notice(self, term):
        return term.wait_for(lambda s: "80" in s.raw and "Arrows Keys" not in s.raw,
                             what="the notice at 80 x 24")

    def assert_as_before(self, term, before, cursor):
        """The screen and the cursor as they were before the notice."""
        after = term.wait_for(lambda s: same_cells(s, before) is None, fail=False)
        if after is None:
            self.fail("%s\nbefore:\n%s\nafter:\n%s" % (same_cells(term.capture(), before), before.dump(),
                                                       term.capture().dump()))
        self.assertEqual(term.cursor()[2], cursor[2], "the cursor's visibility")
        if cursor[2]:
            self.assertEqual(term.cursor(), cursor, "the cursor's place")

    def test_keys_at_80x24_act_on_nothing(self):
        ran = os.path.join(self.dir, "RAN")
        self.write_menu([("Touch", "touch RAN", self.dos_path(self.dir)),
                         ("Touch too", "touch RAN", self.dos_path(self.dir))])
        menu_file = os.path.join(self.dir, "MENU.ZEL")
        with open(menu_file, "rb") as f:
            saved = f.read()
        term = self.start()
        before = term.wait_for(menu_ready)
        cursor = term.cursor()
        term.resize(80, 24)
        self.notice(term)
        # Enter would run entry 1, Ctrl+J edit it and Enter save it, Down
        # move the bar, a right click open the editor.
        term.keys("Enter", "C-j", "Enter", "Down", "PgDn", "End")
        term.raw(b"\x1b[<2;60;5M\x1b[<2;60;5m")
        time.sleep(QUIET)
        self.assertFalse(os.path.exists(ran), "an entry ran while the notice stood")
        term.resize(80, 25)
        self.assert_as_before(term, before, cursor)
        self.assertFalse(os.path.exists(ran))
        with open(menu_file, "rb") as f:
            self.assertEqual(f.read(), saved, "MENU.ZEL changed")
        # Keys act again: the bar moves.
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4, what="the bar moved by a key after the notice")

    def test_keys_at_80x24_leave_the_line_being_typed_as_it_was(self):
        self.write_menu([("Touch", "touch RAN", self.dos_path(self.dir))])
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("C-j")
        term.wait_for(lambda s: s.text(16, 1, 22) == "  3) Working Directory", what="the editor")
        term.keys("2")
        term.literal("ab")
        before = term.wait_for(lambda s: s.text(21, 1, 6) == " > ab ", what="the line being typed")
        cursor = term.cursor()
        self.assertEqual(cursor, (21, 6, True))
        term.resize(80, 24)
        self.notice(term)
        term.literal("xyz")
        term.keys("BSpace", "Escape", "Enter", "Escape")
        time.sleep(QUIET)
        term.resize(80, 25)
        self.assert_as_before(term, before, cursor)
        term.literal("c")
        term.keys("Enter", "Escape")
        term.wait_for(menu_ready, what="the list after the edit")
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            self.assertEqual(f.read(240)[80:160].rstrip(), b"abc")

    def test_escape_at_80x24_leaves(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.resize(80, 24)
        self.notice(term)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


def same_cells(screen, before):
    """None when the screen shows what `before` showed (a blank's foreground
    does not show, and tmux may report a blank only cleared as the default
    background); otherwise the first cell that differs."""
    for row in range(1, before.rows + 1):
        for column in range(1, 81):
            a, b = screen.cell(row, column), before.cell(row, column)
            bg = lambda cell: 0 if cell.char == " " and cell.bg == "default" else cell.bg
            if a.char != b.char or bg(a) != bg(b) or (a.char != " " and (a.fg, a.blink) != (b.fg, b.blink)):
                return "row %d column %d: %r, before %r" % (row, column, a, b)
    return None


def strip_sgr(text):
    import re
    return re.sub(r"\x1b\[[0-9;:]*m", "", text)


if __name__ == "__main__":
    main()
