"""The real menu binary in a real terminal: a tmux server of its own per test,
an 80 x 25 window, and the screen read back cell by cell with its colours.

Pane is the server with its one pane: each has its own -L socket, so tests run
in parallel without meeting, and kill() takes the server down together with the
socket file tmux 3.3 leaves in /tmp/tmux-<uid>. MenuTerminal runs a command in
a Pane under a shell that records the terminal's settings and the exit status;
MenuTest is the unittest frame around it: every tests/e2e/test_*.py is a
unittest module, and those that drive the menu take MenuTest and end in main().

The screen comes from `capture-pane -e -p -N`, whose only escape sequences are
colour changes; they are read here directly (PC colour numbers back from the
SGR numbers) rather than through a terminal emulator, so that bright and
blinking cells are told apart exactly.

Not a test script itself: the test runner only picks up tests/<group>/test_*.py.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

TMUX = shutil.which("tmux") or "/usr/bin/tmux"
ROWS, COLUMNS = 25, 80


def poll(probe, timeout=10.0, step=0.05):
    """probe()'s first true value, or its last value once the timeout has passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


def wait_stable(capture, predicate, timeout=10.0, step=0.05, same=None, given_up=None):
    """The first capture() for which `predicate` holds and which is the same as
    the capture before it: the program has finished drawing. None after the
    timeout, or once given_up() says that nothing will change any more."""
    same = same or (lambda a, b: a == b)
    deadline = time.monotonic() + timeout
    last = None
    while True:
        now = capture()
        if not predicate(now):
            last = None
        elif last is not None and same(last, now):
            return now
        else:
            last = now
        if time.monotonic() > deadline or (given_up and given_up()):
            return None
        time.sleep(step)


def command_lines(parent, deep=False):
    """The command line of each process under `parent`: its children, or with
    `deep` every process below it."""
    parents, lines = {}, {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    lines[int(entry)] = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                continue
    found, above = [], {parent}
    while above:
        below = {pid for pid, ppid in parents.items() if ppid in above and pid in lines}
        found += [lines[pid] for pid in sorted(below)]
        above = below if deep else set()
    return found


class Pane:
    """`command` (a shell command line, or a list of words) in a new detached
    session, started in `cwd` with `env` (a value of None unsets the name).
    `options` are lines for the server's configuration besides status off and
    escape-time 0; `client_env` is added to the environment of each tmux call
    (the server takes its own from the first)."""

    def __init__(self, command, *, cwd=None, env=None, options=(), name="menu",
                 columns=COLUMNS, rows=ROWS, client_env=None):
        self.socket = f"{name}-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        self.rows = rows
        self.client_env = dict(os.environ, **client_env) if client_env else None
        with tempfile.NamedTemporaryFile("w", prefix=f"{name}-", suffix=".conf", delete=False) as f:
            f.write("".join(f"set -g {option}\n" for option in ("status off", "escape-time 0", *options)))
        self.config = f.name
        if not isinstance(command, str):
            command = " ".join(shlex.quote(word) for word in command)
        if env:
            words = (["env"] + ["-u" + k for k, v in env.items() if v is None]
                     + [f"{k}={v}" for k, v in env.items() if v is not None])
            command = " ".join(shlex.quote(word) for word in words) + " " + command
        try:
            self.tmux("-f", self.config, "new-session", "-d", "-x", str(columns), "-y", str(rows),
                      "-s", "t", *(["-c", cwd] if cwd else []), command)
        except BaseException:
            self.kill()
            raise

    def tmux(self, *args, check=True):
        result = subprocess.run([TMUX, "-L", self.socket, *args], capture_output=True, text=True,
                                env=self.client_env)
        if check and result.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def display(self, fmt):
        """A pane format such as "#{cursor_flag} #{cursor_y}", expanded."""
        return self.tmux("display-message", "-p", "-t", "t", fmt).rstrip("\n")

    def cursor(self):
        """(row, column, shown), 1-based."""
        x, y, flag = self.display("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(y) + 1, int(x) + 1, flag == "1"

    def text(self, escapes=False, trailing=False):
        """The pane as capture-pane gives it; with escapes, each cell's SGR
        sequences (-e); with trailing, the blanks at the ends of rows (-N)."""
        flags = (["-e"] if escapes else []) + (["-N"] if trailing else [])
        return self.tmux("capture-pane", "-p", *flags, "-t", "t")

    def lines(self, escapes=False):
        """The pane's rows without their trailing blanks, always `rows` of them."""
        lines = self.text(escapes).split("\n")[:self.rows]
        return [line.rstrip() for line in lines] + [""] * (self.rows - len(lines))

    def send(self, *keys):
        """tmux key names (Down, C-Enter, M-G ...), all in one send-keys."""
        self.tmux("send-keys", "-t", "t", *keys)

    def type(self, text):
        """Text as typed, nothing read as a key name."""
        self.tmux("send-keys", "-t", "t", "-l", text)

    def send_bytes(self, data):
        """Bytes exactly as given, as if the terminal had sent them."""
        self.tmux("send-keys", "-t", "t", "-H", *(f"{b:02x}" for b in data))

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))

    def kill(self):
        if self.config is None:
            return
        self.tmux("kill-server", check=False)
        # tmux 3.3 leaves its socket file behind.
        directory = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), f"tmux-{os.getuid()}")
        for path in (os.path.join(directory, self.socket), self.config):
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
        self.config = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()


