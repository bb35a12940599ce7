"""The real menu binary in real terminal emulators: each terminal on an Xvfb
display of its own, keys as real X key events (XTEST, through xdotool), the
screen read back from screenshots (xwd) cell by cell, and the files the menu
writes.

A terminal starts a small shell script that first paints a calibration mark
(a red cell at the top left, a green one at the bottom right) from which the
cell grid is measured, and then runs the menu three times, recording `stty -a`
and the exit status around the first run: once without COLORTERM, once with
COLORTERM=truecolor, each in an empty directory of its own, and once in a
directory with a menu of its own (WHOLE_TERMINAL_MENU). After the first run
it waits for a line, so that the exit screen can be looked at.

Not a test script itself: test_terminals.py drives it.
"""
import collections
import functools
import os
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import menu_screens as ms  # noqa: E402
from tmux_screen import VGA, poll, swap  # noqa: E402
from tmux_screen import menu_bytes as ms_menu_bytes  # noqa: E402

ROWS, COLUMNS = 25, 80

# The palette every terminal is given, in PC order. No value is a VGA value, so a
# cell shown from the palette is never taken for one in 24-bit colour, nor the
# other way round; and the default colours are far from all of them.
PALETTE = ["202020", "2020c0", "20c020", "20c0c0", "c02020", "c020c0", "c06020", "c0c0c0",
           "707070", "7070e0", "70e070", "70e0e0", "e07070", "e070e0", "e0e070", "e0e0e0"]
DEFAULT_BG = "fff0d0"   # light: a cell only erased, never painted, shows as a hole
DEFAULT_FG = "803000"


def ansi_palette():
    """The test palette in the terminal's own (ANSI) order, as #rrggbb."""
    return ["#" + PALETTE[swap(i)] for i in range(16)]


def rgb(value):
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


SHADES = "\u2591\u2592\u2593"


# The expected screens, from the hand-written pieces of the e2e tests -------------

def expected_cell(ch, fg, bg):
    """(char, fg, bg), no fg on a blank: its foreground does not show."""
    return (ch, None if ch == " " else fg, bg)


put = functools.partial(ms.put, cell=expected_cell)


def first_screen():
    """The menu started in an empty directory: the complaint about the missing
    picture, the default list with the bar on entry 1 and the thumb, the legend."""
    s = ms.blank_screen((" ", None, 0))
    put(s, 1, 1, "File not found - ZELMENU1.ANS", "7")
    for entry in range(1, 18):
        if entry == 1:
            put(s, 3, 51, ms.bar_text(1), "$", bg=1)
        else:
            put(s, 2 + entry, 51, *ms.list_row(entry))
    put(s, 3, 78, ms.THUMB, "%")
    for row, (text, mask) in ms.LEGEND.items():
        put(s, row, 1, text, mask)
    return s


def exit_screen():
    """What Esc leaves: the restart hint on row 3 in its colours, every other cell
    erased black."""
    s = ms.blank_screen((" ", None, 0))
    column = 1
    for text, code in [("  Type ", "2"), ("MENU ", "0"), ("to re-start the ", "2"), ("ZEL-MENU ", "@"),
                       ("program.", "2")]:
        put(s, 3, column, text, code)
        column += len(text)
    return s


def ink_problems(cells, texts, rows=ROWS, columns=COLUMNS, skip=()):
    """The rows whose cells hold ink other than where their text (texts[row]; a
    row not named is blank) has characters, with the first such cell; the
    cells in skip (a cursor) aside."""
    problems = []
    for r in range(1, rows + 1):
        text = texts.get(r, "").ljust(columns)
        for c in range(1, columns + 1):
            if (r, c) not in skip and cells[r][c].ink != (text[c - 1] != " "):
                problems.append("row %d (from column %d: %s)" % (r, c, "ink" if cells[r][c].ink else "no ink"))
                break
    return problems


EDITOR_TOP = "To set up the menu for a program, you must know three things:  The name of"
EDITOR_ROW16 = "  3) Working Directory"


