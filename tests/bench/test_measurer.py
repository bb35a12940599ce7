#!/usr/bin/python3
"""The whole-program benchmark's own parts: the terminal model that counts the
cells a key changed and the cells written, fed in pieces cut anywhere, and the
pseudo-terminal driver (bytes counted, cursor position requests answered).
Figures of time are not looked at: they belong to the benchmark.

Usage: test_measurer.py MENU_BINARY
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.environ["MENU_SOURCE_DIR"], "bench"))
import whole_program as wp  # noqa: E402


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

    def test_answers_the_cursor_position_request(self):
        # A program that asks where the cursor is and prints the answer it read.
        script = ("import os, sys, termios, tty; tty.setraw(0); os.write(1, b'\\x1b[7;9H\\x1b[6n'); "
                  "answer = os.read(0, 32); os.write(1, b'got' + answer[1:])")
        done = wp.measure([sys.executable, "-c", script], "/", wp.environment(), 0, [])
        self.assertEqual(done["startup"]["bytes"], len(b"\x1b[7;9H\x1b[6n") + len(b"got[7;9R"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
