"""The terminal is put back as it was found at every way out: the orderly end
and the signals, with the exit statuses 0 and 128 plus the signal's number, the
cursor where the shell goes on, a signal while an entry's command runs, and a
stop and continue under a job-control parent. That no key mode is left on and
the program's refusal without a terminal are test_terminal_handling's."""
import os
import signal
import subprocess
import sys
import time

from tmux_screen import MenuTest, main, menu_ready, bar_row

SIGNALS = [("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP),
           ("SIGINT", signal.SIGINT), ("SIGQUIT", signal.SIGQUIT)]


JOB_CONTROL = """
import os, signal, sys
child = os.fork()
if child == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpgrp())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
status = os.waitpid(child, 0)[1]
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
os.tcsetpgrp(0, os.getpgrp())
code = os.waitstatus_to_exitcode(status)
sys.exit(code if code >= 0 else 128 - code)
"""


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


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

    def test_stop_and_continue(self):
        # As a shell with job control runs it: in a process group of its own, in the
        # foreground (a stop from outside is ignored for an orphaned process group).
        term = self.start([sys.executable, "-c", JOB_CONTROL, self.menu])
        term.wait_for(menu_ready)
        pid = term.command_pid(parent=term.command_pid())
        tty = term.display("#{pane_tty}")
        with open(os.path.join(term.state, "stty.before")) as f:
            found = f.read().strip()
        os.kill(pid, signal.SIGTSTP)
        deadline = time.monotonic() + 5
        while process_state(pid) != "T":
            self.assertLess(time.monotonic(), deadline, "the menu did not stop")
            time.sleep(0.02)
        stopped = subprocess.run(["stty", "-g", "-F", tty], stdout=subprocess.PIPE, text=True).stdout.strip()
        self.assertEqual(stopped, found, "while stopped, the terminal is as it was found")
        self.assertEqual(term.display("#{cursor_flag}"), "1")
        # Something else draws on the terminal meanwhile; the continued menu repaints.
        with open(tty, "w") as f:
            f.write("\x1b[10;10HSOMETHING ELSE")
        term.wait_for(lambda s: "SOMETHING ELSE" in s.text(10))
        os.kill(pid, signal.SIGCONT)
        screen = term.wait_for(lambda s: menu_ready(s) and "SOMETHING" not in s.text(10),
                               what="the menu repainted after SIGCONT")
        self.assertBlank(screen, 10, 1, 50)
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        self.assert_terminal_as_found(term)


if __name__ == "__main__":
    main()