# Screenshots -----------------------------------------------------------------

class Shot:
    """One xwd picture of the whole display (24-bit TrueColor, 32 bits a pixel)."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        size, depth, self.width, self.height = header[0], header[3], header[4], header[5]
        lsb, bpp, stride, ncolours = header[7] == 0, header[11], header[12], header[19]
        if depth != 24 or bpp not in (24, 32) or not lsb:
            raise RuntimeError("unexpected xwd picture: depth %d, %d bits a pixel" % (depth, bpp))
        start = size + 12 * ncolours
        raw = data[start:start + stride * self.height]
        if bpp == 24:
            # Packed pixels (the server chose them once a GL client came): widened to 32 bits.
            if stride != self.width * 3:
                raw = b"".join(raw[y * stride:y * stride + self.width * 3] for y in range(self.height))
            wide = bytearray(self.width * self.height * 4)
            for i in range(3):
                wide[i::4] = raw[i::3]
            raw = bytes(wide)
        self.pixels = memoryview(raw).cast("I")

    @staticmethod
    def colour(value):
        return ((value >> 16) & 255, (value >> 8) & 255, value & 255)

    def pixel(self, x, y):
        return self.colour(self.pixels[y * self.width + x])

    def box(self, want, tolerance=40):
        """The bounding box (x0, y0, x1, y1) of the pixels near colour want."""
        w = self.width
        xs, ys = [], []
        for y in range(self.height):
            row = self.pixels[y * w:(y + 1) * w]
            for value in set(row):
                if distance(self.colour(value), want) <= tolerance:
                    hits = [x for x, v in enumerate(row) if v == value]
                    xs += [hits[0], hits[-1]]
                    ys.append(y)
        if not xs:
            return None
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def counts(self, x0, y0, x1, y1):
        c = collections.Counter()
        w = self.width
        for y in range(y0, y1):
            c.update(self.pixels[y * w + x0:y * w + x1])
        return c


class Grid:
    """Where cell (row, column) lies in the picture, from the calibration marks."""

    def __init__(self, first, last):
        self.x0, self.y0 = first[0], first[1]
        self.cw = (last[0] - first[0]) / (COLUMNS - 1)
        self.ch = (last[1] - first[1]) / (ROWS - 1)
        self.width, self.height = first[2] - first[0], first[3] - first[1]

    def plausible(self):
        return (self.cw >= 4 and self.ch >= 8 and abs(self.width - self.cw) <= 1.5
                and abs(self.height - self.ch) <= 1.5)

    def rect(self, row, column):
        x = self.x0 + round((column - 1) * self.cw)
        y = self.y0 + round((row - 1) * self.ch)
        return x, y, x + round(self.cw), y + round(self.ch)

    def pixel_size(self):
        return round(COLUMNS * self.cw), round(ROWS * self.ch)


class Cell:
    """A cell as the picture shows it: the background (its most common colour),
    whether it holds ink, and the ink colour (the one farthest from the background)."""
    __slots__ = ("bg", "ink", "fg", "colours")

    def __init__(self, counts):
        self.colours = counts
        bg, _ = counts.most_common(1)[0]
        self.bg = Shot.colour(bg)
        far = max(counts, key=lambda v: distance(Shot.colour(v), self.bg))
        self.fg = Shot.colour(far)
        self.ink = distance(self.fg, self.bg) > 90

    def key(self):
        return self.bg, self.ink, self.fg if self.ink else None


def read_cells(shot, grid, rows=ROWS, columns=COLUMNS):
    cells = [[None] * (columns + 1) for _ in range(rows + 1)]
    for r in range(1, rows + 1):
        for c in range(1, columns + 1):
            x0, y0, x1, y1 = grid.rect(r, c)
            # One pixel in from each side: glyphs may reach into their neighbours.
            inset = 2 if grid.cw >= 8 else 1
            x0, x1 = min(x0 + inset, x1 - 1), max(x1 - inset, x0 + 1)
            y0, y1 = min(y0 + 1, y1 - 1), max(y1 - 1, y0 + 1)
            cells[r][c] = Cell(shot.counts(max(0, x0), max(0, y0), min(shot.width, x1), min(shot.height, y1)))
    return cells


class Palette:
    """Names the colour of a pixel. From a palette the terminal maps colours to:
    the nearest of its 16 colours, or "default" when the terminal's default
    background or foreground is nearer. In exact mode (24-bit colour): the colour
    index only within tolerance of its value, else the value itself."""

    def __init__(self, values, exact=False):
        self.values = [rgb(v) for v in values]
        self.exact = exact
        self.defaults = [rgb(DEFAULT_BG), rgb(DEFAULT_FG)]

    def name(self, colour, tolerance=0):
        best = min(range(16), key=lambda i: distance(colour, self.values[i]))
        if self.exact:
            return best if distance(colour, self.values[best]) <= tolerance else "#%02x%02x%02x" % colour
        if min(distance(colour, d) for d in self.defaults) < distance(colour, self.values[best]):
            return "default"
        return best

    def has(self, cell, index, tolerance=0):
        """Some pixel of the cell is colour index."""
        return any(self.name(Shot.colour(v), tolerance) == index for v in cell.colours)

    def blended(self, cell, index, low=0.3, high=1.05, residual=30):
        """The ink is colour index partly covering the background, as antialiased
        thin glyphs (a backtick, a full stop) are drawn."""
        a = along(cell.fg, cell.bg, self.values[index], residual)
        return a is not None and low <= a <= high

    def shade(self, cell, fg, bg):
        """A shade character: its pixels are the two colours and blends of them
        (a pattern, antialiased or not, or one translucent colour), some of them
        mostly the ink."""
        places = [along(Shot.colour(v), self.values[bg], self.values[fg], 30) for v in cell.colours]
        return all(a is not None and -0.05 <= a <= 1.05 for a in places) and max(places) >= 0.5


def along(colour, start, end, residual):
    """Where colour lies on the way from start to end (0 to 1), or None when it
    is farther than residual from that line."""
    span = [e - s for e, s in zip(end, start)]
    norm = sum(v * v for v in span)
    if norm == 0:
        return None
    a = sum((c - s) * v for c, s, v in zip(colour, start, span)) / norm
    fit = [s + a * v for s, v in zip(start, span)]
    return a if distance(fit, colour) <= residual else None


# Antialiased glyphs whose strokes may nowhere cover a whole pixel.
THIN = "`'.,:"
# Glyph pixels in 24-bit colour: antialiasing takes a few steps off full coverage.
INK_TOLERANCE = 15


def compare(cells, expected, palette, rows=range(1, ROWS + 1)):
    """The cells that differ from the expected screen, as short descriptions."""
    problems = []
    tol = INK_TOLERANCE if palette.exact else 0
    for r in rows:
        for c in range(1, COLUMNS + 1):
            ch, fg, bg = expected[r][c]
            cell = cells[r][c]
            ink = ch != " "
            if ch in SHADES:
                # A shade is a pattern of both colours: both must be there.
                if not palette.shade(cell, fg, bg):
                    problems.append("%d,%d %r: colours %s/%s, expected %s on %s"
                                    % (r, c, ch, palette.name(cell.fg, tol), palette.name(cell.bg), fg, bg))
                continue
            got_bg = palette.name(cell.bg)
            if cell.ink != ink:
                problems.append("%d,%d %r: %s" % (r, c, ch, "ink where a blank belongs" if cell.ink else "no ink"))
            elif got_bg != bg:
                problems.append("%d,%d %r: background %s, expected %s" % (r, c, ch, got_bg, bg))
            elif ink and fg is not None and palette.name(cell.fg, tol) != fg and not (
                    ch in THIN and palette.blended(cell, fg)) and not (
                    palette.exact and palette.blended(cell, fg, 0.8, 1.02, 12)):
                problems.append("%d,%d %r: colour %s, expected %s" % (r, c, ch, palette.name(cell.fg, tol), fg))
    return problems


def ink_matches(cells, row, column, text):
    return all(cells[row][column + i].ink == (ch != " ") for i, ch in enumerate(text))


def summary(problems, limit=6):
    if not problems:
        return "ok"
    return "%d cells wrong: %s" % (len(problems), "; ".join(problems[:limit]))


# The X display and the terminal ------------------------------------------------

class Display:
    """An Xvfb server of its own (the display number chosen by Xvfb), large
    enough for the widest terminal grown to 120 x 40 cells."""

    def __init__(self, width=1600, height=1000):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset", "+extension", "GLX"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            part = os.read(read, 16)
            if not part:
                break
            number += part
        os.close(read)
        if not number.strip():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def env(self):
        return {"DISPLAY": self.name}

    def run(self, *args, check=True):
        result = subprocess.run(list(args), capture_output=True, text=True,
                                env=dict(os.environ, DISPLAY=self.name), timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("%s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def shot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True,
                              env=dict(os.environ, DISPLAY=self.name), timeout=30).stdout
        return Shot(data)

    def windows(self):
        out = self.run("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "", check=False)
        return [w for w in out.split()]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


WRAPPER = r"""#!/bin/sh
# Calibration marks: a red cell at the top left, a green one at the bottom right.
S=$1
mark() { printf '\033[0m\033[2J\033[H\033[41m \033[25;80H\033[42m \033[0m\033[13;40H\033[?25l'; }
%(setup)s
mark
read go
printf '\033[?25h\033[H\033[2J'
unset COLORTERM
cd "$S/one"
stty -a > "$S/stty.before"
"$MENU"
echo $? > "$S/status.one.new"; stty -a > "$S/stty.after"; mv "$S/status.one.new" "$S/status.one"
read next
cd "$S/two"
COLORTERM=truecolor "$MENU"
echo $? > "$S/status.two"
cd "$S/three"
"$MENU"
echo $? > "$S/status.three"
read end
"""

# The third run's menu, in its own directory: a command that notes the size it
# is told, and a pager on a file of 100 numbered lines.
NUMBERS = "".join("%d\n" % n for n in range(1, 101))
WHOLE_TERMINAL_MENU = [("Size", "stty size > size.txt"), ("Pager", "less -+F -+X numbers.txt")]


class Session:
    """One terminal (an entry of the table in test_terminals.py) running the
    wrapper on a display of its own; state files in a temporary directory."""

    def __init__(self, terminal, menu, setting=True):
        self.terminal = terminal
        self.setting = setting
        self.state = tempfile.mkdtemp(prefix="zelmenu-x-%s-" % terminal["name"])
        for sub in ("one", "two", "three", "config"):
            os.mkdir(os.path.join(self.state, sub))
        three = os.path.join(self.state, "three")
        with open(os.path.join(three, "numbers.txt"), "w") as f:
            f.write(NUMBERS)
        with open(os.path.join(three, "MENU.ZEL"), "wb") as f:
            f.write(ms_menu_bytes([(name, command, "C:" + three.replace("/", "\\"))
                                   for name, command in WHOLE_TERMINAL_MENU]))
        self.config = os.path.join(self.state, "config")
        self.menu = menu
        self.display = None
        self.process = None
        self.grid = None

    def path(self, *names):
        return os.path.join(self.state, *names)

    def start(self):
        self.display = Display()
        wrapper = self.path("wrapper.sh")
        with open(wrapper, "w") as f:
            f.write(WRAPPER % {"setup": self.terminal.get("setup", "")})
        inner = ["sh", wrapper, self.state]
        argv, env = self.terminal["start"](self, inner, setting=self.setting)
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("COLORTERM", "COMSPEC", "TMUX", "STY", "TERM_PROGRAM", "VTE_VERSION")}
        environment.update({"DISPLAY": self.display.name, "MENU": self.menu,
                            "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "HOME": self.config,
                            "XDG_CONFIG_HOME": os.path.join(self.config, ".config"),
                            "XDG_RUNTIME_DIR": self.config, "NO_AT_BRIDGE": "1",
                            MARK: self.state})
        environment.update(env)
        self.process = subprocess.Popen(argv, env=environment, cwd=self.state, start_new_session=True,
                                        stdout=open(self.path("terminal.log"), "w"), stderr=subprocess.STDOUT)
        return self.calibrate()

    def calibrate(self, timeout=30):
        """Waits for the marks; the cell grid from them. False when they never came."""
        red, green = rgb(PALETTE[4]), rgb(PALETTE[2])
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            time.sleep(0.3)
            shot = self.display.shot()
            first, last = shot.box(red), shot.box(green)
            if first and last:
                grid = Grid(first, last)
                if grid.plausible():
                    self.grid = grid
                    self.focus()
                    return True
        return False

    def focus(self):
        x, y, _, _ = self.grid.rect(13, 40)
        self.display.run("xdotool", "mousemove", str(x), str(y))
        windows = self.display.windows()
        if windows:
            self.display.run("xdotool", "windowfocus", windows[-1], check=False)

    def keys(self, *names):
        """Key presses as XTEST events to the focused window (xdotool key names)."""
        self.display.run("xdotool", "key", "--delay", "40", *names)

    def type(self, text):
        self.display.run("xdotool", "type", "--delay", "40", text)

    def click(self, row, column, button=1, repeat=1):
        """Real button presses (XTEST) at the centre of cell (row, column), as
        measured; button 4 and 5 are the wheel's notches up and down."""
        x = self.grid.x0 + round((column - 0.5) * self.grid.cw)
        y = self.grid.y0 + round((row - 0.5) * self.grid.ch)
        self.display.run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", str(repeat),
                         "--delay", "80", str(button))

    def cells(self, rows=ROWS, columns=COLUMNS):
        return read_cells(self.display.shot(), self.grid, rows, columns)

    def wait(self, predicate, timeout=10, rows=ROWS, columns=COLUMNS):
        """Screenshots until predicate(cells) is true; (True, cells) or (False, last cells)."""
        last = []

        def holds():
            last[:] = [self.cells(rows, columns)]
            return predicate(last[0])

        return bool(poll(holds, timeout, 0.15)), last[0]

    def wait_file(self, name, timeout=10):
        if not poll(lambda: os.path.exists(self.path(name)), timeout, 0.05):
            return None
        with open(self.path(name)) as f:
            return f.read()

    def toplevel(self):
        windows = self.display.windows()
        return windows[-1] if windows else None

    def window_size(self, window):
        out = self.display.run("xdotool", "getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def resize(self, window, width, height):
        self.display.run("xdotool", "windowsize", window, str(width), str(height))

    def close(self):
        # tmux and screen servers, and terminals that fork, leave the process
        # group: everything that carries this session's mark goes.
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for sig in (signal.SIGTERM, signal.SIGKILL):
            pids = marked(self.state)
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + 3
            while pids and time.monotonic() < deadline:
                time.sleep(0.05)
                pids = marked(self.state)
        if self.process:
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                pass
        if self.display:
            self.display.close()
        shutil.rmtree(self.state, True)


MARK = "ZELMENU_X_SESSION"


def marked(state):
    """The processes started for the session whose state directory is state."""
    want = ("%s=%s" % (MARK, state)).encode() + b"\0"
    pids = []
    for name in os.listdir("/proc"):
        if name.isdigit() and int(name) != os.getpid():
            try:
                with open("/proc/%s/environ" % name, "rb") as f:
                    if want in f.read():
                        pids.append(int(name))
            except OSError:
                pass
    return pids


def quote(argv):
    return " ".join(shlex.quote(a) for a in argv)
