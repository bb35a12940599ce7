#!/usr/bin/python3
"""Draws the demo's background picture, demo/ZELMENU1.ANS.

The picture is ANSI art in code page 437 for the console driver that TYPE
uses (DOS ANSI.SYS rules): it is drawn on an 80 x 25 grid here and then sent
row by row with cursor placements, so no line end ever follows a full row and
the bottom-right cell is never written. It frames the list window (rows 3..19,
columns 51..76, the thumb in column 78) and leaves the legend rows 22..25 empty.

    tools/make-picture.py [OUTPUT]      (default demo/ZELMENU1.ANS)
"""
import datetime
import os
import sys

ROWS, COLUMNS = 25, 80

# Code page 437 characters used below.
FULL, UPPER, LOWER = 0xDB, 0xDF, 0xDC
LIGHT, MEDIUM, DARK = 0xB0, 0xB1, 0xB2
D_H, D_V, D_TL, D_TR, D_BL, D_BR = 0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC
D_V_LEFT, D_V_RIGHT = 0xB5, 0xC6  # double vertical meeting a single line: the title tabs
S_H = 0xC4
DOT = 0xFA
ARROW = 0xAF  # », not the arrow at 26: TYPE stops at Ctrl+Z


class Picture:
    def __init__(self):
        # None: left alone (the clear screen's grey on black shows).
        self.cells = [[None] * COLUMNS for _ in range(ROWS)]

    def put(self, row, column, char, fg, bg=0):
        if 1 <= row <= ROWS and 1 <= column <= COLUMNS:
            self.cells[row - 1][column - 1] = (char, fg, bg)

    def text(self, row, column, text, fg, bg=0):
        for i, ch in enumerate(text):
            self.put(row, column + i, ch if isinstance(ch, int) else ord(ch), fg, bg)

    def box(self, top, left, bottom, right, fg):
        self.put(top, left, D_TL, fg)
        self.put(top, right, D_TR, fg)
        self.put(bottom, left, D_BL, fg)
        self.put(bottom, right, D_BR, fg)
        for c in range(left + 1, right):
            self.put(top, c, D_H, fg)
            self.put(bottom, c, D_H, fg)
        for r in range(top + 1, bottom):
            self.put(r, left, D_V, fg)
            self.put(r, right, D_V, fg)

    def shadow(self, top, left, bottom, right):
        """A dark-grey shade one column right of and one row below a box."""
        for r in range(top + 1, bottom + 2):
            self.put(r, right + 1, MEDIUM, 8)
        for c in range(left + 1, right + 2):
            self.put(bottom + 1, c, MEDIUM, 8)

    def tab(self, row, column, label, frame_fg, label_fg):
        """A title set into a frame's top edge: ╡ label ╞."""
        self.put(row, column, D_V_LEFT, frame_fg)
        self.text(row, column + 1, " " + label + " ", label_fg)
        self.put(row, column + len(label) + 3, D_V_RIGHT, frame_fg)


# Big letters, two pixels per cell row (drawn with the half blocks), strokes two pixels wide.
GLYPHS = {
    "Z": ["########",
          "########",
          "....###.",
          "...###..",
          "..###...",
          ".###....",
          "########",
          "########"],
    "E": ["########",
          "########",
          "##......",
          "######..",
          "######..",
          "##......",
          "########",
          "########"],
    "L": ["##......",
          "##......",
          "##......",
          "##......",
          "##......",
          "##......",
          "########",
          "########"],
    "-": [".....",
          ".....",
          ".....",
          "#####",
          "#####",
          ".....",
          ".....",
          "....."],
    "M": ["##......##",
          "###....###",
          "####..####",
          "##.####.##",
          "##..##..##",
          "##......##",
          "##......##",
          "##......##"],
    "N": ["##.....##",
          "###....##",
          "####...##",
          "##.##..##",
          "##..##.##",
          "##...####",
          "##....###",
          "##.....##"],
    "U": ["##....##",
          "##....##",
          "##....##",
          "##....##",
          "##....##",
          "##....##",
          "########",
          ".######."],
}


def big_text(picture, row, column, word, colours, gap=2):
    """Writes word in the big letters; colours gives each of the four cell rows its colour."""
    for letter in word:
        glyph = GLYPHS[letter]
        for cell_row in range(4):
            top, bottom = glyph[2 * cell_row], glyph[2 * cell_row + 1]
            for x in range(len(top)):
                shape = {(True, True): FULL, (True, False): UPPER, (False, True): LOWER}.get(
                    (top[x] == "#", bottom[x] == "#"))
                if shape is not None:
                    picture.put(row + cell_row, column + x, shape, colours[cell_row])
        column += len(glyph[0]) + gap


