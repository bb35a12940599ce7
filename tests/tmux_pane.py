"""A tmux server of its own with one 80 x 25 pane, for the tests that run the
real binary in a real terminal; and the failure list those scripts report.

Each Pane has its own -L socket, so tests run in parallel without meeting, and
kill() takes the server down together with the socket file tmux 3.3 leaves in
/tmp/tmux-<uid>. Not a test script itself: the test runner only picks up
tests/<group>/test_*.py (every folder of tests/ but support/).
"""

import os
import shlex
import shutil
import subprocess
import tempfile
import time
import uuid

TMUX = shutil.which("tmux") or "/usr/bin/tmux"
ROWS, COLUMNS = 25, 80

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def show(lines):
    return "\n".join(f"  {i + 1:2}|{line}" for i, line in enumerate(lines or []))


def poll(probe, timeout=10.0, step=0.05):
    """probe()'s first true value, or its last value once the timeout has passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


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

    def type_line(self, text):
        self.type(text)
        self.send("Enter")

    def send_bytes(self, data):
        """Bytes exactly as given, as if the terminal had sent them."""
        self.tmux("send-keys", "-t", "t", "-H", *(f"{b:02x}" for b in data))

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))

    def wait_for(self, predicate, timeout=10.0, step=0.05):
        """The pane's lines once `predicate` holds for them, or None after the timeout."""
        return poll(lambda: (lambda lines: lines if predicate(lines) else None)(self.lines()), timeout, step)

    def wait_stable(self, predicate, timeout=10.0, step=0.05, settle=0.0, capture=None, same=None):
        """The first capture (self.lines, or `capture`) for which `predicate`
        holds and which is the same as the capture before it and has stayed so
        for `settle` seconds: the program has finished drawing. None after the
        timeout."""
        capture = capture or self.lines
        same = same or (lambda a, b: a == b)
        deadline = time.monotonic() + timeout
        last, since = None, None
        while True:
            now = capture()
            at = time.monotonic()
            if not predicate(now):
                last = None
            elif last is None or not same(last, now):
                last, since = now, at
            elif at - since >= settle:
                return now
            if at > deadline:
                return None
            time.sleep(step)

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
