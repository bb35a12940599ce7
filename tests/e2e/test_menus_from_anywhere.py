"""Menus from anywhere: -C DIR starts the menu as if started in DIR (its
MENU.ZEL, picture and CD.DAT, and DIR current again after an entry ran), a
new DIR gets the default menu, a DIR that cannot be entered leaves the
terminal alone; and the options given by default (the options file, then
ZELMENU_OPTIONS, then the command line, a later one winning) reach the menu on
the terminal, seen here in the mouse modes it asks for."""
import os

from tmux_screen import MenuTest, bar_row, main, menu_ready, ordinary_modes
import menu_screens as ms

MOUSE_MODES = ("mouse_standard_flag", "mouse_sgr_flag")
ASKED = {"mouse_standard_flag": "1", "mouse_sgr_flag": "1"}
NOT_ASKED = {"mouse_standard_flag": "0", "mouse_sgr_flag": "0"}



# A picture with one word at the top left, to tell whose picture it is.
def picture(word):
    return b"\x1b[0m\x1b[2J\x1b[1;1H\x1b[1;33m" + word + b"\x1b[0m"


def process_cwd(pid):
    return os.readlink("/proc/%d/cwd" % pid)


class MenusFromAnywhere(MenuTest):
    def setUp(self):
        super().setUp()
        # Started in self.dir, which has a menu and a picture of its own; the menu
        # asked for is in "Shared Menus".
        self.config = os.path.join(self.dir, "config")
        self.menus = os.path.join(self.dir, "Shared Menus")
        self.work = os.path.join(self.menus, "work")
        os.makedirs(self.work)
        self.write_menu([("Here", "true", "C:\\")])
        self.write_menu([("`$S`6hared", "pwd > ran-in.txt", self.dos_path(self.work)), ("Second", "true", "C:\\")],
                        directory=self.menus)
        for folder, word in ((self.dir, b"HERE"), (self.menus, b"SHARED")):
            with open(os.path.join(folder, "ZELMENU1.ANS"), "wb") as f:
                f.write(picture(word))

    def start_menu(self, *words, options_file=None, variable=None):
        """The menu with these words, the options file and ZELMENU_OPTIONS as given
        (none of either by default)."""
        if options_file is not None:
            os.makedirs(os.path.join(self.config, "zelmenu"), exist_ok=True)
            with open(os.path.join(self.config, "zelmenu", "options"), "w") as f:
                f.write(options_file)
        return self.start([self.menu, *words], env={"XDG_CONFIG_HOME": self.config, "ZELMENU_OPTIONS": variable})

    def test_the_menu_of_the_directory_named(self):
        for words in (["-C", self.menus], ["--directory=Shared Menus"]):
            with self.subTest(words=words):
                for path in (os.path.join(self.menus, "CD.DAT"), os.path.join(self.work, "ran-in.txt")):
                    if os.path.exists(path):
                        os.unlink(path)
                term = self.start_menu(*words)
                screen = term.wait_for(menu_ready)
                self.assertCells(screen, 1, 1, "SHARED", "$")
                self.assertCells(screen, 3, 51, "1. Shared" + " " * 17, "$", bg=1)
                self.assertCells(screen, 4, 51, "2. Second" + " " * 17, "44.@@@@@@" + "." * 17)
                ms.assert_legend(self, screen)
                with open(os.path.join(self.menus, "CD.DAT"), "rb") as f:
                    self.assertEqual(f.read().split(b"\r\n")[0].decode(), self.dos_path(self.menus))
                self.assertFalse(os.path.exists(os.path.join(self.dir, "CD.DAT")))
                # The entry runs in its own directory; afterwards DIR is current again.
                pid = term.command_pid()
                self.assertEqual(process_cwd(pid), os.path.realpath(self.menus))
                term.keys("Enter")
                ran = os.path.join(self.work, "ran-in.txt")
                term.wait_for(lambda s: menu_ready(s) and os.path.exists(ran) and s.text(1, 1, 6) == "SHARED",
                              what="the menu back after the entry")
                with open(ran) as f:
                    self.assertEqual(f.read().strip(), os.path.realpath(self.work))
                self.assertEqual(process_cwd(pid), os.path.realpath(self.menus))
                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)
                term.close()

    def test_a_new_directory_gets_the_default_menu(self):
        empty = os.path.join(self.dir, "new")
        os.mkdir(empty)
        term = self.start_menu("-C", empty)
        screen = term.wait_for(menu_ready)
        ms.assert_menu(self, screen)
        with open(os.path.join(empty, "MENU.ZEL"), "rb") as f:
            self.assertEqual(len(f.read()), 50 * 240)
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)

    def test_a_directory_that_cannot_be_entered(self):
        term = self.start_menu("-C", "/nonexistent/menus")
        self.assertEqual(term.exit_status(), 1)
        before, after = term.stty()
        self.assertEqual(before, after)
        self.assertEqual(term.capture().lines()[0],
                         "menu: cannot change directory to '/nonexistent/menus': No such file or directory")
        self.assertEqual(term.modes(), ordinary_modes(), "no mode of the menu's was set")

    def test_the_defaults_reach_the_menu_and_a_later_one_wins(self):
        cases = [
            (None, None, [], ASKED),
            ("--no-mouse\n", None, [], NOT_ASKED),
            ("# no clicks here\n--no-mouse\n", None, ["--mouse"], ASKED),
            ("--no-mouse\n", "--mouse", [], ASKED),
            ("--no-mouse\n", "--mouse", ["--no-mouse"], NOT_ASKED),
            (None, "--no-mouse", [], NOT_ASKED),
            ("--directory=%s\n--no-mouse\n" % self.menus, None, [], NOT_ASKED),
        ]
        for options_file, variable, words, modes in cases:
            with self.subTest(options_file=options_file, variable=variable, words=words):
                path = os.path.join(self.config, "zelmenu", "options")
                if options_file is None and os.path.exists(path):
                    os.unlink(path)
                term = self.start_menu(*words, options_file=options_file, variable=variable)
                screen = term.wait_for(menu_ready)
                shared = options_file is not None and "--directory" in options_file
                self.assertCells(screen, 1, 1, "SHARED" if shared else "HERE", "$")
                self.assertEqual(term.modes(MOUSE_MODES), modes)
                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)
                term.close()

    def test_a_later_one_wins_for_the_options_of_the_list_too(self):
        # With --jump, the digit 2 moves the bar to entry 2; without it, nothing.
        self.write_menu([("One", "true", "C:\\"), ("Two", "true", "C:\\")])
        cases = [
            ("--jump\n", None, [], 4),
            ("--jump\n", "--no-jump", [], 3),
            ("--jump\n", None, ["--no-jump"], 3),
            ("--no-jump\n", "--jump", [], 4),
            (None, "--no-jump", ["--jump"], 4),
        ]
        for options_file, variable, words, bar in cases:
            with self.subTest(options_file=options_file, variable=variable, words=words):
                path = os.path.join(self.config, "zelmenu", "options")
                if options_file is None and os.path.exists(path):
                    os.unlink(path)
                term = self.start_menu(*words, options_file=options_file, variable=variable)
                term.wait_for(menu_ready)
                term.literal("2")
                term.keys("Down")  # one row further, once the digit was taken or not
                term.wait_for(lambda s: menu_ready(s) and bar_row(s) == bar + 1,
                              what="the bar on row %d" % (bar + 1))
                term.keys("Escape")
                self.assertEqual(term.exit_status(), 0)
                term.close()

    def test_a_submenu_under_a_default_directory_names_its_own(self):
        # A default --directory counts for the menu an entry starts too: the
        # submenu's command says -C . to open the entry's own directory.
        sub = os.path.join(self.menus, "sub")
        os.mkdir(sub)
        self.write_menu([("Sub", self.menu + " -C .", self.dos_path(sub)),
                         ("Again", self.menu, self.dos_path(sub))], directory=self.menus)
        self.write_menu([("Inner", "true", "C:\\")], directory=sub)
        term = self.start_menu(options_file="--directory=%s\n" % self.menus)

        def first_name(name):
            return lambda s: menu_ready(s) and bar_row(s) == 3 and s.text(3, 54, 53 + len(name)) == name

        term.wait_for(first_name("Sub"), what="the menu of the default directory")
        term.keys("Enter")
        term.wait_for(first_name("Inner"), what="the submenu of -C .")
        term.keys("Escape")
        term.wait_for(first_name("Sub"), what="the outer menu again")
        # Without -C the menu an entry starts is the default directory's again.
        term.keys("Down")
        term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 4)
        term.keys("Enter")
        term.wait_for(first_name("Sub"), what="the default directory's menu, one level down")
        term.keys("Escape")
        term.wait_for(lambda s: menu_ready(s) and bar_row(s) == 4, what="the outer menu, its bar on entry 2")
        term.keys("Escape")
        self.assertEqual(term.exit_status(), 0)


if __name__ == "__main__":
    main()
