"""Ctrl+Enter in each form a terminal sends it, the item editor's screen, and
an edit saved to MENU.ZEL and shown in the list: the line editor echoes UTF-8
text as code page 437, Backspace and Esc edit the line, and the cursor shows
where the line is typed only while it is."""
import os

from tmux_screen import MenuTest, main, menu_ready, bar_row, segments

HELP = [
    "To set up the menu for a program, you must know three things:  The name of",
    "the program you wish to access, the command line to run the program, and the",
    "working directory from which to run the program.  An example might be a",
    "program named 'Word Pro' and the command line is WORDPRO.EXE and the",
    "directory could be C:\\APS\\WORDPRO.",
]
INSTRUCTION = segments(("Press the number (", "@"), ("1", "%"), (",", "7"), ("2", "%"), (",", "7"),
                       ("3", "%"), (") of the setting to alter (use ", "@"), ("<", "7"), ("esc", "%"),
                       (">", "7"), (" or ", "@"), ("<", "7"), ("enter", "%"), (">", "7"), (" to quit)", "@"))
NAME_HEADING = segments(("  1) Program Name ", "0"), ("(", "6"), ("Can include COLOR codes", "8"), (")", "6"))


def editor_ready(screen):
    return screen.text(1, 1, 20) == HELP[0][:20] and screen.text(16, 1, 22) == "  3) Working Directory"