def draw():
    p = Picture()

    # Row 1: a band of shades that fades in from both sides.
    band = [LIGHT] * 6 + [MEDIUM] * 5 + [DARK] * 4
    for i, ch in enumerate(band):
        p.put(1, 1 + i, ch, 1)
        p.put(1, COLUMNS - i, ch, 1)
    for c in range(1 + len(band), COLUMNS - len(band) + 1):
        p.put(1, c, FULL, 1)
    p.text(1, 31, " text-mode program menu ", 15, 1)

    # The title panel on the left.
    p.box(2, 2, 20, 47, 9)
    p.shadow(2, 2, 20, 47)
    big_text(p, 4, 5, "ZEL-", [15, 14, 14, 6])
    big_text(p, 9, 5, "MENU", [15, 11, 11, 3])
    p.text(14, 5, "fifty programs, one key away", 7)
    for c in range(4, 46):
        p.put(15, c, S_H, 1)
    p.text(16, 5, "Colour a name with codes:", 3)
    # The example is drawn in the colours its codes select.
    p.text(17, 7, "`@S`3hell", 14)
    p.put(17, 17, ARROW, 7)
    p.text(17, 19, "S", 12)
    p.text(17, 20, "hell", 3)
    # One swatch per colour code, 1..15, in that code's colour.
    for i, code in enumerate("1234567890!@#$%"):
        p.put(19, 5 + 2 * i, FULL, i + 1)
        p.put(19, 6 + 2 * i, FULL, i + 1)
    # Ctrl+J, not Ctrl+Enter: most terminals send Enter for Ctrl+Enter, which runs.
    p.text(17, 27, "Ctrl+J or right", 8)
    p.text(18, 27, "click edits", 8)

    # The frame of the list window: rows 3..19, columns 51..76; column 77 is the
    # gap, 78 the thumb's track, 79 the frame.
    p.box(2, 50, 20, 79, 11)
    p.shadow(2, 50, 20, 79)
    p.tab(2, 53, "Programs", 11, 15)
    for r in range(3, 20):
        p.put(r, 78, LIGHT, 7)
    p.tab(20, 62, "Enter runs", 11, 7)

    return p


def sgr(fg, bg):
    # ANSI.SYS has no "intensity off": a dark colour after a bright one needs the reset.
    parts = ["0"]
    if fg >= 8:
        parts.append("1")
    parts.append(str(30 + ((fg & 7) >> 2 | (fg & 2) | (fg & 1) << 2)))
    parts.append(str(40 + ((bg & 7) >> 2 | (bg & 2) | (bg & 1) << 2)))
    return "\x1b[" + ";".join(parts) + "m"


def encode(picture):
    out = ["\x1b[0m\x1b[2J"]
    colours = (7, 0)
    for r in range(ROWS):
        column = None  # where the cursor stands on this row, None before the first placement
        for c in range(COLUMNS):
            cell = picture.cells[r][c]
            if cell is None:
                continue
            if r == ROWS - 1 and c == COLUMNS - 1:
                raise ValueError("the bottom-right cell must stay unwritten")
            char, fg, bg = cell
            if column != c:
                gap = c - column if column is not None else None
                # A short gap in the default colours is cheaper as blanks than as a move.
                if gap is not None and gap <= 4 and colours == (7, 0) and all(
                        picture.cells[r][k] is None for k in range(column, c)):
                    out.append(" " * gap)
                else:
                    out.append("\x1b[%d;%dH" % (r + 1, c + 1))
                column = c
            if (fg, bg) != colours:
                out.append(sgr(fg, bg))
                colours = (fg, bg)
            out.append(chr(char))
            column += 1
            # Writing column 80 wraps at once: the next cell needs a new placement.
            if column == COLUMNS:
                column = None
    out.append("\x1b[0m\x1b[22;1H")
    return "".join(out).encode("latin-1")


def sauce(size):
    def field(text, width):
        return text.encode("latin-1")[:width].ljust(width, b" ")
    return (b"SAUCE00" + field("ZEL-MENU background", 35) + field("zelmenu", 20)
            + field("zelmenu", 20) + field(datetime.date(2026, 12, 22).strftime("%Y%m%d"), 8)
            + size.to_bytes(4, "little") + bytes([1, 1]) + (80).to_bytes(2, "little")
            + (25).to_bytes(2, "little") + bytes(4) + bytes([0, 0])
            + field("IBM VGA", 22))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "demo", "ZELMENU1.ANS")
    body = encode(draw())
    record = sauce(len(body))
    assert len(record) == 128
    with open(path, "wb") as f:
        f.write(body + b"\x1a" + record)


if __name__ == "__main__":
    main()