# PC colour n is ANSI colour n with bits 0 and 2 swapped (the bright bit kept); the
# swap is its own inverse.
def swap(n):
    return (n & 2) | (n & 1) << 2 | (n & 4) >> 2 | (n & 8)

# Colour masks in the tests use the menu's own code characters: "1".."9", "0" (10),
# "!" (11), "@" (12), "#" (13), "$" (14), "%" (15), and "k" for black (0).
CODE_COLOURS = {c: i + 1 for i, c in enumerate("1234567890!@#$%")}
CODE_COLOURS["k"] = 0
COLOUR_CODES = {v: k for k, v in CODE_COLOURS.items()}

VGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]


class Cell:
    __slots__ = ("char", "fg", "bg", "blink")

    def __init__(self, char=" ", fg="default", bg="default", blink=False):
        self.char, self.fg, self.bg, self.blink = char, fg, bg, blink

    def __repr__(self):
        return "%r %s/%s%s" % (self.char, self.fg, self.bg, " blink" if self.blink else "")


class Screen:
    """One capture: cells[row][column], both 1-based, `rows` rows of 80 columns."""

    def __init__(self, capture, rows=ROWS):
        self.raw = capture
        self.rows = rows
        self.cells = [[Cell() for _ in range(COLUMNS + 1)] for _ in range(rows + 1)]
        state = {"fg": "default", "bg": "default", "blink": False}
        lines = capture.split("\n")
        for row, line in enumerate(lines[:rows], start=1):
            column = 1
            for piece in re.split(r"(\x1b\[[0-9;:]*m)", line):
                if piece.startswith("\x1b["):
                    apply_sgr(state, piece[2:-1])
                    continue
                for ch in piece:
                    if column <= COLUMNS:
                        self.cells[row][column] = Cell(ch, state["fg"], state["bg"], state["blink"])
                    column += 1

    def cell(self, row, column):
        return self.cells[row][column]

    def text(self, row, first=1, last=COLUMNS):
        return "".join(self.cells[row][c].char for c in range(first, last + 1))

    def lines(self):
        """Every row's text without its trailing blanks; lines()[0] is row 1."""
        return [self.text(r).rstrip() for r in range(1, self.rows + 1)]

    def dump(self, first_row=1, last_row=None):
        lines = []
        for r in range(first_row, (last_row or self.rows) + 1):
            chars = self.text(r)
            fgs = "".join(COLOUR_CODES.get(self.cells[r][c].fg, "?") if self.cells[r][c].char != " " else " "
                          for c in range(1, COLUMNS + 1))
            bgs = "".join(str(self.cells[r][c].bg) if isinstance(self.cells[r][c].bg, int) else "d"
                          for c in range(1, COLUMNS + 1))
            lines.append("%2d |%s|\n   |%s| fg\n   |%s| bg" % (r, chars, fgs, bgs))
        return "\n".join(lines)


def apply_sgr(state, params):
    numbers = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(numbers):
        n = numbers[i]
        if n == 0:
            state.update(fg="default", bg="default", blink=False)
        elif n == 5:
            state["blink"] = True
        elif n == 25:
            state["blink"] = False
        elif 30 <= n <= 37:
            state["fg"] = swap(n - 30)
        elif 90 <= n <= 97:
            state["fg"] = swap(n - 90) + 8
        elif n == 39:
            state["fg"] = "default"
        elif 40 <= n <= 47:
            state["bg"] = swap(n - 40)
        elif 100 <= n <= 107:
            state["bg"] = "bright%d" % swap(n - 100)
        elif n == 49:
            state["bg"] = "default"
        elif n in (38, 48):
            key = "fg" if n == 38 else "bg"
            if i + 1 < len(numbers) and numbers[i + 1] == 5:
                v = numbers[i + 2]
                state[key] = (swap(v & 7) + (v & 8)) if v < 16 and key == "fg" else (swap(v) if v < 8 else "c%d" % v)
                i += 2
            elif i + 1 < len(numbers) and numbers[i + 1] == 2:
                state[key] = "%02x%02x%02x" % tuple(numbers[i + 2:i + 5])
                i += 4
        i += 1


