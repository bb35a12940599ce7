"""The background picture: typed by the built-in TYPE under the DOS console
driver's rules before the list and the legend are drawn over it; the demo's
own picture frames the list and leaves the legend rows free."""
import os
import shutil

from tmux_screen import MenuTest, main, menu_ready, bar_row, thumb_row
import menu_screens as ms

SOURCE = os.environ.get("MENU_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

# A small picture: a placement, bright and blinking colours, a row that fills all
# 80 columns and wraps at once, a save and restore of the cursor, and a SAUCE
# record after Ctrl+Z that must not show.
PICTURE = (b"\x1b[0m\x1b[2J"
           b"\x1b[21;2H\x1b[1;35mPICTURE\x1b[0m"
           b"\x1b[20;1H\x1b[0;32;44m" + b"=" * 80 + b"\x1b[0m"
           b"x"
           b"\x1b[2;10H\x1b[s\x1b[5;33mBLINK\x1b[u\x1b[0;36m>"
           b"\x1a" + b"SAUCE00" + b"Z" * 121)


class Background(MenuTest):
    def test_a_picture_is_shown_under_the_menu(self):
        with open(os.path.join(self.dir, "ZELMENU1.ANS"), "wb") as f:
            f.write(PICTURE)
        term = self.start()
        screen = term.wait_for(menu_ready)
        self.assertCells(screen, 21, 2, "PICTURE", "#")
        self.assertCells(screen, 20, 1, "=" * 80, "2", bg=1)
        self.assertCells(screen, 21, 1, "x", "7")        # the write in column 80 wrapped at once
        self.assertCells(screen, 2, 10, ">", "3")        # restored cursor: over the B
        self.assertCells(screen, 2, 11, "LINK", "6", blink=True)
        for row in range(1, 26):
            self.assertNotIn("SAUCE", screen.text(row))
        self.assertBlank(screen, 1)
        ms.assert_list(self, screen, top=1, bar_entry=1)
        ms.assert_legend(self, screen)

    def test_the_demo_picture(self):
        shutil.copy(os.path.join(SOURCE, "demo", "ZELMENU1.ANS"), self.dir)
        term = self.start()
        screen = term.wait_for(menu_ready)
        # Nothing scrolled: the band of row 1 and the frame of the list stand where drawn.
        self.assertCells(screen, 1, 1, "\u2591", "1")
        self.assertCells(screen, 2, 50, "\u2554", "!")
        self.assertCells(screen, 2, 79, "\u2557", "!")
        self.assertCells(screen, 20, 50, "\u255a", "!")
        self.assertCells(screen, 20, 79, "\u255d", "!")
        for row in range(3, 20):
            self.assertCells(screen, row, 50, "\u2551", "!")
            self.assertCells(screen, row, 79, "\u2551", "!")
            self.assertBlank(screen, row, 77, 77)
            if row != 3:
                self.assertCells(screen, row, 78, ms.ERASED_THUMB, "7")
        self.assertCells(screen, 3, 78, ms.THUMB, "%")
        ms.assert_list(self, screen, top=1, bar_entry=1)
        ms.assert_legend(self, screen)
        # The picture stays clear of the legend rows.
        self.assertBlank(screen, 22, 75, 80)
        self.assertBlank(screen, 23, 76, 80)
        self.assertBlank(screen, 24, 75, 80)
        term.keys("Down", "Down")
        screen = term.wait_for(lambda s: thumb_row(s) == 4)
        self.assertCells(screen, 3, 78, ms.ERASED_THUMB, "7")

    def test_the_picture_is_typed_again_after_a_run(self):
        with open(os.path.join(self.dir, "ZELMENU1.ANS"), "wb") as f:
            f.write(PICTURE)
        self.write_menu([("Clear", "clear; echo done", "C:\\")])
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Enter")
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(21, 2, 8) == "PICTURE")
        self.assertEqual(bar_row(screen), 3)
        ms.assert_legend(self, screen)


if __name__ == "__main__":
    main()
