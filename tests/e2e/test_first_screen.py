"""The first screen of the menu started in an empty directory, cell by cell:
the interpreter's complaint about the missing picture, the default list with
the bar and the thumb, the legend."""
import os

from tmux_screen import MenuTest, main, menu_ready
import menu_screens as ms


class FirstScreen(MenuTest):
    def test_default_menu_in_an_empty_directory(self):
        term = self.start()
        screen = term.wait_for(menu_ready, what="the first menu screen")

        # The missing ZELMENU1.ANS: the built-in TYPE's complaint at the top left.
        self.assertCells(screen, 1, 1, "File not found - ZELMENU1.ANS", "7")
        self.assertBlank(screen, 1, 30, 80)
        self.assertBlank(screen, 2)

        ms.assert_list(self, screen, top=1, bar_entry=1)
        for row in range(3, 20):
            self.assertBlank(screen, row, 1, 50)
            self.assertBlank(screen, row, 77, 77)
            if row != 3:
                self.assertBlank(screen, row, 78, 78)
            self.assertBlank(screen, row, 79, 80)
        self.assertBlank(screen, 20)
        self.assertBlank(screen, 21)

        ms.assert_legend(self, screen)
        self.assertBlank(screen, 22, 75, 80)
        self.assertBlank(screen, 23, 76, 80)
        self.assertBlank(screen, 24, 75, 80)

        self.assertFalse(term.cursor()[2], "the cursor is hidden on the menu screen")

        # The default menu was written, and CD.DAT holds the start directory.
        self.assertEqual(os.path.getsize(os.path.join(self.dir, "MENU.ZEL")), 12000)
        with open(os.path.join(self.dir, "CD.DAT"), "rb") as f:
            self.assertEqual(f.read(), self.dos_path(self.dir).encode() + b"\r\n")

    def test_existing_menu_is_shown_and_kept(self):
        self.write_menu([("`$Y`4ellow", "true", "C:\\"), ("plain", "true", "C:\\")])
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            before = f.read()
        term = self.start()
        screen = term.wait_for(menu_ready)
        names = {1: ("Yellow", "$44444"), 2: ("plain", "@@@@@")}
        bars = {1: "Yellow", 2: "plain"}
        ms.assert_list(self, screen, top=1, bar_entry=1, names=names, bars=bars)
        term.keys("Down")
        screen = term.wait_for(lambda s: s.cell(4, 51).bg == 1)
        self.assertCells(screen, 3, 51, "1. Yellow", "44.$44444")
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            self.assertEqual(f.read(), before)


if __name__ == "__main__":
    main()
