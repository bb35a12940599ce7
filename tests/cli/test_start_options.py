#!/usr/bin/python3
"""The real binary's -C/--directory and its options given by default, without
a terminal: --export and --import act on the menu of the directory named, by
the command line, the options file or ZELMENU_OPTIONS, the later one winning;
a directory that cannot be entered is named, quoted as coreutils quotes names,
with status 1; a bad default names its file and line, or the variable, with
status 2; and --help is there whatever the defaults hold.

Usage: test_start_options.py MENU_BINARY
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = os.path.abspath(sys.argv[1])
HINT = "Try 'menu --help' for more information.\n"
NOBODY = 65534


def field(text):
    return text.encode().ljust(80, b" ")


def menu_file(name):
    """A MENU.ZEL whose first entry is `name`, the other 49 blank."""
    return (field(name) + field("true") + field("C:\\")).ljust(50 * 240, b" ")


def exported_name(text):
    """The name of entry 1 in --export's text."""
    for line in text.splitlines():
        if line.startswith("name"):
            return line.split("=", 1)[1].strip()
    return None


class StartOptions(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="menu-start-options-")
        self.addCleanup(shutil.rmtree, self.root, True)
        # Started here, a menu of its own; the menus of "Menus" and "Other" elsewhere.
        self.here = self.folder("here", "Here")
        self.menus = self.folder("menus", "Menus")
        self.other = self.folder("other", "Other")
        self.config = os.path.join(self.root, "config")

    def folder(self, name, entry):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        with open(os.path.join(path, "MENU.ZEL"), "wb") as f:
            f.write(menu_file(entry))
        return path

    def options_file(self, text, config=None):
        folder = os.path.join(config or self.config, "zelmenu")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, "options")
        with open(path, "w") as f:
            f.write(text)
        return path

    def run_menu(self, *words, env=None, user=None, locale="C.UTF-8", input=None):
        environment = {k: v for k, v in os.environ.items() if k not in ("ZELMENU_OPTIONS", "HOME")}
        environment.update({"XDG_CONFIG_HOME": self.config, "LC_ALL": locale})
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        command = [BINARY, *words]
        if user is not None:
            command = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups", *command]
        return subprocess.run(command, cwd=self.here, env=environment, input=input,
                              stdin=subprocess.DEVNULL if input is None else None,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)

    def exported(self, *words, env=None):
        done = self.run_menu(*words, "--export", env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b"")
        return exported_name(done.stdout.decode())

    def test_the_directory_is_where_the_menu_is(self):
        cases = [
            ([], None, None, "Here"),
            (["-C", self.menus], None, None, "Menus"),
            (["-C" + self.menus], None, None, "Menus"),
            (["--directory=" + self.menus], None, None, "Menus"),
            (["--directory", self.menus], None, None, "Menus"),
            (["--dir", "../menus"], None, None, "Menus"),  # relative to where it is started
            (["-C", self.other, "-C", self.menus], None, None, "Menus"),
            # Defaults, and a later one winning.
            ([], "--directory=%s\n" % self.menus, None, "Menus"),
            ([], "# my menus\n\n-C\n%s\n" % self.menus, None, "Menus"),
            ([], None, "-C %s" % self.menus, "Menus"),
            ([], "--directory=%s\n" % self.other, "-C %s" % self.menus, "Menus"),
            (["-C", self.menus], "--directory=%s\n" % self.other, "--directory=%s" % self.other, "Menus"),
            (["-C", "."], "--directory=%s\n" % self.other, None, "Here"),
        ]
        for words, file_text, variable, expected in cases:
            with self.subTest(words=words, file=file_text, variable=variable):
                if file_text is not None:
                    self.options_file(file_text)
                elif os.path.exists(self.config):
                    shutil.rmtree(self.config)
                self.assertEqual(self.exported(*words, env={"ZELMENU_OPTIONS": variable}), expected)
        for folder in (self.here, self.menus, self.other):
            self.assertEqual(sorted(os.listdir(folder)), ["MENU.ZEL"], "the text forms write no CD.DAT")

    def test_the_options_file_under_home(self):
        home = os.path.join(self.root, "home")
        self.options_file("--directory=%s\n" % self.menus, config=os.path.join(home, ".config"))
        for xdg in (None, "", "relative/config"):
            with self.subTest(XDG_CONFIG_HOME=xdg):
                self.assertEqual(self.exported(env={"XDG_CONFIG_HOME": xdg, "HOME": home}), "Menus")
        # XDG_CONFIG_HOME, when it is set, is the place, and there is none.
        self.assertEqual(self.exported(env={"XDG_CONFIG_HOME": self.config, "HOME": home}), "Here")
        self.assertEqual(self.exported(env={"XDG_CONFIG_HOME": None, "HOME": None}), "Here")

    def test_import_writes_the_menu_of_the_directory(self):
        text = "[1]\nname = Imported\ncommand = true\ndirectory = C:\\\n"
        with open(os.path.join(self.menus, "menu.txt"), "w") as f:
            f.write(text)
        # FILE is found in DIR too, as everything else is.
        done = self.run_menu("-C", self.menus, "--import", "menu.txt")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.exported("-C", self.menus), "Imported")
        self.assertEqual(self.exported(), "Here")
        self.options_file("--directory=%s\n" % self.other)
        done = self.run_menu("--import", "-", input=text.encode())
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.exported(), "Imported", "the options file's directory")
        with open(os.path.join(self.here, "MENU.ZEL"), "rb") as f:
            self.assertEqual(f.read(), menu_file("Here"))

    def test_a_directory_that_cannot_be_entered(self):
        plain_file = os.path.join(self.root, "plain")
        open(plain_file, "w").close()
        locked = os.path.join(self.root, "locked")
        os.mkdir(locked, 0o700)
        os.chmod(self.root, 0o755)  # for nobody, as far as the locked folder
        cases = [
            (["-C", "/nonexistent/menus"], None, "'/nonexistent/menus'", "No such file or directory"),
            (["--directory="], None, "''", "No such file or directory"),
            (["-C", plain_file], None, "'%s'" % plain_file, "Not a directory"),
            (["-C", "/nonexistent/a\x1b]0;title\x07b"], None, "'/nonexistent/a'$'\\033'']0;title'$'\\a''b'",
             "No such file or directory"),
            (["-C", "/nonexistent/\xe9t\xe9"], None, "'/nonexistent/\xe9t\xe9'", "No such file or directory"),
            (["-C", locked], NOBODY, "'%s'" % locked, "Permission denied"),
            # The same from a default.
            ([], None, "'/nonexistent/menus'", "No such file or directory"),
        ]
        for words, user, quoted, reason in cases:
            with self.subTest(words=words, user=user):
                if not words:
                    self.options_file("--directory=/nonexistent/menus\n")
                for action in ([], ["--export"], ["--import", "-"]):
                    done = self.run_menu(*words, *action, user=user)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(done.stderr.decode(), "menu: cannot change directory to %s: %s\n" % (quoted, reason))
        # Outside a UTF-8 locale the bytes from 128 up are escaped too.
        done = self.run_menu("-C", "/nonexistent/\xe9", locale="C")
        self.assertEqual(done.stderr, b"menu: cannot change directory to '/nonexistent/'$'\\303\\251': "
                                      b"No such file or directory\n")
        self.assertEqual(sorted(os.listdir(self.here)), ["MENU.ZEL"])

    def test_a_bad_default_names_where_it_came_from(self):
        path = os.path.join(self.config, "zelmenu", "options")
        cases = [
            ("--no-mouse\n\n# fine so far\n--bogus\n", None, "%s:4: unrecognized option '--bogus'" % path),
            ("--directory\n", None, "%s:1: option '--directory' requires an argument" % path),
            ("menus\n", None, "%s:1: 'menus' is not an option" % path),
            ("--export\n", None, "%s:1: option '--export' may only be given on the command line" % path),
            ("-h\n", None, "%s:1: option '--help' may only be given on the command line" % path),
            ("--import=menu.txt\n", None, "%s:1: option '--import' may only be given on the command line" % path),
            ("", "--no-mouse --bogus", "ZELMENU_OPTIONS: unrecognized option '--bogus'"),
            ("", "--version", "ZELMENU_OPTIONS: option '--version' may only be given on the command line"),
            ("--bogus\n", "--worse", "%s:1: unrecognized option '--bogus'" % path),
        ]
        for text, variable, message in cases:
            with self.subTest(file=text, variable=variable):
                self.options_file(text)
                for words in ([], ["--export"], ["-C", self.menus, "--import", "-"]):
                    done = self.run_menu(*words, env={"ZELMENU_OPTIONS": variable})
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(done.stderr.decode(), "menu: " + message + "\n" + HINT)
                # Help and the version whatever the defaults hold.
                for words in (["--help"], ["-h"], ["--version"]):
                    done = self.run_menu(*words, env={"ZELMENU_OPTIONS": variable})
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(done.stderr, b"")

    def test_an_options_file_that_cannot_be_read(self):
        path = self.options_file("--no-mouse\n")
        os.chmod(path, 0o600)
        os.chmod(self.root, 0o755)
        for folder in (self.config, os.path.dirname(path), self.here):
            os.chmod(folder, 0o777)
        done = self.run_menu("--export", user=NOBODY)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stderr.decode(), "menu: %s: Permission denied\n%s" % (path, HINT))
        os.unlink(path)
        os.mkdir(path)
        done = self.run_menu("--export")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stderr.decode(), "menu: %s: Path/File access error\n%s" % (path, HINT))
        self.assertEqual(self.run_menu("-h").returncode, 0)
        # A file that never ends (a device) is read no further than a file of options goes.
        os.rmdir(path)
        os.symlink("/dev/zero", path)
        done = self.run_menu("--export")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stderr.decode(), "menu: %s: longer than 64 KiB, which no file of options comes near\n%s"
                         % (path, HINT))

    def test_an_odd_place_is_quoted_in_the_message(self):
        config = os.path.join(self.root, "my config")
        self.options_file("--bogus\n", config=config)
        done = self.run_menu(env={"XDG_CONFIG_HOME": config})
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stderr.decode(), "menu: '%s/zelmenu/options':1: unrecognized option '--bogus'\n%s"
                         % (config, HINT))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
