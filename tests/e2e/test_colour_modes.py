"""The 24-bit colour mode (the exact VGA palette) and the ASCII stand-in for
a terminal whose locale is not UTF-8."""
import os
import shutil

from tmux_screen import MenuTest, main, menu_ready, bar_row, thumb_row, VGA

SOURCE = os.environ.get("MENU_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))


class TrueColour(MenuTest):
    def test_vga_palette(self):
        for value in ("truecolor", "24bit"):
            with self.subTest(COLORTERM=value):
                term = self.start(env={"COLORTERM": value})
                screen = term.wait_for(lambda s: s.text(25, 71, 71) == "%" and s.cell(3, 51).bg == VGA[1])
                checks = [
                    ((3, 51), "1", VGA[14], VGA[1]),         # the bar, 14 on 1
                    ((4, 51), "2", VGA[4], VGA[0]),          # a number, red
                    ((3, 78), "\u2593", VGA[15], VGA[0]),    # the thumb
                    ((22, 16), "=", "aa5500", VGA[0]),       # brown, not olive
                    ((22, 53), "N", VGA[2], VGA[0]),
                    ((25, 71), "%", VGA[15], VGA[0]),
                    ((24, 74), "8", VGA[8], VGA[0]),
                    ((1, 1), "F", VGA[7], VGA[0]),
                ]
                for (row, column), char, fg, bg in checks:
                    cell = screen.cell(row, column)
                    self.assertEqual((cell.char, cell.fg, cell.bg), (char, fg, bg), "row %d column %d" % (row, column))
                term.close()

    def test_sixteen_colours_without_it(self):
        term = self.start(env={"COLORTERM": None})
        screen = term.wait_for(menu_ready)
        self.assertEqual((screen.cell(3, 51).fg, screen.cell(3, 51).bg), (14, 1))


class AsciiStandIn(MenuTest):
    def test_c_locale(self):
        shutil.copy(os.path.join(SOURCE, "demo", "ZELMENU1.ANS"), self.dir)
        term = self.start(env={"LANG": "C", "LC_ALL": "C", "LC_CTYPE": None})
        screen = term.wait_for(lambda s: s.text(25, 71, 71) == "%" and s.cell(3, 51).bg == 1)
        for row in range(1, 26):
            text = screen.text(row)
            self.assertTrue(all(ord(c) < 128 for c in text), "row %d holds non-ASCII: %r" % (row, text))
        self.assertCells(screen, 3, 78, "#", "%")        # the thumb, dark shade
        self.assertCells(screen, 4, 78, ".", "7")        # the track, light shade
        self.assertCells(screen, 2, 50, "+", "!")        # box corners and lines
        self.assertCells(screen, 3, 50, "|", "!")
        self.assertCells(screen, 2, 51, "-", "!")
        self.assertCells(screen, 3, 51, "1. Shell to Dos", "$", bg=1)
        term.keys("Down", "Down")
        screen = term.wait_for(lambda s: s.text(4, 78, 78) == "#")
        self.assertCells(screen, 3, 78, ".", "7")


if __name__ == "__main__":
    main()