class Editor(MenuTest):
    def assert_editor(self, screen, name, name_mask, command, directory):
        for row, line in enumerate(HELP, start=1):
            self.assertCells(screen, row, 1, line, "2")
        for row in (6, 7, 9, 12, 15):
            self.assertBlank(screen, row)
        self.assertEqual(len(INSTRUCTION[0]), 79)
        self.assertCells(screen, 8, 1, *INSTRUCTION)
        self.assertCells(screen, 10, 1, *NAME_HEADING)
        self.assertCells(screen, 11, 1, *segments(("    ", "2"), ("> ", "4"), (name, name_mask)))
        self.assertCells(screen, 13, 1, "  2) Command Line", "0")
        self.assertCells(screen, 14, 1, *segments(("    ", "2"), ("> ", "4"), (command, "2")))
        self.assertCells(screen, 16, 1, "  3) Working Directory", "0")
        self.assertCells(screen, 17, 1, *segments(("    ", "2"), ("> ", "4"), (directory, "2")))
        for row in range(18, 26):
            self.assertBlank(screen, row)

    def test_ctrl_enter_in_every_form(self):
        forms = [
            ("line feed", None, b"\n"),
            ("modifyOtherKeys", None, b"\x1b[27;5;13~"),
            ("CSI u", None, b"\x1b[13;5u"),
            ("tmux C-Enter with extended-keys", "C-Enter", None),
        ]
        for label, key, raw in forms:
            with self.subTest(form=label):
                term = self.start(extended_keys=key is not None)
                term.wait_for(menu_ready)
                term.keys("Down")
                term.wait_for(lambda s: bar_row(s) == 4)
                if key:
                    term.keys(key)
                else:
                    term.raw(raw)
                screen = term.wait_for(editor_ready, what="the item editor after Ctrl+Enter (%s)" % label)
                self.assert_editor(screen, "MS-DOS Editor", "%77%77.%77777", "EDIT", "C:\\DOS")
                self.assertFalse(term.cursor()[2], "the cursor is hidden while the editor waits for a key")
                term.keys("Escape")
                screen = term.wait_for(menu_ready)
                self.assertEqual(bar_row(screen), 3, "the menu comes back with the bar on the first row")
                term.close()

    def test_an_edit_is_saved_and_shown(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys(*["Down"] * 5)
        term.wait_for(lambda s: bar_row(s) == 8)
        term.keys("C-j")
        term.wait_for(editor_ready)

        term.keys("1")
        screen = term.wait_for(lambda s: s.text(21, 1, 3) == " > ")
        self.assertCells(screen, 20, 1, *segments(("1) Program Name: ", "5"), ("(Use <enter> alone to cancel)", "8")))
        self.assertCells(screen, 21, 1, " > ", "6")
        self.assertEqual(term.cursor(), (21, 4, True), "the cursor shows where the line is typed")
        term.literal("`$Hello `!World")
        term.wait_for(lambda s: s.text(21, 1, 18) == " > `$Hello `!World" and term.cursor() == (21, 19, True),
                      what="the typed line echoed, the cursor after it")
        term.keys("Enter")
        term.wait_for(lambda s: s.text(11, 1, 17) == "    > Hello World" and not term.cursor()[2],
                      what="the name taken, the cursor hidden again")
        term.keys("2")
        term.wait_for(lambda s: s.text(20, 1, 16) == "2) Command Line:")
        term.literal("printf edited")
        term.keys("Enter")
        term.wait_for(lambda s: s.text(14, 1, 19) == "    > printf edited")
        term.keys("3")
        term.wait_for(lambda s: s.text(20, 1, 22) == "3) Working Directory: ")
        # Esc in the line erases what was typed; Backspace takes back one character.
        term.literal("wrong")
        term.wait_for(lambda s: s.text(21, 1, 8) == " > wrong")
        term.keys("Escape")
        term.wait_for(lambda s: s.text(21, 1, 8) == " >      " and term.cursor() == (21, 4, True),
                      what="the line erased, the cursor at its start")
        term.literal("C:\\tmpx")
        term.keys("BSpace")
        term.wait_for(lambda s: s.text(21, 1, 10) == " > C:\\tmp ")
        term.keys("Enter")
        screen = term.wait_for(lambda s: s.text(17, 1, 12) == "    > C:\\tmp")
        self.assert_editor(screen, "Hello World", "$$$$$.!!!!!", "printf edited", "C:\\tmp")

        # Enter alone at the prompt keeps the old value.
        term.keys("2")
        term.wait_for(lambda s: s.text(21, 1, 3) == " > ")
        term.keys("Enter")
        screen = term.wait_for(lambda s: s.text(21, 1, 3) == "   " and editor_ready(s))
        self.assertCells(screen, 14, 1, "    > printf edited", "....44" + "2" * 13)

        term.keys("Escape")
        screen = term.wait_for(menu_ready)
        self.assertEqual(bar_row(screen), 3)
        self.assertCells(screen, 8, 51, "6. Hello World" + " " * 12, "44." + "$$$$$.!!!!!" + "." * 12)
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 12000)
        record = data[5 * 240:6 * 240]
        self.assertEqual(record, b"`$Hello `!World".ljust(80) + b"printf edited".ljust(80) + b"C:\\tmp".ljust(80))

        # Typed UTF-8 becomes code page 437 in the file, and shows as typed.
        term.keys("C-j")
        term.wait_for(editor_ready)
        term.keys("1")
        term.wait_for(lambda s: s.text(21, 1, 3) == " > ")
        # Two and three bytes of UTF-8 each one character; Backspace takes the
        # light shade (code page 437 176) back whole.
        term.literal("Caf\u00e9 \u00bd\u2591")
        term.wait_for(lambda s: s.text(21, 1, 10) == " > Caf\u00e9 \u00bd\u2591" and term.cursor() == (21, 11, True),
                      what="the UTF-8 text echoed")
        term.keys("BSpace")
        term.wait_for(lambda s: s.text(21, 1, 10) == " > Caf\u00e9 \u00bd " and term.cursor() == (21, 10, True),
                      what="the last character taken back")
        term.keys("Enter")
        term.wait_for(lambda s: s.text(11, 1, 12) == "    > Caf\u00e9 \u00bd")
        term.keys("Escape")
        screen = term.wait_for(menu_ready)
        self.assertCells(screen, 3, 51, "1. Caf\u00e9 \u00bd" + " " * 17, "$", bg=1)
        with open(os.path.join(self.dir, "MENU.ZEL"), "rb") as f:
            self.assertEqual(f.read()[:80], b"Caf\x82 \xab".ljust(80))

        # The bar shows the name without its codes.
        term.keys(*["Down"] * 5)
        screen = term.wait_for(lambda s: bar_row(s) == 8)
        self.assertCells(screen, 8, 51, "6. Hello World" + " " * 12, "$", bg=1)


if __name__ == "__main__":
    main()
