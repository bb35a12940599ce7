#!/usr/bin/python3
"""The whole-program benchmark's own parts: the terminal model that counts the
cells a key changed and the cells written, fed in pieces cut anywhere; the
fewest bytes of a change, which must give the screen and be no longer than
what a careful renderer sends; the links, the floor program, the stand-in for
a serial line and the memory of a program that ends at once; and the
pseudo-terminal driver (bytes counted, cursor position requests answered).
Figures of time are not looked at, beyond the least that a simulated delay
makes them: they belong to the benchmark.

Usage: test_measurer.py MENU_BINARY
"""
import os
import random
import re
import sys
import tempfile
import termios
import unittest

sys.path.insert(0, os.path.join(os.environ["MENU_SOURCE_DIR"], "bench"))
import fewest_bytes as fb  # noqa: E402
import whole_program as wp  # noqa: E402

BUILD = os.environ["MENU_BUILD_DIR"]


def cell(terminal, row, column):
    return terminal.cells[row - 1][column - 1]


class TerminalModel(unittest.TestCase):
    def test_sequences(self):
        # bytes, (row, column) of the cursor after them, cells as (row, column, character)
        cases = [
            (b"ab", (1, 3), [(1, 1, "a"), (1, 2, "b")]),
            (b"\x1b[5;10Hx", (5, 11), [(5, 10, "x")]),
            (b"\x1b[5;10H\x1b[2Ax\x1b[3Dy", (3, 9), [(3, 10, "x"), (3, 8, "y")]),
            (b"\x1b[25;80Hz", (25, 80), [(25, 80, "z")]),
            (b"\x1b[3;1Habc\rX", (3, 2), [(3, 1, "X"), (3, 2, "b")]),
            (b"\x1b[4;78H\xe2\x96\x91\xe2\x96\x92\xe2\x96\x93!", (5, 2), [(4, 78, "\u2591"), (4, 80, "\u2593"), (5, 1, "!")]),
            (b"\x1b[7;1Habc\x1b[7;2H\x1b[K", (7, 2), [(7, 1, "a"), (7, 2, " "), (7, 3, " ")]),
            (b"\x1b[9;5H\x1b[5G\x1b[10dq", (10, 6), [(10, 5, "q")]),
        ]
        for data, cursor, cells in cases:
            with self.subTest(data=data):
                terminal = wp.Terminal()
                terminal.feed(data)
                self.assertEqual((terminal.row + 1, terminal.column + 1), cursor)
                for row, column, character in cells:
                    self.assertEqual(cell(terminal, row, column)[0], character, (row, column))

    def test_pieces_cut_anywhere_give_the_same_screen(self):
        data = b"\x1b[2J\x1b[3;51H\x1b[0;93;44m12. \xe2\x94\x80Name\x1b[0m\x1b[1;1H\xe2\x96\x91x\x1b[25;80H!"
        whole = wp.Terminal()
        whole.feed(data)
        for cut in range(1, len(data)):
            with self.subTest(cut=cut):
                pieces = wp.Terminal()
                pieces.feed(data[:cut])
                pieces.feed(data[cut:])
                self.assertEqual(pieces.cells, whole.cells)
                self.assertEqual((pieces.row, pieces.column), (whole.row, whole.column))

    def test_colours_tell_cells_apart(self):
        terminal = wp.Terminal()
        terminal.feed(b"\x1b[31;40mA\x1b[1;1H")
        before = terminal.snapshot()
        terminal.written = set()
        terminal.feed(b"\x1b[32mA")
        self.assertNotEqual(before[0][0], terminal.cells[0][0])
        self.assertEqual(terminal.written, {(0, 0)})
        terminal.feed(b"\x1b[1;1H")
        terminal.written = set()
        before = terminal.snapshot()
        terminal.feed(b"A")
        self.assertEqual(before, terminal.cells)  # written, not changed
        self.assertEqual(terminal.written, {(0, 0)})

    def test_cursor_position_requests_and_cursor_key_mode(self):
        terminal = wp.Terminal()
        terminal.feed(b"\x1b[12;34H\x1b[6n\x1b[?1h")
        self.assertEqual(terminal.answers, b"\x1b[12;34R")
        self.assertTrue(terminal.application_cursor)
        self.assertEqual(wp.key_bytes("Down", True), b"\x1bOB")
        self.assertEqual(wp.key_bytes("Down", False), b"\x1b[B")
        self.assertEqual(wp.key_bytes("PgDn", True), b"\x1b[6~")


def screen(text_at=(), background=None, modes=None):
    """A blank model with texts put on it: (row, column, text, (fg, bg, blink)), 1-based."""
    terminal = fb.blank_terminal(background, modes)
    for row, column, text, colours in text_at:
        for i, ch in enumerate(text):
            terminal.cells[row - 1][column - 1 + i] = (ch, *colours)
    return terminal


PLAIN = (None, None, False)


