"""Whatever modes an entry's command leaves on, the menu takes the terminal back
clean: the list screen after it is the one expected, the terminal's modes are
the ordinary ones while the menu runs (but for the hidden cursor and the mouse
reports the list asks for), and a paste after the end comes without markers.
Reports that nobody asked for (mouse reports of every encoding off the list's
rows or with --no-mouse, answers, control strings) are no keys. How the
terminal is left at the end is test_terminal_handling's."""
from tmux_screen import MenuTest, main, menu_ready, bar_row, ordinary_modes
import menu_screens as ms

# Each case: a name, what the command prints (the sequence, as printf takes
# it), and the row where it leaves the cursor, where the picture's complaint goes.
MODES = [
    ("scroll region", r"\033[5;10r", 1),
    ("origin mode in a scroll region", r"\033[5;10r\033[?6h", 5),
    ("origin mode", r"\033[?6h", 1),
    ("insert mode", r"\033[4h", 1),
    ("autowrap off", r"\033[?7l", 1),
    ("alternate screen 1049", r"\033[?1049h", 1),
    ("alternate screen 1047", r"\033[?1047h", 1),
    ("alternate screen 47", r"\033[?47h", 1),
    ("normal mouse tracking", r"\033[?1000h", 1),
    ("button-event mouse tracking", r"\033[?1002h", 1),
    ("any-event mouse tracking, SGR encoding", r"\033[?1003h\033[?1006h", 1),
    ("X10 mouse, UTF-8 encoding", r"\033[?9h\033[?1000h\033[?1005h", 1),
    ("highlight mouse, urxvt and SGR-pixel encodings", r"\033[?1001h\033[?1015h\033[?1016h", 1),
    ("focus reports and bracketed paste", r"\033[?1004h\033[?2004h", 1),
    ("application cursor keys", r"\033[?1h", 1),
    ("application keypad", r"\033=", 1),
    ("line drawing in G0", r"\033(0", 1),
    ("line drawing in G1, shifted out", r"\033)0\016", 1),
    ("colours", r"\033[1;5;7;45;33m", 1),
    ("cursor hidden", r"\033[?25l", 1),
    # As a full-screen program that was killed: in the alternate screen, with
    # the cursor at the home of its region in origin mode.
    ("many at once", r"\033[?1049h\033[3;20r\033[?6h\033[4h\033[?1003h\033(0\033[7m\033=", 3),
]

# While the list waits its cursor is hidden and it asks for button reports in
# the SGR encoding, and for nothing else.
LIST_WAITS = dict(ordinary_modes(), cursor_flag="0", mouse_any_flag="1", mouse_standard_flag="1",
                  mouse_sgr_flag="1")
MARK = "qwerty-after"  # printed by the shell after the menu
NAMES = {1: ("Mode", "@@@@")}
BARS = {1: "Mode"}


class CleanHandBack(MenuTest):
    def assert_menu_after_the_command(self, screen, complaint_row):
        # The rebuilt menu over a screen the command left blank: the missing
        # picture's complaint where the command left the cursor, the list and
        # the legend.
        for row in range(1, 22):
            if row == complaint_row:
                self.assertCells(screen, row, 1, ms.COMPLAINT.ljust(50), "%")
            else:
                self.assertBlank(screen, row, 1, 50)
        ms.assert_list(self, screen, 1, 1, NAMES, BARS)
        ms.assert_legend(self, screen)

    def test_each_mode_a_command_leaves(self):
        for name, sequence, complaint_row in MODES:
            with self.subTest(mode=name):
                command = "printf '%s'" % sequence
                self.assertLessEqual(len(command), 80, "fits the entry's command field")
                self.write_menu([("Mode", command, "C:\\")])
                term = self.start(afterwards='printf "%s\\n"; exec cat' % MARK)
                term.wait_for(menu_ready)
                term.keys("Enter")
                screen = term.wait_for(lambda s: menu_ready(s) and ms.COMPLAINT in s.text(complaint_row),
                                       what="the menu after the command")
                self.assert_menu_after_the_command(screen, complaint_row)
                self.assertEqual(term.modes(), LIST_WAITS, "while the menu runs")

                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)
                screen = term.wait_for(lambda s: MARK in s.lines(), what="the shell's line")
                row = screen.lines().index(MARK) + 1
                # Without bracketed paste, a paste reaches the shell's next program as its text alone.
                term.tmux("set-buffer", "pasted")
                term.tmux("paste-buffer", "-p", "-t", "t")
                screen = term.wait_for(lambda s: any("pasted" in line for line in s.lines()[row:]),
                                       what="the paste")
                self.assertEqual([line for line in screen.lines()[row:] if "pasted" in line], ["pasted"],
                                 "a paste without markers")
                term.close()

    def test_reports_nobody_asked_for_are_no_keys(self):
        for words in ([], ["--no-mouse"]):
            with self.subTest(options=words):
                self.reports_are_no_keys(words)

    def reports_are_no_keys(self, words):
        # Mouse reports of every encoding, an answer to a mode request, device
        # attributes, focus, OSC, DCS and APC strings, as a terminal sends them
        # when a command left their modes on. Their bytes hold P (Down), H (Up),
        # M (Down), G (Home), I (PgUp), Q (PgDn) and O (End) as the list reads them.
        reports = [
            b"\x1b[M P%", b"\x1b[M#P%",                 # X10 press and release at column 48, row 5
            b"\x1b[M \xc3\xa8P", b"\x1b[M#\xc3\xa8P",   # the same in the UTF-8 encoding, column 200
            b"\x1b[<0;48;5M", b"\x1b[<0;48;5m",         # SGR
            b"\x1b[32;48;5M", b"\x1b[35;48;5M",         # urxvt
            b"\x1b[?1000;1$y", b"\x1b[?64;1;2c", b"\x1b[>41;379;0c", b"\x1b[I", b"\x1b[O",
            b"\x1b]0;PMHGIQO\x07", b"\x1b]11;rgb:PPPP/MMMM/HHHH\x1b\\",
            b"\x1bP1$rPMQ\x1b\\", b"\x1bP>|PMQ(379)\x1b\\", b"\x1b_GPMQ\x1b\\",
        ]
        term = self.start([self.menu] + words)
        screen = term.wait_for(menu_ready)
        self.assertEqual(bar_row(screen), 3)
        term.keys("Down")
        term.wait_for(lambda s: bar_row(s) == 4)
        for report in reports:
            term.raw(report)
        term.keys("Down")
        screen = term.wait_for(lambda s: menu_ready(s) and bar_row(s) != 4, what="the bar moved on")
        self.assertEqual(bar_row(screen), 5, "one Down after the reports moves the bar once")
        ms.assert_list(self, screen, 1, 3)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()
