"""COMSPEC: COMMAND.COM by any path means the built-in interpreter; another
program is started with /C and the command line, for every command the menu
runs (the start directory, the picture, the entries)."""
import os

from tmux_screen import MenuTest, main, menu_ready, bar_row
import menu_screens as ms

INTERPRETER = r"""#!/bin/sh
printf '%s|' "$@" >> "$LOG"; echo >> "$LOG"
[ "$1" = /C ] || exit 2
case "$2" in
  "CD > CD.DAT") printf 'C:%s\r\n' "$(pwd | tr / '\\')" > CD.DAT ;;
  "TYPE ZELMENU1.ANS") printf 'OUTSIDE TYPE\r\n' ;;
  C:) ;;
  *) exec /bin/sh -c "$2" ;;
esac
"""


class Comspec(MenuTest):
    def test_command_com_by_any_path_is_the_built_in_one(self):
        for value in ("COMMAND.COM", "C:\\DOS\\COMMAND.COM", "c:/tools/command.com"):
            with self.subTest(COMSPEC=value):
                term = self.start(env={"COMSPEC": value})
                screen = term.wait_for(menu_ready)
                self.assertCells(screen, 1, 1, "File not found - ZELMENU1.ANS", "7")
                term.close()

    def test_another_interpreter_gets_slash_c_and_the_line(self):
        interpreter = os.path.join(self.dir, "zcom.sh")
        log = os.path.join(self.dir, "calls.log")
        with open(interpreter, "w") as f:
            f.write(INTERPRETER)
        os.chmod(interpreter, 0o755)
        work = os.path.join(self.dir, "work")
        os.mkdir(work)
        self.write_menu([("Outside", "echo via-comspec > out.txt", self.dos_path(work))])
        term = self.start(env={"COMSPEC": interpreter, "LOG": log})
        screen = term.wait_for(lambda s: menu_ready(s) and s.text(1, 1, 12) == "OUTSIDE TYPE")
        self.assertCells(screen, 3, 51, "1. Outside" + " " * 16, "$", bg=1)
        term.keys("Enter")
        term.wait_for(lambda s: menu_ready(s) and os.path.exists(os.path.join(work, "out.txt")))
        with open(os.path.join(work, "out.txt")) as f:
            self.assertEqual(f.read(), "via-comspec\n")
        with open(log) as f:
            calls = f.read().splitlines()
        self.assertEqual(calls[:2], ["/C|CD > CD.DAT|", "/C|TYPE ZELMENU1.ANS|"])
        self.assertIn("/C|echo via-comspec > out.txt|", calls)
        screen = term.wait_for(menu_ready)
        self.assertEqual(bar_row(screen), 3)
        ms.assert_legend(self, screen)


if __name__ == "__main__":
    main()
