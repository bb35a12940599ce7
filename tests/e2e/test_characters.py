"""What only the terminal shows: every code page 437 character of a name as
its Unicode picture in its cell, and a picture that writes the bottom-right
cell, which scrolls rows 1 to 24 of the console but never the terminal's row 25."""
import os

from tmux_screen import MenuTest, main, menu_ready
import menu_screens as ms

# The PC's symbols for the control codes, from the character set's table.
SYMBOLS = dict(zip(range(1, 32), "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640"
                                 "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191"
                                 "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"))
SYMBOLS[127] = "\u2302"


def picture(code):
    if code in SYMBOLS:
        return SYMBOLS[code]
    if code == 255:
        return " "
    return bytes([code]).decode("cp437")


# Codes a name can carry without the text writer acting on them: not backspace,
# tab, line ends, home, clear, the cursor moves 28..31, escape, bell, the backtick.
SHOWN = [c for c in range(1, 256) if c not in (7, 8, 9, 10, 11, 12, 13, 27, 28, 29, 30, 31, 96)]


class Characters(MenuTest):
    def test_every_character_of_a_name(self):
        chunks = [bytes(SHOWN[i:i + 23]) for i in range(0, len(SHOWN), 23)]
        self.assertLessEqual(len(chunks), 17)
        self.write_menu([(chunk, "true", "C:\\") for chunk in chunks])
        term = self.start()
        screen = term.wait_for(menu_ready)
        for n, chunk in enumerate(chunks, start=1):
            # A blank at either end of a field is trimmed away when the menu is read.
            text = chunk.strip(b" ")
            expected = "".join(picture(c) for c in text).ljust(23)
            if n == 1:
                self.assertCells(screen, 3, 51, ms.number_text(n) + expected, "$", bg=1)
            else:
                self.assertCells(screen, 2 + n, 51, ms.number_text(n) + expected, "44." + "@" * 23)
        self.assertBlank(screen, 3 + len(chunks) - 1, 77, 77)

    def test_a_picture_that_writes_the_bottom_right_cell(self):
        with open(os.path.join(self.dir, "ZELMENU1.ANS"), "wb") as f:
            f.write(b"\x1b[0m\x1b[2J\x1b[1;1HTOP\x1b[2;1HSECOND\x1b[21;1HLAST\x1b[25;1H" + b"#" * 80)
        term = self.start()
        screen = term.wait_for(menu_ready)
        # Column 80 of row 25 wraps at once: rows 1 to 24 scroll up, row 25 stays.
        self.assertCells(screen, 1, 1, "SECOND", "7")
        self.assertCells(screen, 20, 1, "LAST", "7")
        self.assertBlank(screen, 21)
        self.assertCells(screen, 25, 79, "##", "7")
        for row, (text, mask) in ms.LEGEND.items():
            self.assertCells(screen, row, 1, text[:78], mask[:78])
        ms.assert_list(self, screen, top=1, bar_entry=1)
        self.assertFalse(any("TOP" in screen.text(r) for r in range(1, 26)))


if __name__ == "__main__":
    main()