def ordinary_modes(rows=ROWS):
    """The modes a shell expects of its terminal, by tmux's names: the cursor
    shown, the whole screen scrolling, no origin or insert mode, autowrap on,
    the main screen, no mouse reports, cursor keys and keypad in their
    ordinary forms."""
    return {
        "cursor_flag": "1", "scroll_region_upper": "0", "scroll_region_lower": str(rows - 1),
        "origin_flag": "0", "insert_flag": "0", "wrap_flag": "1", "alternate_on": "0",
        "mouse_any_flag": "0", "mouse_standard_flag": "0", "mouse_button_flag": "0", "mouse_all_flag": "0",
        "mouse_utf8_flag": "0", "mouse_sgr_flag": "0", "keypad_cursor_flag": "0", "keypad_flag": "0",
    }


class MenuTerminal:
    """A tmux server running one command in an 80 x 25 window; the pane stays
    after the command ends so that its last screen and exit status can be read."""

    def __init__(self, command, cwd, env=None, columns=COLUMNS, rows=ROWS, extended_keys=False,
                 afterwards="exec sleep 3600"):
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        environment.update(env or {})
        # The command runs under a shell that records the terminal's settings before
        # and after it and its exit status, and then keeps the pane (and the screen
        # the command left) as it is. Ctrl+C and Ctrl+\ reach the whole foreground
        # group, this shell too, which must outlive them; a trap with a command
        # leaves the command's own dispositions at the default.
        self.state = tempfile.mkdtemp(prefix="zelmenu-e2e-state-")
        wrapper = ('trap : INT QUIT; stty -g > "$0/stty.before"; "$@"; echo $? > "$0/status.new"; '
                   'stty -g > "$0/stty.after"; mv "$0/status.new" "$0/status"; ' + afterwards)
        if isinstance(command, str):
            command = ["sh", "-c", command]
        try:
            self.pane = Pane(["sh", "-c", wrapper, self.state] + list(command), cwd=cwd, env=environment,
                             options=["history-limit 0", "default-terminal tmux-256color",
                                      "set-clipboard on", "allow-rename off"]
                             + (["extended-keys on"] if extended_keys else []),
                             name="zelmenu-e2e", columns=columns, rows=rows,
                             client_env={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        except BaseException:
            shutil.rmtree(self.state, True)
            raise
        self.title_at_start = self.display("#{pane_title}")

    def tmux(self, *args, check=True):
        return self.pane.tmux(*args, check=check)

    def display(self, fmt):
        return self.pane.display(fmt)

    def capture(self):
        return Screen(self.pane.text(escapes=True, trailing=True), self.pane.rows)

    def modes(self, names=None):
        """The pane's modes by their tmux format names (those of ordinary_modes by default)."""
        names = sorted(names or ordinary_modes())
        return dict(zip(names, self.display(" ".join("#{%s}" % name for name in names)).split()))

    def keys(self, *names):
        """tmux key names (Down, PgDn, C-j, Escape ...), one press each."""
        for name in names:
            self.pane.send(name)

    def literal(self, text):
        self.pane.type(text)

    def raw(self, data):
        """Bytes exactly as given, as if the terminal had sent them."""
        if isinstance(data, str):
            data = data.encode("latin-1")
        self.pane.send_bytes(data)

    def resize(self, columns, rows):
        self.pane.resize(columns, rows)

    def pane_pid(self):
        return int(self.display("#{pane_pid}"))

    def exit_status(self, timeout=10):
        """The command's exit status, once it has ended."""
        path = os.path.join(self.state, "status")
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end within %s s; the screen:\n%s"
                                     % (timeout, self.capture().dump()))
            time.sleep(0.02)
        with open(path) as f:
            return int(f.read())

    def stty(self):
        """The terminal's settings (stty -g) before the command started and after it ended."""
        self.exit_status()
        with open(os.path.join(self.state, "stty.before")) as f, open(os.path.join(self.state, "stty.after")) as g:
            return f.read().strip(), g.read().strip()

    def command_pid(self, timeout=5, parent=None):
        """The pid of the command under the pane's recording shell (or under parent)."""
        shell = parent or self.pane_pid()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for pid in os.listdir("/proc"):
                if pid.isdigit():
                    try:
                        with open("/proc/%s/stat" % pid) as f:
                            fields = f.read().rsplit(")", 1)[1].split()
                    except OSError:
                        continue
                    if int(fields[1]) == shell:
                        return int(pid)
            time.sleep(0.02)
        raise AssertionError("no command runs under the pane's shell")

    def cursor(self):
        """The terminal's cursor: (row, column, visible), 1-based."""
        return self.pane.cursor()

    def wait_for(self, predicate, timeout=10, what="the expected screen", fail=True):
        """Polls the screen until predicate(screen) holds and the screen has stayed
        the same for a moment (the program has finished drawing). After the
        timeout a failure, or None when not `fail`."""
        screen = wait_stable(self.capture, predicate, timeout, same=lambda a, b: a.raw == b.raw)
        if screen is None and fail:
            raise AssertionError("timed out waiting for %s; the screen:\n%s" % (what, self.capture().dump()))
        return screen

    def close(self):
        if self.state is None:
            return
        self.pane.kill()
        shutil.rmtree(self.state, True)
        self.state = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def menu_bytes(entries):
    """MENU.ZEL from (name, command, directory) triples of str or bytes: each
    field cut or padded to 80, the 50 entries' rest blank."""
    data = b""
    for name, command, folder in entries:
        for value in (name, command, folder):
            value = value.encode("latin-1") if isinstance(value, str) else value
            data += value[:80].ljust(80, b" ")
    return data.ljust(50 * 240, b" ")


class MenuTest(unittest.TestCase):
    """Each test gets an empty temporary directory to start the menu in."""

    menu = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zelmenu-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def start(self, command=None, env=None, **options):
        """The menu in self.dir (or another command line), COMSPEC unset so the
        built-in interpreter runs everything."""
        environment = {"COMSPEC": None}
        environment.update(env or {})
        term = MenuTerminal(command or [self.menu], self.dir, environment, **options)
        self.addCleanup(term.close)
        return term

    def write_menu(self, entries, directory=None):
        with open(os.path.join(directory or self.dir, "MENU.ZEL"), "wb") as f:
            f.write(menu_bytes(entries))

    def dos_path(self, path):
        return "C:" + os.path.realpath(path).replace("/", "\\")

    # Checks ---------------------------------------------------------------

    def assertCells(self, screen, row, column, text, fg, bg=0, blink=False):
        """text at row/column; fg is one colour code for all, or a mask of code
        characters as long as text. Blanks are checked for their background only
        (their foreground does not show)."""
        if len(fg) == 1:
            fg = fg * len(text)
        self.assertEqual(len(fg), len(text), "mask and text differ in length")
        problems = []
        for i, ch in enumerate(text):
            cell = screen.cell(row, column + i)
            want_fg = CODE_COLOURS.get(fg[i])
            if cell.char != ch:
                problems.append("column %d: %r, expected %r" % (column + i, cell.char, ch))
            elif ch != " " and fg[i] != "." and cell.fg != want_fg:
                problems.append("column %d %r: colour %s, expected %s" % (column + i, ch, cell.fg, want_fg))
            # tmux does not report the colours of cells that were only cleared and
            # have nothing written after them on their row: such blanks may read as
            # the default background.
            elif bg is not None and cell.bg != bg and not (ch == " " and bg == 0 and cell.bg == "default"):
                problems.append("column %d %r: background %s, expected %s" % (column + i, ch, cell.bg, bg))
            elif ch != " " and cell.blink != blink:
                problems.append("column %d %r: blink %s" % (column + i, ch, cell.blink))
        if problems:
            self.fail("row %d from column %d:\n  %s\nthe screen:\n%s" % (
                row, column, "\n  ".join(problems[:8]), screen.dump(max(1, row - 1), min(ROWS, row + 1))))

    def assertBlank(self, screen, row, first=1, last=COLUMNS):
        self.assertCells(screen, row, first, " " * (last - first + 1), ".", bg=0)


def segments(*pieces):
    """(text, mask) from (text, colour code or a mask of its own) pieces: a
    hand-written coloured line."""
    return "".join(t for t, _ in pieces), "".join(c * len(t) if len(c) == 1 else c for t, c in pieces)


def menu_ready(screen):
    """The legend's last character and a bar on the list: the menu waits for keys."""
    return screen.text(25, 71, 71) == "%" and bar_row(screen) is not None


def bar_row(screen):
    rows = [r for r in range(3, 20) if screen.cell(r, 60).bg == 1]
    return rows[0] if len(rows) == 1 else None


def thumb_row(screen):
    rows = [r for r in range(3, 20) if screen.cell(r, 78).char == "\u2593"]
    return rows[0] if len(rows) == 1 else None


def main():
    if len(sys.argv) < 2:
        print("usage: %s MENU_BINARY" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    MenuTest.menu = os.path.abspath(sys.argv.pop(1))
    if not os.access(MenuTest.menu, os.X_OK):
        print("%s: not an executable" % MenuTest.menu, file=sys.stderr)
        sys.exit(1)
    if not os.path.exists(TMUX):
        print("tmux is missing", file=sys.stderr)
        sys.exit(1)
    unittest.main(verbosity=2)
