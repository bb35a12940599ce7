"""The real binary started in a directory whose Linux name holds a backslash,
which the DOS path of the start directory writes as a separator: the menu
starts there, writes CD.DAT there, returns there after a run and saves its edits
there."""
import os

from tmux_screen import MenuTest, main, menu_ready


def read(path):
    with open(path, "rb") as f:
        return f.read()


class StartDirectory(MenuTest):
    def test_a_start_directory_holding_a_backslash(self):
        start = os.path.join(self.dir, "a\\b")
        os.mkdir(start)
        self.write_menu([("Run", "true", "C:\\")], directory=start)
        term = self.start(["sh", "-c", 'cd "$1" && exec "$2"', "sh", start, self.menu])
        term.wait_for(menu_ready, what="the menu")
        self.assertEqual(read(os.path.join(start, "CD.DAT")), self.dos_path(start).encode() + b"\r\n")
        # The run goes to C:\ and comes back to the start directory.
        term.keys("Enter")
        term.wait_for(menu_ready, what="the menu after the run")
        term.keys("C-j")
        term.wait_for(lambda s: "1) Program Name" in s.text(10), what="the item editor")
        term.literal("1")
        term.wait_for(lambda s: "Program Name:" in s.text(20), what="the name's question")
        term.literal("Saved")
        term.keys("Enter")
        term.keys("Escape")
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(3, 51, 58) == "1. Saved",
                               what="the saved name on the list")
        self.assertNotIn("Couldn't Find", "".join(screen.text(r) for r in range(1, 26)))
        self.assertEqual(read(os.path.join(start, "MENU.ZEL"))[:80], b"Saved".ljust(80))
        self.assertEqual(sorted(os.listdir(self.dir)), ["a\\b"], "nothing made beside it")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()
