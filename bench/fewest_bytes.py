"""The floor of a change of the screen in bytes: the fewest bytes that turn one
screen of the terminal model into another, on a terminal whose erase paints
the background in force (xterm's kind). What a program needs to send, however
it keeps its own screen; worked out here on its own, from the two screens alone.

Each changed stretch of a row is written with the cheapest cursor move to it
(absolute, on its row or column, relative, a carriage return, line feeds or
backspaces, or the wrap after the last column), the cheapest colour change
(only the attributes that differ, or a reset and the rest) and, for blanks of
one background, one erase of characters or of the rest of the row where that
is shorter; a short gap between two changes is written over where that is
shorter than moving across it. Every order of up to six stretches is tried, a
clear of the whole screen first as well. The result is checked by feeding it
to the model: bytes that do not give the screen are an error, not a floor."""
import itertools

from terminal_model import COLUMNS, ROWS, Terminal, blank_cell, canonical

MOST_ORDERS_TRIED = 6
# Blanks of one background from this many on are also tried as an erase.
SHORTEST_ERASE = 3


def number(n):
    return "" if n == 1 else str(n)


def cursor_moves(row, column, wrap_pending, to_row, to_column):
    """The shortest text that moves the cursor from (row, column) to (to_row,
    to_column), 0-based; "" where it is there (or where the next character
    wraps to it)."""
    if (row, column) == (to_row, to_column) and not wrap_pending:
        return ""
    if wrap_pending and (to_row, to_column) == (row + 1, 0) and row + 1 < ROWS:
        return ""
    candidates = ["\x1b[%s%sH" % ("" if to_row == 0 and to_column == 0 else str(to_row + 1) if to_row else "",
                                  "" if to_column == 0 else ";%d" % (to_column + 1))]
    vertical = [""] if to_row == row else []
    if to_row != row:
        vertical.append("\x1b[%dd" % (to_row + 1))
        if to_row > row:
            vertical.append("\x1b[%sB" % number(to_row - row))
            vertical.append("\n" * (to_row - row))
        else:
            vertical.append("\x1b[%sA" % number(row - to_row))
    for up_or_down in vertical:
        # A move of rows leaves the column; a pending wrap ends at any move.
        for across in row_moves(column, to_column, wrap_pending and not up_or_down):
            candidates.append(up_or_down + across)
    return min(candidates, key=len)


def row_moves(column, to_column, wrap_pending):
    if column == to_column and not wrap_pending:
        return [""]
    moves = ["\x1b[%dG" % (to_column + 1) if to_column else "\x1b[G"]
    if to_column == 0:
        moves.append("\r")
    if to_column > column:
        moves.append("\x1b[%sC" % number(to_column - column))
    elif to_column < column:
        moves.append("\x1b[%sD" % number(column - to_column))
        if not wrap_pending:  # a backspace leaves a pending wrap pending on some terminals
            moves.append("\b" * (column - to_column))
    return moves


def sgr_value(attribute, value):
    """The SGR parameter that sets one attribute (0 foreground, 1 background, 2 blinking)."""
    if attribute == 2:
        return "5" if value else "25"
    if value is None:
        return "39" if attribute == 0 else "49"
    if isinstance(value, int):
        return str(value)
    base = "38" if attribute == 0 else "48"
    value = tuple(value)
    return "%s;2;%s" % (base, ";".join(map(str, value))) if len(value) == 3 else "%s;5;%d" % (base, value[0])


# An attribute a cell does not care about (a blank's foreground); None is the terminal's default colour.
ANY = "any"


def colour_change(pen, needed):
    """The shortest SGR that makes the pen give `needed`, and the pen after it."""
    if all(n is ANY or n == p for p, n in zip(pen, needed)):
        return "", pen
    delta = [sgr_value(i, n) for i, (p, n) in enumerate(zip(pen, needed)) if n is not ANY and n != p]
    changed = tuple(p if n is ANY else n for p, n in zip(pen, needed))
    default = (None, None, False)
    after_reset = tuple(d if n is ANY else n for d, n in zip(default, needed))
    reset = [sgr_value(i, n) for i, (d, n) in enumerate(zip(default, needed)) if n is not ANY and n != d]
    by_delta = "\x1b[%sm" % ";".join(delta)
    by_reset = "\x1b[%sm" % ";".join([""] + reset) if reset else "\x1b[m"
    return (by_delta, changed) if len(by_delta) <= len(by_reset) else (by_reset, after_reset)


def needs(cell):
    """What of the pen a cell needs: a blank only its background."""
    return (ANY, cell[2], ANY) if cell[0] == " " else (cell[1], cell[2], cell[3])


class Pen:
    """Where the cursor and the colours stand while the bytes are worked out."""

    def __init__(self, row, column, wrap_pending, attributes):
        self.row, self.column, self.wrap_pending = row, column, wrap_pending
        self.attributes = tuple(attributes)

    def copy(self):
        return Pen(self.row, self.column, self.wrap_pending, self.attributes)


def write_cells(pen, cells, row, start, end):
    """The cells start..end-1 of a row written as characters from `pen`'s place."""
    out = []
    for column in range(start, end):
        text, pen.attributes = colour_change(pen.attributes, needs(cells[row][column]))
        out.append(text + cells[row][column][0])
        if column == COLUMNS - 1:
            pen.column, pen.wrap_pending = column, True
        else:
            pen.column, pen.wrap_pending = column + 1, False
    return "".join(out)


def blank_run(cells, row, start, end):
    """The length of the run of blanks of one background from `start` (at most to `end`)."""
    background = cells[row][start][2]
    n = 0
    while start + n < end and cells[row][start + n] == blank_cell(background):
        n += 1
    return n if cells[row][start][0] == " " else 0


