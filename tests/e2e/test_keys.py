"""Every key of the list in the real terminal, as tmux sends it: where the
window, the bar and the thumb end up, and Esc's exit screen."""
from tmux_screen import MenuTest, main, menu_ready, bar_row, thumb_row
import menu_screens as ms

# One case for each way tmux encodes a key the list reads or must ignore: where
# the window and the bar end up (TopEntry afterwards, entry under the bar). The
# movement rules themselves are the table of the headless selection tests. Keys
# that must change nothing are followed by a Down, so that the screen shows the
# key was read and ignored rather than not read yet.
MOVES = [
    (["Down"], 1, 2),                            # CSI B
    (["Down", "Down", "Up"], 1, 2),              # CSI A
    (["Right", "Right"], 1, 3),                  # CSI C
    (["Down", "Down", "Left"], 1, 2),            # CSI D
    (["PgDn"], 18, 18),                          # CSI 6 ~
    (["End", "PgUp"], 17, 33),                   # CSI 5 ~
    (["End"], 34, 50),                           # CSI 4 ~
    (["End", "Home"], 1, 1),                     # CSI 1 ~
    # The capital letters act like the keys with their scan codes; lower-case
    # letters are ignored.
    (["P"], 1, 2), (["p", "Down"], 1, 2),
    # Other keys are ignored, whatever their bytes.
    (["Space", "Down"], 1, 2), (["Tab", "Down"], 1, 2),
    (["BSpace", "Down"], 1, 2), (["F1", "Down"], 1, 2), (["F12", "Down"], 1, 2),
    (["IC", "Down"], 1, 2), (["DC", "Down"], 1, 2), (["C-Up", "Down"], 1, 2),
    # Ctrl+C, Ctrl+Z and Ctrl+\ are keys in raw mode, not signals; Alt+letter is
    # never an Esc (which would leave the menu).
    (["C-c", "Down"], 1, 2), (["C-z", "Down"], 1, 2), (["C-\\", "Down"], 1, 2),
    (["M-g", "Down"], 1, 2), (["M-x", "Down"], 1, 2), (["M-O", "Down"], 1, 2),
]


class Keys(MenuTest):
    def test_moves(self):
        for keys, top, entry in MOVES:
            with self.subTest(keys=" ".join(keys)):
                term = self.start()
                term.wait_for(menu_ready)
                term.keys(*keys)
                bar = 3 + entry - top
                thumb = 3 + entry // 3
                screen = term.wait_for(
                    lambda s: bar_row(s) == bar and thumb_row(s) == thumb
                    and s.text(3, 51, 53) == ms.number_text(top),
                    what="top entry %d, bar on entry %d" % (top, entry))
                ms.assert_list(self, screen, top, entry)
                for row in range(3, 20):
                    if row != thumb:
                        self.assertIn(screen.text(row, 78, 78), (" ", ms.ERASED_THUMB))
                        if screen.text(row, 78, 78) == ms.ERASED_THUMB:
                            self.assertCells(screen, row, 78, ms.ERASED_THUMB, "7")
                ms.assert_legend(self, screen)
                term.close()

    def test_the_old_thumb_is_erased(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Down", "Down")
        screen = term.wait_for(lambda s: thumb_row(s) == 4)
        self.assertCells(screen, 3, 78, ms.ERASED_THUMB, "7")
        self.assertCells(screen, 4, 78, ms.THUMB, "%")
        for row in range(5, 20):
            self.assertBlank(screen, row, 78, 78)

    def test_escape_shows_the_exit_screen(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        screen = term.capture()
        self.assertBlank(screen, 1)
        self.assertBlank(screen, 2)
        self.assertCells(screen, 3, 1, "  Type MENU to re-start the ZEL-MENU program.",
                         "..2222.0000.22.22222222.222.@@@@@@@@.22222222")
        self.assertBlank(screen, 3, 46, 80)
        for row in range(4, 26):
            self.assertBlank(screen, row)
        self.assertEqual(term.cursor(), (5, 1, True), "the shell's prompt follows on row 5, cursor shown")

    def test_escape_after_moving(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("PgDn", "Down", "Escape")
        self.assertEqual(term.exit_status(), 0)
        self.assertEqual(term.capture().text(3, 1, 45), "  Type MENU to re-start the ZEL-MENU program.")


if __name__ == "__main__":
    main()
