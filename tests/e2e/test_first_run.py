"""The first run, as `make run` does it (tools/run-demo.sh on a build): the
demo's picture teaches Ctrl+J and the right click, its menu is the example
text the package ships (demo/menu.txt, imported by the menu itself) with
entries that run in the demo's directory, and when the menu ends the terminal
says how to start it again, in a way that works without an install."""
import os
import re
import subprocess

from tmux_screen import MenuTest, main, menu_ready
import menu_screens as ms

SOURCE = os.environ.get("MENU_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
RUN_DEMO = os.path.join(SOURCE, "tools", "run-demo.sh")
EXAMPLE = os.path.join(SOURCE, "demo", "menu.txt")

# The demo's names as shown: their text and colour mask ("." for a blank).
NAMES = {
    1: ("Command Session", "@333333.@333333"),
    2: ("File Listing", "%777.%777777"),
    3: ("System Monitor", "$66666.$666666"),
    4: ("Manual Page", "#55555.#555"),
    5: ("Text Editor", "!333.!33333"),
    6: ("Disk Space", "0222.02222"),
}
BARS = {n: text for n, (text, _) in NAMES.items()}
AGAIN = [
    "Start the demo again: build/menu -C build/demo    (or: make run)",
    "MENU and man menu need an install: make install PREFIX=~/.local",
]


def entries(text):
    """The text form without its comment lines and blank lines."""
    return [line for line in text.splitlines() if line.strip() and not line.startswith("#")]


class FirstRun(MenuTest):
    def setUp(self):
        super().setUp()
        # A build folder as `make run` leaves it: the menu and its manual page.
        self.build = os.path.join(self.dir, "build")
        os.mkdir(self.build)
        os.symlink(self.menu, os.path.join(self.build, "menu"))
        self.demo = os.path.join(self.build, "demo")

    def test_make_run(self):
        term = self.start(["sh", RUN_DEMO, "build"])
        screen = term.wait_for(menu_ready)
        ms.assert_list(self, screen, 1, 1, NAMES, BARS)
        ms.assert_legend(self, screen)
        # The picture names the keys that edit in every terminal.
        self.assertCells(screen, 17, 27, "Ctrl+J or right", "8")
        self.assertCells(screen, 18, 27, "click edits", "8")
        for row in range(1, 26):
            self.assertNotIn("Ctrl+Enter", screen.text(row))
        # "." is the demo's directory: the session of entry 1 starts there.
        term.keys("Enter")
        prompt = self.dos_path(self.demo) + ">"
        term.wait_for(lambda s: any(s.text(r).rstrip() == prompt for r in range(1, 26)), what="the session's prompt")
        term.literal("EXIT")
        term.keys("Enter")
        term.wait_for(menu_ready, what="the menu after EXIT")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        lines = term.capture().lines()
        self.assertEqual(lines[:6], ["", "", "  Type MENU to re-start the ZEL-MENU program.", "", *AGAIN])

        # The demo's MENU.ZEL holds the example text's entries, no more.
        exported = subprocess.run([self.menu, "-C", self.demo, "--export"], capture_output=True, text=True,
                                  timeout=10, check=True).stdout
        with open(EXAMPLE) as f:
            self.assertEqual(entries(exported), entries(f.read()))
        self.assertEqual(sorted(os.listdir(self.demo)), ["CD.DAT", "MENU.ZEL", "NOTES.TXT", "ZELMENU1.ANS"])

    def test_the_way_back_it_names(self):
        # What the hint says, from where `make run` was typed.
        subprocess.run(["sh", os.path.join(SOURCE, "tools", "prepare-demo.sh"), self.demo, self.menu], check=True,
                       timeout=20)
        command = re.match(r"Start the demo again: (\S+) (-C) (\S+) ", AGAIN[0]).groups()
        term = self.start(list(command))
        screen = term.wait_for(menu_ready)
        ms.assert_list(self, screen, 1, 1, NAMES, BARS)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_the_next_run_keeps_the_edits(self):
        os.makedirs(self.demo)
        self.write_menu([("Mine", "true", ".")], directory=self.demo)
        term = self.start(["sh", RUN_DEMO, "build"])
        screen = term.wait_for(menu_ready)
        self.assertCells(screen, 3, 51, "1. Mine".ljust(26), "$", bg=1)
        self.assertCells(screen, 4, 51, "2.".ljust(26), "44" + "." * 24)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)
        self.assertEqual(term.capture().lines()[4:6], AGAIN)


if __name__ == "__main__":
    main()
