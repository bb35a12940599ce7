"""Resizing the terminal: larger keeps the 80 x 25 screen at the top left with
blanks around it; smaller shows a notice instead, the menu goes on taking
keys, and the screen comes back whole when the terminal is large enough."""
from tmux_screen import MenuTest, main, menu_ready, bar_row
import menu_screens as ms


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
                # The program goes on meanwhile: the key moves the bar.
                term.keys("Down")
                term.resize(80, 25)
                screen = term.wait_for(lambda s: shows_menu(s) and bar_row(s) == 4,
                                       what="the menu repainted after the resize")
                ms.assert_menu(self, screen, bar_entry=2)
                for row in (2, 20, 21):
                    self.assertBlank(screen, row, 51, 80)
                term.close()


def strip_sgr(text):
    import re
    return re.sub(r"\x1b\[[0-9;:]*m", "", text)


if __name__ == "__main__":
    main()
