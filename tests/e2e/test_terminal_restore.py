"""The terminal is put back as it was found at every way out: the orderly end
and the signals, with the exit statuses 0 and 128 plus the signal's number."""
import os
import signal
import subprocess
import time

from tmux_screen import MenuTest, main, menu_ready

SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP),
           ("SIGINT", signal.SIGINT), ("SIGQUIT", signal.SIGQUIT)]


class TerminalRestore(MenuTest):
    def assert_terminal_as_found(self, term):
        before, after = term.stty()
        self.assertEqual(after, before, "the terminal's settings (stty -g) are back as found")
        self.assertEqual(term.display("#{cursor_flag}"), "1", "the cursor is shown")
        self.assertEqual(term.display("#{keypad_cursor_flag} #{keypad_flag}"), "0 0")
        self.assertEqual(term.display("#{wrap_flag}"), "1", "autowrap is on")
        self.assertEqual(term.display("#{alternate_on}"), "0")

    def test_orderly_end(self):
        term = self.start()
        term.wait_for(menu_ready)
        term.keys("Down", "Escape")
        self.assertEqual(term.exit_status(), 0)
        self.assert_terminal_as_found(term)
        self.assertEqual(term.cursor()[:2], (5, 1))

    def test_signals(self):
        for name, number in SIGNALS:
            with self.subTest(signal=name):
                # 30 rows, so that the row below the screen is on the terminal.
                term = self.start(rows=30)
                term.wait_for(menu_ready)
                os.kill(term.command_pid(), number)
                self.assertEqual(term.exit_status(), 128 + number)
                self.assert_terminal_as_found(term)
                self.assertEqual(term.cursor()[:2], (26, 1), "column 1 below the screen's last row")
                term.close()

    def test_signal_while_a_command_runs(self):
        self.write_menu([("Sleeper", "sleep 30", "C:\\")])
        term = self.start()
        term.wait_for(menu_ready)
        pid = term.command_pid()
        term.keys("Enter")
        deadline = time.monotonic() + 5
        while "sleep" not in subprocess.run(["ps", "--ppid", str(pid), "-o", "args="],
                                            stdout=subprocess.PIPE, text=True).stdout:
            self.assertLess(time.monotonic(), deadline, "the entry's command did not start")
            time.sleep(0.05)
        os.kill(pid, signal.SIGTERM)
        self.assertEqual(term.exit_status(timeout=40), 128 + signal.SIGTERM)
        self.assert_terminal_as_found(term)

    def test_key_modes_are_off_afterwards(self):
        # With tmux's extended keys, Ctrl+Enter reaches a program as CSI 13;5u only
        # while the program has asked for it; after the menu, cat must not get it.
        term = self.start(extended_keys=True, afterwards="exec cat -v")
        term.wait_for(menu_ready)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        term.keys("C-Enter")
        term.literal("after")
        term.keys("Enter")
        screen = term.wait_for(lambda s: any("after" in s.text(r) for r in range(1, 26)))
        rows = [screen.text(r) for r in range(1, 26) if "after" in screen.text(r)]
        self.assertNotIn("^[", "".join(rows), "a key mode of the menu is still on: %r" % rows)


class NoTerminal(MenuTest):
    def test_without_a_terminal(self):
        result = subprocess.run([self.menu], cwd=self.dir, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, b"")
        self.assertEqual(len(result.stderr.decode().strip().splitlines()), 1, result.stderr)


if __name__ == "__main__":
    main()
