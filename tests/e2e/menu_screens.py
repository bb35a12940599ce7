"""Expected pieces of the menu screen, written out by hand: text and a colour
mask per column (the colour-code characters, "." where a blank stands and only
its black background is checked)."""
from tmux_screen import CODE_COLOURS, COLUMNS, ROWS

# The key legend and the colour chart, rows 22 to 25, all on background 0.
LEGEND = {
    22: (" <Arrows Keys> = Move selection line" + " " * 13 + "   " + "Name Color-Code chart:",
         ".7!!!!!!!!!!!7.6." + "3" * 19 + "." * 16 + "2" * 22),
    23: ("       <Enter> = Select and run an item" + " " * 10 + "  " + "-" * 24,
         "......." + "7!!!!!7.6." + "3" * 22 + "." * 12 + "6" * 24),
    24: ("<Ctrl>+<Enter> = Edit an item" + " " * 20 + "  " + "`1 `2 `3 `4 `5 `6 `7 `8",
         "7!!!!76" + "7!!!!!7.6." + "3" * 12 + "." * 22 + "11.22.33.44.55.66.77.88"),
    # Row 25 is blank to column 78 before the legend writes on it; 79 and 80 stay cleared.
    25: ("         <Esc> = Cancel and exit" + " " * 17 + "  " + "`9 `0 `! `@ `# `$ `%" + " " * 9,
         "........." + "7!!!7.6." + "3" * 15 + "." * 19 + "99.00.!!.@@.##.$$.%%" + "." * 9),
}

# The default menu's list rows (columns 51 to 76): number text in colour 4, then the
# name in its colours, padded with blanks to 23 characters.
DEFAULT_NAMES = {
    1: ("Shell to Dos", "@3333.@3.@33"),
    2: ("MS-DOS Editor", "%77%77.%77777"),
    3: ("Q-Basic", "#555555"),
    4: ("Dos Help", "$66.$666"),
    5: ("Windows", "7222222"),
}
# The bar shows the name without its colours, all in colour 14 on 1.
DEFAULT_BAR = {1: "Shell to Dos", 2: "MS-DOS Editor", 3: "Q-Basic", 4: "Dos Help", 5: "Windows"}

THUMB = "\u2593"        # code page 437 178, colour 15 on 0
ERASED_THUMB = "\u2591"  # 176, colour 7 on 0


def number_text(n):
    return ("%d." % n).ljust(3)


def list_row(n, names=DEFAULT_NAMES):
    """(text, mask) of entry n as a list row in its normal colours, columns 51..76."""
    name, mask = names.get(n, ("", ""))
    return (number_text(n) + name.ljust(23), "44" + "." + mask.ljust(23, "."))


def bar_text(n, bars=DEFAULT_BAR):
    return number_text(n) + bars.get(n, "").ljust(23)


def assert_legend(test, screen):
    for row, (text, mask) in LEGEND.items():
        test.assertCells(screen, row, 1, text, mask)


def assert_list(test, screen, top, bar_entry, names=DEFAULT_NAMES, bars=DEFAULT_BAR):
    """The window from entry top, the bar on bar_entry, the thumb beside it."""
    for row in range(3, 20):
        entry = top + row - 3
        if entry == bar_entry:
            test.assertCells(screen, row, 51, bar_text(entry, bars), "$", bg=1)
        else:
            text, mask = list_row(entry, names)
            test.assertCells(screen, row, 51, text, mask)
    thumb = 3 + bar_entry // 3
    test.assertCells(screen, thumb, 78, THUMB, "%")


COMPLAINT = "File not found - ZELMENU1.ANS"  # the built-in TYPE's, for the missing picture


def assert_menu(test, screen, bar_entry=1):
    """The whole menu of a new directory: the missing picture's complaint on
    row 1, blanks left of the list, the default list with the bar on bar_entry,
    the legend."""
    test.assertCells(screen, 1, 1, COMPLAINT.ljust(50), "7")
    for row in range(2, 22):
        test.assertBlank(screen, row, 1, 50)
    assert_list(test, screen, 1, bar_entry)
    assert_legend(test, screen)


# Whole expected screens, for the tests that compare every cell: screen[row][column],
# both counted from 1, each cell in the form its test reads the screen in.

def blank_screen(blank):
    return [None] + [[None] + [blank] * COLUMNS for _ in range(ROWS)]


def put(screen, row, column, text, mask, bg=0, *, cell):
    """text under a mask of colour codes, one a character or one for all (the
    blanks then get none), "." for none; each character as cell(character,
    colour or None, bg)."""
    if len(mask) == 1:
        mask = "".join("." if ch == " " else mask for ch in text)
    assert len(mask) == len(text), "mask and text differ in length"
    for i, (ch, code) in enumerate(zip(text, mask)):
        screen[row][column + i] = cell(ch, None if code == "." else CODE_COLOURS[code], bg)