def stretch_text(pen, target, row, start, end):
    """A changed stretch of a row, from a pen already at its first cell:
    runs of blanks erased where that is shorter, the rest written."""
    out = []
    column = start
    while column < end:
        run = blank_run(target, row, column, end)
        if run >= SHORTEST_ERASE:
            # An erase leaves the cursor where it is: a run inside the stretch is
            # also moved across.
            reaches_end = all(target[row][c] == target[row][column] for c in range(column, COLUMNS))
            colours, after = colour_change(pen.attributes, (ANY, target[row][column][2], ANY))
            erase = "\x1b[K" if reaches_end else "\x1b[%sX" % number(run)
            skip = "" if column + run == end else cursor_moves(row, column, False, row, column + run)
            as_characters = write_cells(pen.copy(), target, row, column, column + run)
            if len(colours + erase + skip) < len(as_characters):
                out.append(colours + erase + skip)
                pen.attributes = after
                pen.column, pen.wrap_pending = (column + run, False) if skip else (column, False)
                column += run
                continue
        out.append(write_cells(pen, target, row, column, column + 1))
        column += 1
    return "".join(out)


def stretches(shown, target):
    """The changed cells of each row as (row, start, end), a gap written over
    where writing it is shorter than the move across it."""
    found = []
    for row in range(ROWS):
        changed = [c for c in range(COLUMNS) if shown[row][c] != target[row][c]]
        if not changed:
            continue
        start = end = changed[0]
        for column in changed[1:]:
            gap = range(end + 1, column)
            # Written over, a gap in the colours of the change before it costs its
            # characters; moving across it, "\x1b[C" and digits.
            pen = needs(target[row][end])
            same_colours = all(n is ANY or n == p for c in gap for n, p in zip(needs(target[row][c]), pen))
            rewrite = sum(len(target[row][c][0].encode()) for c in gap)
            if not gap or same_colours and rewrite < len("\x1b[%sC" % number(len(gap))):
                end = column
            else:
                found.append((row, start, end + 1))
                start = end = column
        found.append((row, start, end + 1))
    return found


def draw(pen, shown, target, order):
    out = []
    for row, start, end in order:
        out.append(cursor_moves(pen.row, pen.column, pen.wrap_pending, row, start))
        pen.row, pen.column, pen.wrap_pending = row, start, False
        out.append(stretch_text(pen, target, row, start, end))
    return "".join(out)


# The private modes a terminal starts with set: autowrap and the visible cursor.
MODES_ON_AT_START = (7, 25)


def mode_changes(before, after):
    """The private modes that differ, set and reset in one sequence each."""
    out = []
    for state, final in ((True, "h"), (False, "l")):
        modes = sorted(m for m, on in after.items() if on == state and before.get(m, m in MODES_ON_AT_START) != on)
        if modes:
            out.append("\x1b[?%s%s" % (";".join(map(str, modes)), final))
    return "".join(out)


def best_drawing(pen, shown, target):
    found = stretches(shown, target)
    orders = itertools.permutations(found) if len(found) <= MOST_ORDERS_TRIED else [found]
    best = None
    for order in orders:
        trial = pen.copy()
        text = draw(trial, shown, target, order)
        if best is None or len(text) < len(best[0]):
            best = (text, trial)
    return best if best else ("", pen)


def fewest_bytes(before, after, cursor=None):
    """The fewest bytes that turn the model `before` into the screen and modes
    of `after` (Terminal models); with `cursor` (row, column, 0-based), the
    cursor must end there too."""
    shown, target = canonical(before.cells), canonical(after.cells)
    pen = Pen(before.row, before.column, before.wrap_pending, before.attr)
    candidates = [best_drawing(pen, shown, target)]
    # Or a clear of the screen in the commonest background first.
    backgrounds = [cell[2] for row in target for cell in row if cell[0] == " "]
    if backgrounds:
        background = max(set(backgrounds), key=backgrounds.count)
        colours, attributes = colour_change(pen.attributes, (ANY, background, ANY))
        cleared = Pen(pen.row, pen.column, pen.wrap_pending, attributes)
        blank = [[blank_cell(background)] * COLUMNS for _ in range(ROWS)]
        text, after_pen = best_drawing(cleared, blank, target)
        candidates.append((colours + "\x1b[2J" + text, after_pen))
    text, end = min(candidates, key=lambda c: len(c[0]))
    if cursor is not None:
        text += cursor_moves(end.row, end.column, end.wrap_pending, *cursor)
    data = (text + mode_changes(before.modes, after.modes)).encode()
    check(before, after, data, cursor)
    return data


def check(before, after, data, cursor):
    trial = before.copy()
    trial.feed(data)
    got, wanted = canonical(trial.cells), canonical(after.cells)
    wrong = [(r + 1, c + 1) for r in range(ROWS) for c in range(COLUMNS) if got[r][c] != wanted[r][c]]
    if wrong or any(trial.modes.get(m, m in MODES_ON_AT_START) != on for m, on in after.modes.items()):
        raise AssertionError("the floor's bytes do not give the screen: cells %s, modes %s" % (wrong[:5], trial.modes))
    if cursor is not None and (trial.row, trial.column) != tuple(cursor):
        raise AssertionError("the floor's bytes leave the cursor at %s, not %s" % ((trial.row, trial.column), cursor))


def blank_terminal(background=None, modes=None):
    """A terminal model blank in one background, the cursor at the top left."""
    terminal = Terminal()
    terminal.cells = [[blank_cell(background)] * COLUMNS for _ in range(ROWS)]
    terminal.modes = dict(modes or {})
    return terminal
