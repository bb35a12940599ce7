"""A small terminal for the benchmarks: what a program's bytes do to an
80 x 25 screen, so that the cells a key changed, the cells written and the
fewest bytes of a change can be told from outside the program."""
import copy
import re

ROWS, COLUMNS = 25, 80


def blank_cell(background):
    return (" ", None, background, False)


def canonical(cells):
    """The cells as they look: a blank shows its background alone, whatever
    the foreground and blinking it was written with."""
    return [[blank_cell(c[2]) if c[0] == " " else c for c in row] for row in cells]


class Terminal:
    """Just enough of a terminal for what the renderer sends: placements and
    moves, SGR colours, clears, scrolling, autowrap; it records which cells got
    a glyph or was erased on its own (EL, ECH), the background of each clear of
    the screen and the private modes set, answers cursor position requests and
    follows the cursor-key mode."""

    def __init__(self):
        self.cells = [[(" ", None, None, False)] * COLUMNS for _ in range(ROWS)]
        self.row = self.column = 0
        self.wrap_pending = False
        self.attr = [None, None, False]
        self.written = set()
        self.top, self.bottom = 0, ROWS - 1
        self.modes = {}
        self.clears = []
        self.pending = b""
        self.answers = b""

    @property
    def application_cursor(self):
        return self.modes.get(1, False)

    def copy(self):
        return copy.deepcopy(self)

    def blank(self):
        return blank_cell(self.attr[1])

    def feed(self, data):
        data = self.pending + data
        # A sequence or a UTF-8 character cut at the end of a read waits for the rest.
        cut = data.rfind(b"\x1b")
        if cut >= 0 and re.fullmatch(rb"\x1b(\[[0-9;:<=>?]*[ -/]*)?", data[cut:]):
            data, self.pending = data[:cut], data[cut:]
        else:
            self.pending = b""
        while data and 0x80 <= data[-1] and not self._complete_utf8(data):
            data, self.pending = data[:-1], data[-1:] + self.pending
        text = data.decode("utf-8", "replace")
        i = 0
        while i < len(text):
            ch = text[i]
            if ch == "\x1b":
                m = re.match(r"\x1b\[([<>=?]?)([0-9;:]*)([ -/]*)([@-~])", text[i:])
                if m:
                    self.csi(m.group(1), m.group(2), m.group(4))
                    i += m.end()
                    continue
                m = re.match(r"\x1b[()][0-9A-Za-z]|\x1b[78=>cDEM]", text[i:])
                i += m.end() if m else 1
                continue
            if ch == "\r":
                self.column, self.wrap_pending = 0, False
            elif ch == "\n":
                self.line_feed()
            elif ch == "\b":
                self.column = max(0, self.column - 1)
            elif ch >= " ":
                self.put(ch)
            i += 1

    @staticmethod
    def _complete_utf8(data):
        start = len(data) - 1
        while start > 0 and 0x80 <= data[start] < 0xC0 and len(data) - start < 4:
            start -= 1
        lead = data[start]
        need = 1 if lead < 0x80 else 2 if lead >= 0xC0 and lead < 0xE0 else 3 if lead < 0xF0 else 4
        return len(data) - start >= need

    def line_feed(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            del self.cells[self.top]
            self.cells.insert(self.bottom, [self.blank()] * COLUMNS)
        elif self.row < ROWS - 1:
            self.row += 1

    def put(self, ch):
        if self.wrap_pending:
            self.column = 0
            self.line_feed()
        self.cells[self.row][self.column] = (ch, self.attr[0], self.attr[1], self.attr[2])
        self.written.add((self.row, self.column))
        if self.column == COLUMNS - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def csi(self, private, params, final):
        numbers = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else []
        first = numbers[0] if numbers else 0
        if private == "?":
            if final in "hl":
                for mode in numbers:
                    self.modes[mode] = final == "h"
            return
        if private:
            return
        if final in "HfGABCDd":
            self.wrap_pending = False
        if final in "Hf":
            self.row = min(ROWS, max(1, first)) - 1
            self.column = min(COLUMNS, max(1, numbers[1] if len(numbers) > 1 else 1)) - 1
        elif final == "G":
            self.column = min(COLUMNS, max(1, first)) - 1
        elif final == "d":
            self.row = min(ROWS, max(1, first)) - 1
        elif final == "A":
            self.row = max(0, self.row - max(1, first))
        elif final == "B":
            self.row = min(ROWS - 1, self.row + max(1, first))
        elif final == "C":
            self.column = min(COLUMNS - 1, self.column + max(1, first))
        elif final == "D":
            self.column = max(0, self.column - max(1, first))
        elif final == "J" and first == 2:
            self.cells = [[self.blank()] * COLUMNS for _ in range(ROWS)]
            self.clears.append(self.attr[1])
        elif final == "K":
            start, end = {0: (self.column, COLUMNS), 1: (0, self.column + 1), 2: (0, COLUMNS)}.get(first, (0, 0))
            for c in range(start, end):
                self.cells[self.row][c] = self.blank()
                self.written.add((self.row, c))
        elif final == "X":
            for c in range(self.column, min(COLUMNS, self.column + max(1, first))):
                self.cells[self.row][c] = self.blank()
                self.written.add((self.row, c))
        elif final == "r":
            self.top = max(1, first) - 1
            self.bottom = (numbers[1] if len(numbers) > 1 and numbers[1] else ROWS) - 1
            self.row = self.column = 0
        elif final == "S":
            for _ in range(max(1, first)):
                del self.cells[self.top]
                self.cells.insert(self.bottom, [self.blank()] * COLUMNS)
        elif final == "m":
            self.sgr(numbers or [0])
        elif final == "n" and first == 6:
            self.answers += b"\x1b[%d;%dR" % (self.row + 1, self.column + 1)

    def sgr(self, numbers):
        i = 0
        while i < len(numbers):
            n = numbers[i]
            if n == 0:
                self.attr = [None, None, False]
            elif n == 5:
                self.attr[2] = True
            elif n == 25:
                self.attr[2] = False
            elif 30 <= n <= 37 or 90 <= n <= 97:
                self.attr[0] = n
            elif 40 <= n <= 47:
                self.attr[1] = n
            elif n == 39:
                self.attr[0] = None
            elif n == 49:
                self.attr[1] = None
            elif n in (38, 48) and i + 1 < len(numbers):
                value = tuple(numbers[i + 2:i + 5]) if numbers[i + 1] == 2 else numbers[i + 2:i + 3]
                self.attr[0 if n == 38 else 1] = value
                i += 4 if numbers[i + 1] == 2 else 2
            i += 1

    def snapshot(self):
        return [row[:] for row in self.cells]