class FewestBytes(unittest.TestCase):
    def test_cases_worked_out_by_hand(self):
        cases = [
            # (what, before, after, bytes)
            ("a character where the cursor is", screen(), screen([(1, 1, "A", PLAIN)]), b"A"),
            ("the row below, same column: a line feed", screen(), screen([(2, 1, "X", PLAIN)]), b"\nX"),
            ("far away: one placement", screen(), screen([(6, 11, "Y", PLAIN)]), b"\x1b[6;11HY"),
            ("the rest of a row blanked: placed, then erased (shorter than a clear and the first row again)",
             screen([(1, 1, "k" * 20, PLAIN), (6, 11, "x" * 70, PLAIN)]), screen([(1, 1, "k" * 20, PLAIN)]),
             b"\x1b[6;11H\x1b[K"),
            ("the screen blanked: a clear", screen([(6, 11, "x" * 70, PLAIN)]), screen(), b"\x1b[2J"),
            ("a short gap written over rather than moved across",
             screen(), screen([(1, 1, "a b", PLAIN)]), b"a b"),
            ("only the background changes", screen(), screen([(1, 1, "B", (None, 41, False))]), b"\x1b[41mB"),
            ("modes: the mouse on, the cursor hidden", screen(), screen(modes={1000: True, 25: False}),
             b"\x1b[?1000h\x1b[?25l"),
            ("the last column wraps to the next row's first", screen(),
             screen([(1, 80, "p", PLAIN), (2, 1, "q", PLAIN)]), b"\x1b[80Gpq"),
        ]
        for what, before, after, expected in cases:
            with self.subTest(what):
                self.assertEqual(fb.fewest_bytes(before, after), expected)

    def test_a_reset_where_it_is_shorter(self):
        before = screen()
        before.attr = [31, 44, True]
        self.assertEqual(fb.fewest_bytes(before, screen([(1, 1, "B", PLAIN)])), b"\x1b[mB")

    def test_the_cursor_left_where_asked(self):
        data = fb.fewest_bytes(screen(), screen([(3, 3, "z", PLAIN)]), cursor=(0, 0))
        self.assertTrue(data.endswith(b"\x1b[H"), data)

    def test_random_changes_give_the_screen_and_beat_a_plain_renderer(self):
        # Each change of random rows of random colours, against a renderer that
        # places the cursor and sets both colours for each changed stretch.
        chooser = random.Random(19)
        colours = [(30 + f, 40 + b, False) for f in range(8) for b in range(8)]
        for trial in range(40):
            before, after = screen(), screen()
            for model in (before, after):
                for _ in range(chooser.randint(0, 30)):
                    row, column = chooser.randint(1, 25), chooser.randint(1, 70)
                    text = "".join(chooser.choice("ab \u2591") for _ in range(chooser.randint(1, 10)))
                    for i, ch in enumerate(text):
                        model.cells[row - 1][column - 1 + i] = (ch, *chooser.choice(colours))
            with self.subTest(trial=trial):
                data = fb.fewest_bytes(before, after)  # raises where it does not give the screen
                old, new = wp.canonical(before.cells), wp.canonical(after.cells)
                plain = 0
                for r in range(25):
                    changed = [c for c in range(80) if old[r][c] != new[r][c]]
                    for c in changed:
                        cell = after.cells[r][c]
                        plain += len("\x1b[%d;%dH\x1b[%d;%dm" % (r + 1, c + 1, cell[1] or 39, cell[2] or 49))
                        plain += len(cell[0].encode())
                self.assertLessEqual(len(data), plain)

    def test_bytes_that_miss_the_screen_are_an_error(self):
        with self.assertRaises(AssertionError):
            fb.check(screen(), screen([(1, 1, "A", PLAIN)]), b"B", None)


class Links(unittest.TestCase):
    def test_a_delay_each_way(self):
        link = wp.Link(delay=0.05)
        self.assertEqual(link.sending(b"ab", 1.0), [(1.05, b"ab")])
        self.assertEqual(link.arrival(3, 2.0), (2.05, 2.05))

    def test_a_speed_each_way_queues_what_is_sent(self):
        link = wp.Link(bytes_per_second=1000)
        self.assertEqual([round(t, 6) for t, _ in link.sending(b"abc", 0.0)], [0.001, 0.002, 0.003])
        self.assertEqual([round(t, 6) for t in link.arrival(10, 0.0)], [0.001, 0.010])
        # Written while the first ten are still on the line: they follow them.
        self.assertEqual([round(t, 6) for t in link.arrival(5, 0.005)], [0.011, 0.015])


def files(folder, *contents):
    paths = []
    for n, data in enumerate(contents):
        paths.append(os.path.join(folder, str(n)))
        with open(paths[-1], "wb") as f:
            f.write(data)
    return paths


