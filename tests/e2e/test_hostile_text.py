"""Names and pictures that try to set the terminal's title or clipboard:
nothing of them reaches the terminal as an escape sequence."""
import os

from tmux_screen import MenuTest, main, menu_ready, bar_row

OSC_NAMES = [
    b"\x1b]0;PWNED-NAME\x07One",
    b"\x1b]2;PWNED-TWO\x1b\\Two",
    b"\x1b]52;c;cHduZWQ=\x07Three",
    b"\x9d0;PWNED-C1\x9cFour",
]
OSC_PICTURE = (b"\x1b[0m\x1b[2J\x1b]0;PWNED-PICTURE\x07\x1b]52;c;cGljdHVyZQ==\x07"
               b"\x1b]2;PWNED-PICTURE2\x1b\\\x9d0;PWNED-C1\x9c"
               b"\x1b[21;1Hend")


class HostileText(MenuTest):
    def test_title_and_clipboard_stay_untouched(self):
        self.write_menu([(name, "true", "C:\\") for name in OSC_NAMES])
        with open(os.path.join(self.dir, "ZELMENU1.ANS"), "wb") as f:
            f.write(OSC_PICTURE)
        term = self.start()
        title = term.title_at_start
        screen = term.wait_for(menu_ready)
        # The bar passes over every name (the bar shows the name's own bytes too).
        term.keys("Down", "Down", "Down", "Down")
        screen = term.wait_for(lambda s: bar_row(s) == 7)
        self.assertEqual(term.display("#{pane_title}"), title, "the pane title must not change")
        self.assertEqual(term.tmux("list-buffers").strip(), "", "nothing reached the clipboard")
        self.assertEqual(term.display("#{alternate_on}"), "0")
        self.assertEqual(screen.text(21, 1, 3), "end")
        for row in range(1, 26):
            self.assertNotIn("\x1b", screen.text(row))
        # Editing and running such an entry does not let it through either.
        term.keys("Home")
        term.wait_for(lambda s: bar_row(s) == 3)
        term.keys("Enter")
        term.wait_for(menu_ready)
        term.keys("C-j")
        term.wait_for(lambda s: s.text(16, 1, 22) == "  3) Working Directory")
        term.keys("Escape")
        term.wait_for(menu_ready)
        self.assertEqual(term.display("#{pane_title}"), title)
        self.assertEqual(term.tmux("list-buffers").strip(), "")


if __name__ == "__main__":
    main()
