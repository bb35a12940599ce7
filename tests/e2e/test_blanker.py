"""The screen blanker in real time: after 30 seconds without a key the screen
is cleared and short texts appear one a second; a key brings the menu back and
does nothing else."""
import time

from tmux_screen import MenuTest, main, menu_ready, bar_row
import menu_screens as ms


def shows(screen, text):
    return any(text in screen.text(row) for row in range(1, 26))


class Blanker(MenuTest):
    def test_blanker_after_thirty_seconds(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        idle_from = time.monotonic()
        screen = term.wait_for(lambda s: shows(s, "ZEL Menu"), timeout=45, what="the blanker's title")
        waited = time.monotonic() - idle_from
        self.assertGreater(waited, 29.5, "the blanker waits 30 seconds")
        self.assertLess(waited, 36)
        self.assertFalse(shows(screen, "Arrows Keys"), "the blanker clears the screen")
        screen = term.wait_for(lambda s: shows(s, "Screen Blanker Feature"), timeout=5,
                               what="the second text a second later")
        self.assertFalse(shows(screen, "ZEL Menu"), "one text at a time")
        term.keys("Down")
        screen = term.wait_for(menu_ready, what="the menu after the key")
        self.assertEqual(bar_row(screen), 4, "the key that ends the blanker does nothing in the menu")
        ms.assert_legend(self, screen)
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 5)


if __name__ == "__main__":
    main()
