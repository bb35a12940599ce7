"""After a command the menu asks the terminal where its cursor is only when
what it draws next starts there, and resets the modes the command may have
left once. Run on a raw pseudo-terminal that answers the cursor requests
itself (tmux would answer them unseen), the requests counted."""
import fcntl
import os
import pty
import select
import struct
import subprocess
import sys
import termios
import time

from tmux_screen import MenuTest, main

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import whole_program  # noqa: E402  (its small terminal model replays what was sent)

QUIET = 0.4
LIMIT = 10.0
REQUEST = b"\x1b[6n"
# The first mode of the reset after a command: the main screen again.
RESET_START = b"\x1b[?1049l"
MARK = b"COMMAND-RAN"


class RawTerminal:
    """The menu on a pseudo-terminal of 80 x 25 whose cursor requests are
    answered with `answer`, counted."""

    def __init__(self, menu, directory, answer=(5, 1)):
        self.fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {k: v for k, v in os.environ.items() if k not in ("COMSPEC", "TMUX", "STY", "ZELMENU_OPTIONS")}
        env.update(TERM="xterm-256color", LANG="C.UTF-8", HOME=directory)
        self.process = subprocess.Popen(["setsid", "-c", menu], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=directory, env=env)
        os.close(slave)
        self.answer = b"\x1b[%d;%dR" % answer
        self.requests = 0

    def read(self):
        """Everything until QUIET seconds without a byte."""
        got = b""
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline and select.select([self.fd], [], [], QUIET)[0]:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                break
            if not data:
                break
            got += data
            for _ in range(data.count(REQUEST)):
                self.requests += 1
                os.write(self.fd, self.answer)
        return got

    def type(self, data):
        os.write(self.fd, data)

    def close(self):
        self.process.kill()
        self.process.wait(timeout=10)
        os.close(self.fd)


class RoundTrips(MenuTest):
    def run_entry(self, picture):
        with open(os.path.join(self.dir, "ZELMENU1.ANS"), "wb") as f:
            f.write(picture)
        self.write_menu([("Mark", "printf " + MARK.decode(), self.dos_path(self.dir))])
        term = RawTerminal(self.menu, self.dir)
        self.addCleanup(term.close)
        term.read()
        requests = term.requests
        term.type(b"\r")
        sent = term.read()
        self.assertIn(MARK, sent)
        return sent, term.requests - requests

    def test_a_list_drawn_afresh_after_a_command_asks_nothing_and_resets_once(self):
        for picture in [b"", b"\x1b[0m\x1b[2J\x1b[1;1H\x1b[44mPicture\x1a"]:
            with self.subTest(picture=picture):
                sent, requests = self.run_entry(picture)
                before, after = sent.split(MARK, 1)
                self.assertEqual(requests, 0, "no round trip")
                self.assertNotIn(RESET_START, before, "the command gets the terminal as last reset")
                self.assertEqual(after.count(RESET_START), 1, "one reset after the command")
                self.assertLess(after.find(RESET_START), after.find(b"1. Mark"))

    def test_a_picture_drawn_where_the_command_left_the_cursor_reads_it_once(self):
        sent, requests = self.run_entry(b"Picture at the cursor\x1a")
        self.assertEqual(requests, 1)
        after = sent.split(MARK, 1)[1]
        self.assertLess(after.find(REQUEST), after.find(RESET_START), "asked before the reset moves it")
        shown = whole_program.Terminal()
        shown.feed(after)
        self.assertEqual("".join(cell[0] for cell in shown.cells[4][:21]), "Picture at the cursor",
                         "drawn on row 5, where the terminal said the cursor was")


if __name__ == "__main__":
    main()