class FloorProgram(unittest.TestCase):
    def test_writes_its_screen_and_each_answer(self):
        with tempfile.TemporaryDirectory() as folder:
            screen_file, first, second = files(folder, b"screen!", b"one", b"second")
            done = wp.measure([os.path.join(BUILD, "floor_terminal"), screen_file, first, second, "-"], folder,
                              wp.environment(), 0.3, [("Down", "Down", 3)])
        self.assertEqual(done["startup"]["bytes"], 7)
        self.assertEqual([p["bytes"] for p in done["keys"]["Down"]], [3, 6, 0])
        self.assertEqual(done["idle"]["wakeups_per_s"], 0)

    def test_a_run_writes_both_halves_around_the_command(self):
        with tempfile.TemporaryDirectory() as folder:
            before, after = files(folder, b"\x1b[2J", b"back")
            done = wp.measure([os.path.join(BUILD, "floor_terminal"), "-", before + "+" + after], folder,
                              wp.environment(), 0, [("Run", "Enter", 1)])
        self.assertEqual(done["keys"]["Run"][0]["bytes"], 8)


class SerialLine(unittest.TestCase):
    # Writes 960 bytes, then tells its output queue at once and after a second.
    PROGRAM = ("import fcntl, os, struct, termios, time\n"
               "def queued(): return struct.unpack('i', fcntl.ioctl(1, termios.TIOCOUTQ, b'0000'))[0]\n"
               "os.write(1, b'x' * 960); now = queued(); time.sleep(1.1); later = queued()\n"
               "os.write(2, b'\\n%d %d\\n' % (now, later))\n")

    def told(self, env, link):
        session = wp.Session([sys.executable, "-c", self.PROGRAM], "/", env, link, termios.B9600)
        output = b""
        while not session.closed:
            data, _ = session.read(3)
            if data is None:
                break
            output += data
        session.end()
        return re.search(rb"(\d+) (\d+)", output).groups()

    def test_the_queue_drains_at_the_line_speed(self):
        env = dict(wp.environment(), LD_PRELOAD=os.path.join(BUILD, "libserial_line.so"))
        now, later = self.told(env, wp.Link(bytes_per_second=960))
        self.assertTrue(0 < int(now) <= 960, now)
        self.assertEqual(later, b"0")

    def test_a_pseudo_terminal_alone_tells_nothing(self):
        now, _ = self.told(wp.environment(), None)
        self.assertEqual(now, b"0")


class PeakMemory(unittest.TestCase):
    def test_read_as_the_program_ends_not_counting_the_measurer(self):
        peak = wp.peak_memory_at_exit(["/bin/true"])
        own, _ = wp.proc_status(os.getpid())
        self.assertGreater(peak, 0)
        self.assertLess(peak, own)
        with_rusage = os.wait4(os.posix_spawn("/bin/true", ["/bin/true"], os.environ), 0)[2].ru_maxrss
        self.assertGreater(with_rusage, peak)  # why it is read as it ends


class Driver(unittest.TestCase):
    def test_counts_what_the_program_writes(self):
        with_env = wp.environment()
        done = wp.measure(["printf", "hello"], "/", with_env, 0, [])
        self.assertEqual(done["startup"]["bytes"], 5)
        self.assertIsNotNone(done["startup"]["settle_ms"])

    def test_echo_floor_answers_every_key(self):
        done = wp.measure(["sh", "-c", "stty raw -echo; echo ready; exec cat"], "/", wp.environment(), 0,
                          [("Down", "Down", 3), ("PgDn", "PgDn", 1)])
        self.assertEqual([p["bytes"] for p in done["keys"]["Down"]], [3, 3, 3])
        self.assertEqual(done["keys"]["PgDn"][0]["bytes"], 4)
        self.assertGreater(done["VmHWM_kB"], 0)

    def test_a_far_terminal_answers_a_request_a_round_trip_later(self):
        # A key, then a cursor position request, then the answer: three crossings
        # and the last byte's, 50 ms each.
        script = ("import os, tty; tty.setraw(0); os.read(0, 8); os.write(1, b'\\x1b[6n'); "
                  "answer = os.read(0, 32); os.write(1, b'got')")
        done = wp.measure([sys.executable, "-c", script], "/", wp.environment(), 0,
                          [("Key", "Enter", 1, wp.Link(delay=0.05))])
        press = done["keys"]["Key"][0]
        self.assertEqual(press["bytes"], len(b"\x1b[6n") + 3)
        self.assertGreaterEqual(press["last_ms"], 200)

    def test_answers_the_cursor_position_request(self):
        # A program that asks where the cursor is and prints the answer it read.
        script = ("import os, sys, termios, tty; tty.setraw(0); os.write(1, b'\\x1b[7;9H\\x1b[6n'); "
                  "answer = os.read(0, 32); os.write(1, b'got' + answer[1:])")
        done = wp.measure([sys.executable, "-c", script], "/", wp.environment(), 0, [])
        self.assertEqual(done["startup"]["bytes"], len(b"\x1b[7;9H\x1b[6n") + len(b"got[7;9R"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
