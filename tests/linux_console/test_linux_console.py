"""The real menu on the real Linux console: Debian's kernel in a QEMU virtual
machine, its VGA text console, keys pressed on the machine's PS/2 keyboard.

The screen is read from the VGA text buffer at 0xB8000: a character byte (the
code page 437 glyph) and an attribute byte per cell, and the attribute is the
PC colour itself (foreground in bits 0-3, background in 4-6, blink in 7), so
every cell is checked exactly. A screendump of the same moment checks that the
buffer is what the screen shows.

The machine boots an initramfs built here: busybox as the shell of /init, the
menu binary with the shared libraries ldd names, the C.UTF-8 locale, a menu
file and the demo picture. /init runs the menu on tty1 with TERM=linux, in
C.UTF-8 and then in C, and reports each exit status and the terminal settings
before and after on the serial line.
"""
import functools
import glob
import importlib.util
import json
import os
import re
import shutil
import socket
import stat
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("MENU_SOURCE_DIR", os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import menu_screens as ms  # noqa: E402
from tmux_screen import VGA, menu_bytes, poll, wait_stable  # noqa: E402

QEMU = "/usr/bin/qemu-system-x86_64"
BUSYBOX = "/bin/busybox"            # busybox-static: needs no libraries in the machine
KERNELS = "/var/cache/zelmenu/kernel"  # filled by tools/ensure-packages.sh
ROWS, COLUMNS = 25, 80
BOOT_TIMEOUT = 180                  # seconds to the first menu screen, generous for TCG
WRONG_SHOWN = 40
STEP_TIMEOUT = 20                   # seconds for the menu to answer a key
LOCALES = ["C.UTF-8", "C"]          # as /init starts the menu, one after the other
KVM_FIRMWARE_SECONDS = 2            # to SeaBIOS's "Booting from ROM" line under a working KVM
KVM_INIT_SECONDS = 15               # from there to /init under a working KVM

# The demo's entries (demo/menu.txt), whose commands never run here,
# and one of the test's own: a command that notes the height it is told and
# shows a pager, which uses every row it is told of: all 25 of the console.
ENTRIES = [
    ("`@C`3ommand `@S`3ession", "COMMAND"),
    ("`%F`7ile `%L`7isting", "ls -l"),
    ("`$S`6ystem `$M`6onitor", "top"),
    ("`#M`5anual `#P`5age", "man menu"),
    ("`!T`3ext `!E`3ditor", "vi NOTES.TXT"),
    ("`0D`2isk `0S`2pace", "df -h"),
    ("`#P`5ager", "stty size > /tmp/size; seq 1 100 | less"),
]
PAGER_ENTRY = 7
# The same names as shown: their text and a colour mask ("." for a blank).
NAMES = {
    1: ("Command Session", "@333333.@333333"),
    2: ("File Listing", "%777.%777777"),
    3: ("System Monitor", "$66666.$666666"),
    4: ("Manual Page", "#55555.#555"),
    5: ("Text Editor", "!333.!33333"),
    6: ("Disk Space", "0222.02222"),
    7: ("Pager", "#5555"),
}
BARS = {n: text for n, (text, _) in NAMES.items()}

# Cells of the first screen where a normal colour follows a bright one, the
# console's trap (its SGR 90-97 is bold plus a colour, and bold outlives a later
# 30-37): row, column, the text from there, its colour, its background.
BRIGHT_THEN_NORMAL = [
    ("System Monitor: yellow S", 5, 54, "S", 14, 0),
    ("System Monitor: brown ystem after it", 5, 55, "ystem", 6, 0),
    ("System Monitor: brown onitor after a yellow M", 5, 62, "onitor", 6, 0),
    ("Disk Space: green isk after a light green D", 8, 55, "isk", 2, 0),
    ("entry number 2 red after entry 1's light red S", 4, 51, "2.", 4, 0),
    ("picture: blue band after the bright white title", 1, 55, "\u2588" * 10, 1, 0),
    ("picture: cyan foot of MENU below light cyan strokes", 12, 5, "\u2588", 3, 0),
    ("legend: grey > after the light cyan key name", 22, 14, ">", 7, 0),
    ("legend: brown = after it", 22, 16, "=", 6, 0),
    ("legend: cyan text after it", 22, 18, "Move", 3, 0),
]

INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t devtmpfs dev /dev
mount -t proc proc /proc
echo 1 > /proc/sys/kernel/printk
exec > /dev/ttyS0 2>&1
echo ZEL-START
cd /zel
for locale in C.UTF-8 C; do
    setsid -c sh -c 'stty -g > /tmp/stty.before
        env -i TERM=linux LANG=$0 HOME=/zel PATH=/bin /menu
        echo $? > /tmp/status
        stty -g > /tmp/stty.after' $locale < /dev/tty1 > /dev/tty1 2>&1
    echo "ZEL $locale status $(cat /tmp/status)"
    echo "ZEL $locale stty-before $(cat /tmp/stty.before)"
    echo "ZEL $locale stty-after $(cat /tmp/stty.after)"
    echo "ZEL $locale command-size $(cat /tmp/size)"
    # The exit screen stays until the test has read it and pressed Enter.
    read line < /dev/tty1
done
echo ZEL-END
# The test reads the last screen and then ends the machine.
while :; do sleep 3600; done
"""

KERNEL_ARGS = ("console=tty0 vga=normal nomodeset no-scroll consoleblank=0 quiet loglevel=1 "
               "i8042.noaux panic=-1")


# The initramfs ------------------------------------------------------------

def cpio_newc(entries):
    """An uncompressed newc archive from (path, mode, data, (major, minor)) entries."""
    out = bytearray()
    for ino, (path, mode, data, dev) in enumerate(entries + [("TRAILER!!!", 0, b"", (0, 0))], start=1):
        name = path.encode() + b"\0"
        fields = [ino, mode, 0, 0, 1, 0, len(data), 0, 0, dev[0], dev[1], len(name), 0]
        out += b"070701" + b"".join(b"%08X" % f for f in fields) + name
        out += b"\0" * (-len(out) % 4) + data
        out += b"\0" * (-len(out) % 4)
    return bytes(out)


def shared_libraries(binary):
    """The files ldd names for binary, as (path in the machine, path on the host)."""
    result = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True)
    libraries = []
    for line in result.stdout.splitlines():
        match = re.search(r"(?:=>\s*)?(/\S+)\s+\(0x", line)
        if match:
            libraries.append((match.group(1), os.path.realpath(match.group(1))))
    return libraries


def build_initramfs(menu, path):
    entries = []
    directories = set()

    def directory(d):
        if d not in ("", "/") and d not in directories:
            directory(os.path.dirname(d))
            directories.add(d)
            entries.append((d.lstrip("/"), stat.S_IFDIR | 0o755, b"", (0, 0)))

    def file(target, data, mode=0o644):
        directory(os.path.dirname(target))
        entries.append((target.lstrip("/"), stat.S_IFREG | mode, data, (0, 0)))

    def host_file(target, source, mode=0o644):
        with open(source, "rb") as f:
            file(target, f.read(), mode)

    for d in ("/dev", "/proc", "/tmp", "/bin", "/zel"):
        directory(d)
    # The kernel opens the console for /init before devtmpfs is there.
    entries.append(("dev/console", stat.S_IFCHR | 0o600, b"", (5, 1)))
    file("/init", INIT.encode(), 0o755)
    host_file("/bin/busybox", BUSYBOX, 0o755)
    host_file("/menu", menu, 0o755)
    for target, source in shared_libraries(menu):
        host_file(target, source, 0o755)
    for source in glob.glob("/usr/lib/locale/C.utf8/**", recursive=True):
        if os.path.isfile(source):
            host_file(source, source)
    # A command that ends with a blue pen (many do, killed or careless).
    file("/bin/bluepen", b"#!/bin/sh\nprintf '\\033[44m'\n", 0o755)
    file("/zel/MENU.ZEL", menu_bytes([(name, command, "C:\\zel") for name, command in ENTRIES]))
    host_file("/zel/ZELMENU1.ANS", os.path.join(SOURCE, "demo", "ZELMENU1.ANS"))
    with open(path, "wb") as f:
        f.write(cpio_newc(entries))


def kernel():
    found = sorted(glob.glob(os.path.join(KERNELS, "boot", "vmlinuz-6.1*")))
    if not found:
        raise AssertionError("no Debian 6.1 kernel in %s: tools/ensure-packages.sh (make test) fetches it"
                             % KERNELS)
    return found[-1]


# The machine --------------------------------------------------------------

class VgaScreen:
    """cells[row][column] = (character byte, attribute byte), both 1-based."""

    def __init__(self, data):
        self.raw = data
        self.cells = [None] + [[None] + [(data[2 * (r * COLUMNS + c)], data[2 * (r * COLUMNS + c) + 1])
                                         for c in range(COLUMNS)] for r in range(ROWS)]

    def text(self, row, first=1, last=COLUMNS):
        return bytes(self.cells[row][c][0] for c in range(first, last + 1)).decode("cp437")

    def all_text(self):
        return bytes(self.raw[0::2]).decode("cp437")

    def background(self, row, column):
        return self.cells[row][column][1] >> 4 & 7

    def dump(self):
        lines = []
        for r in range(1, ROWS + 1):
            lines.append("%2d |%s|" % (r, self.text(r)))
            lines.append("   |%s| fg" % "".join("%x" % (self.cells[r][c][1] & 15) for c in range(1, COLUMNS + 1)))
            lines.append("   |%s| bg" % "".join("%x" % (self.cells[r][c][1] >> 4) for c in range(1, COLUMNS + 1)))
        return "\n".join(lines)


class Machine:
    def __init__(self, work, kernel_path, initramfs, accelerator):
        self.work = work
        self.accelerator = accelerator
        self.serial_path = os.path.join(work, "serial.txt")
        self.qmp_path = os.path.join(work, "qmp.sock")
        self.started = time.monotonic()
        command = [QEMU, "-nodefaults", "-no-user-config", "-no-reboot",
                   "-accel", accelerator.lower(), "-cpu", "max", "-m", "256", "-smp", "1",
                   "-vga", "std", "-display", "none",
                   "-kernel", kernel_path, "-initrd", initramfs, "-append", KERNEL_ARGS,
                   "-serial", "file:" + self.serial_path,
                   "-qmp", "unix:%s,server=on,wait=off" % self.qmp_path]
        for path in (self.serial_path, self.qmp_path):
            if os.path.exists(path):
                os.remove(path)
        self.log = open(os.path.join(work, "qemu.log"), "wb")
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        self.qmp = None
        try:
            self.connect()
        except BaseException:
            self.close()
            raise

    def connect(self):
        deadline = time.monotonic() + 30
        while True:
            if self.process.poll() is not None:
                raise AssertionError("qemu (%s) ended at once:\n%s" % (self.accelerator, self.qemu_log()))
            qmp = socket.socket(socket.AF_UNIX)
            try:
                qmp.connect(self.qmp_path)
                break
            except OSError:
                qmp.close()
                if time.monotonic() > deadline:
                    raise AssertionError("qemu's QMP socket did not open:\n" + self.qemu_log())
                time.sleep(0.02)
        self.qmp = qmp
        self.reader = qmp.makefile("rb")
        self.reader.readline()  # the greeting
        self.command("qmp_capabilities")

    def qemu_log(self):
        with open(os.path.join(self.work, "qemu.log"), "rb") as f:
            return f.read().decode(errors="replace")

    def command(self, name, **arguments):
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self.qmp.sendall(json.dumps(message).encode() + b"\n")
        while True:
            line = self.reader.readline()
            if not line:
                raise AssertionError("qemu closed its QMP socket:\n" + self.qemu_log())
            reply = json.loads(line)
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise AssertionError("QMP %s: %s" % (name, reply["error"]))

    def screen(self):
        text = self.command("human-monitor-command", **{"command-line": "xp /4000bx 0xb8000"})
        data = bytes(int(x, 16) for line in text.splitlines() for x in line.split(":", 1)[1].split())
        if len(data) != 4000:
            raise AssertionError("the text buffer read gave %d bytes" % len(data))
        return VgaScreen(data)

    def screendump(self, path):
        self.command("screendump", filename=path)
        return path

    def key(self, name):
        """One press of a key by its QEMU key code name (down, esc, ...)."""
        self.command("send-key", keys=[{"type": "qcode", "data": name}])

    def serial(self):
        try:
            with open(self.serial_path, "rb") as f:
                return f.read().decode("latin-1")
        except FileNotFoundError:
            return ""

    def has_serial(self, word):
        return word in self.serial()

    def wait_serial(self, word, timeout):
        poll(lambda: word in self.serial() or self.process.poll() is not None, timeout, 0.05)
        if word not in self.serial():
            raise AssertionError("no %s on the serial line within %s s; it holds:\n%s\nqemu:\n%s"
                                 % (word, timeout, self.serial(), self.qemu_log()))

    def wait_screen(self, predicate, timeout, what):
        """The screen once predicate holds and two reads in a row agree (the
        menu has finished drawing); a failure once the machine has ended."""
        screen = wait_stable(self.screen, predicate, timeout, step=0.1, same=lambda a, b: a.raw == b.raw,
                             given_up=lambda: self.process.poll() is not None)
        if screen is None:
            shown = self.screen().dump() if self.process.poll() is None else "(the machine has ended)"
            raise AssertionError("timed out waiting for %s; the screen:\n%s\nserial:\n%s\nqemu:\n%s"
                                 % (what, shown, self.serial(), self.qemu_log()))
        return screen

    def close(self):
        if self.process.poll() is None:
            try:
                if self.qmp is not None:
                    self.command("quit")
            except (AssertionError, OSError, ValueError):
                pass
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.qmp is not None:
            self.reader.close()
            self.qmp.close()
            self.qmp = None
        self.log.close()


def start_machine(work, kernel_path, initramfs):
    """The machine under KVM where KVM works, under the emulator otherwise.
    A working KVM has the firmware's boot line on the screen in a fraction of a
    second; a nested KVM that traps everything (seen here: /dev/kvm present,
    the firmware 4 s, the kernel no further in a minute) is given up at once."""
    if not os.access("/dev/kvm", os.R_OK | os.W_OK):
        print("no usable /dev/kvm: the emulator (TCG) runs the machine", file=sys.stderr)
        return Machine(work, kernel_path, initramfs, "TCG")
    try:
        machine = Machine(work, kernel_path, initramfs, "KVM")
    except AssertionError as error:
        print("KVM does not start (%s): the emulator (TCG) runs the machine" % error, file=sys.stderr)
        return Machine(work, kernel_path, initramfs, "TCG")
    deadline = time.monotonic() + KVM_FIRMWARE_SECONDS
    while time.monotonic() < deadline and machine.process.poll() is None:
        if "Booting from ROM" in machine.screen().all_text():
            try:
                machine.wait_serial("ZEL-START", KVM_INIT_SECONDS)
                return machine
            except AssertionError:
                print("under KVM the kernel did not reach /init in %d s" % KVM_INIT_SECONDS, file=sys.stderr)
                break
        time.sleep(0.05)
    else:
        print("under KVM the firmware did not boot in %d s" % KVM_FIRMWARE_SECONDS, file=sys.stderr)
    machine.close()
    print("KVM too slow here: the emulator (TCG) runs the machine", file=sys.stderr)
    return Machine(work, kernel_path, initramfs, "TCG")


# Expected screens, by hand ------------------------------------------------

def picture_cells():
    """The demo picture as its maker draws it: (code page 437 byte, fg, bg) or None."""
    maker = importlib.util.spec_from_file_location("make_picture", os.path.join(SOURCE, "tools", "make-picture.py"))
    module = importlib.util.module_from_spec(maker)
    maker.loader.exec_module(module)
    return module.draw().cells


# What the menu shows for code page 437's pictures where the locale is not UTF-8,
# as src/platform/terminal/cp437.h documents it, for the codes on these screens.
ASCII_STAND_IN = {0xB0: ".", 0xB1: ":", 0xB2: "#", 0xBA: "|", 0xCD: "-", 0xC4: "-",
                  0xC9: "+", 0xBB: "+", 0xC8: "+", 0xBC: "+", 0xB5: "+", 0xC6: "+",
                  0xDB: "#", 0xDC: "#", 0xDF: "#", 0xFA: ".", 0xAF: ">"}


def in_locale(screen, locale):
    """The screen as the menu shows it in locale: in C, every picture as its stand-in."""
    if locale != "C":
        return screen
    return [None] + [[None] + [(ord(ASCII_STAND_IN[ch]) if ch > 127 else ch, fg, bg) for ch, fg, bg in line[1:]]
                     for line in screen[1:]]


def vga_cell(ch, fg, bg):
    """(code page 437 byte, fg, bg), as the VGA text buffer holds a cell; every
    cell is checked exactly, so only a blank goes without a colour."""
    assert fg is not None or ch == " ", "a mask has \".\" only where a blank stands"
    return (ch.encode("cp437")[0], fg, bg)


put = functools.partial(ms.put, cell=vga_cell)
BLANK = (0x20, 7, 0)


def menu_screen(bar_entry):
    """The picture, the list from entry 1 with the bar on bar_entry and its
    thumb, the legend."""
    screen = ms.blank_screen(BLANK)
    for r, line in enumerate(picture_cells(), start=1):
        for c, cell in enumerate(line, start=1):
            if cell is not None:
                screen[r][c] = cell
    for row in range(3, 20):
        entry = row - 2
        if entry == bar_entry:
            put(screen, row, 51, ms.bar_text(entry, BARS), "$", bg=1)
        else:
            name, mask = NAMES.get(entry, ("", ""))
            put(screen, row, 51, ms.number_text(entry), "4")
            put(screen, row, 54, name.ljust(23), mask.ljust(23, "."))
        put(screen, row, 78, ms.ERASED_THUMB, "7")
    put(screen, 3 + bar_entry // 3, 78, ms.THUMB, "%")
    for row, (text, mask) in ms.LEGEND.items():
        put(screen, row, 1, text, mask)
    return screen


def exit_screen():
    screen = ms.blank_screen(BLANK)
    column = 1
    for text, colour in [("  Type ", "2"), ("MENU ", "0"), ("to re-start the ", "2"), ("ZEL-MENU ", "@"),
                         ("program.", "2")]:
        put(screen, 3, column, text, colour)
        column += len(text)
    return screen


def pager_screen():
    """busybox less on the whole console, as an entry's command has it: lines
    1 to 24, its prompt (the input's name in reverse video) on row 25."""
    screen = ms.blank_screen(BLANK)
    for n in range(1, 25):
        put(screen, n, 1, str(n), "7")
    for i, ch in enumerate("standard input"):
        screen[25][1 + i] = (ord(ch), 0, 7)
    return screen


SESSION_HINT = [("  Type ", "2"), ("EXIT ", "0"), ("to return to ", "2"),
                ("ZEL-MENU ", "@"), ("program.", "2")]


def session_screen(lines):
    """The command session: rows of (text, colour code) pieces, on black; row 25
    blank and black, as the session never writes it."""
    screen = ms.blank_screen(BLANK)
    for row, pieces in enumerate(lines, start=1):
        column = 1
        for text, colour in pieces:
            put(screen, row, column, text, colour)
            column += len(text)
    return screen


def differences(expected, actual):
    """Cells whose character or colours differ; a blank is checked for its background."""
    found = []
    for r in range(1, ROWS + 1):
        for c in range(1, COLUMNS + 1):
            ch, fg, bg = expected[r][c]
            got_ch, attribute = actual.cells[r][c]
            if ch == 0x20:
                wrong = got_ch != 0x20 or attribute >> 4 != bg
            else:
                wrong = got_ch != ch or attribute != (bg << 4 | fg)
            if wrong:
                found.append("row %2d column %2d: %r %s on %d, got %r %d on %d%s" % (
                    r, c, bytes([ch]).decode("cp437"), fg, bg, bytes([got_ch]).decode("cp437"),
                    attribute & 15, attribute >> 4 & 7, " blinking" if attribute & 0x80 else ""))
    return found


# The VGA's DAC holds 6 bits a component; QEMU's screendump widens them to 8 by
# repeating the lowest bit (AA shows as A8, 55 as 57, FF as FF).
def widened(v):
    six = v >> 2
    return six << 2 | (six & 1) * 3


SCREENDUMP = ["".join("%02x" % widened(int(v[i:i + 2], 16)) for i in (0, 2, 4)) for v in VGA]


def dump_differences(screen, expected, rows=ROWS):
    """What the text buffer holds and the PPM shows disagree on, per cell: every
    pixel of a cell must be its attribute's foreground or background (a blinking
    cell shows either; the cursor is drawn in the foreground). The screen shows
    `rows` rows of 16 lines."""
    with open(screen, "rb") as f:
        data = f.read()
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = data[header.end():]
    cell_width = width // COLUMNS
    cell_height = height // rows
    if (cell_width not in (8, 9) or cell_height != 16 or width != cell_width * COLUMNS
            or height != cell_height * rows):
        return ["a screendump of %d x %d is no 80 x %d text screen" % (width, height, rows)]
    found = []
    for r in range(rows):
        for c in range(COLUMNS):
            attribute = expected.cells[r + 1][c + 1][1]
            fg, bg = SCREENDUMP[attribute & 15], SCREENDUMP[attribute >> 4 & 7]
            seen = set()
            for y in range(r * cell_height, (r + 1) * cell_height):
                start = 3 * (y * width + c * cell_width)
                row = pixels[start:start + 3 * cell_width]
                seen.update(row[i:i + 3].hex() for i in range(0, len(row), 3))
            allowed = {fg, bg}
            if not seen <= allowed:
                found.append("row %2d column %2d: shows %s, its attribute says %s" % (
                    r + 1, c + 1, sorted(seen), sorted(allowed)))
    return found


class LinuxConsole(unittest.TestCase):
    menu = None

    def test_menu_on_the_vga_text_console(self):
        for tool in (QEMU, BUSYBOX):
            self.assertTrue(os.access(tool, os.X_OK), "%s is missing: tools/ensure-packages.sh installs it" % tool)
        work = os.path.join(os.path.dirname(self.menu), "linux-console")
        shutil.rmtree(work, True)
        os.makedirs(work)
        initramfs = os.path.join(work, "initramfs.cpio")
        build_initramfs(self.menu, initramfs)

        machine = start_machine(work, kernel(), initramfs)
        self.addCleanup(machine.close)
        machine.wait_serial("ZEL-START", BOOT_TIMEOUT)
        booted = time.monotonic() - machine.started
        machine.wait_screen(lambda s: s.text(25, 71, 71) == "%" and s.background(3, 60) == 1,
                            BOOT_TIMEOUT, "the first menu screen")
        first = time.monotonic() - machine.started

        for locale in LOCALES:
            self.menu_run(machine, locale, work)
        machine.wait_serial("ZEL-END", STEP_TIMEOUT)
        report = {tuple(line.split(" ", 3)[1:3]): line.split(" ", 3)[3]
                  for line in machine.serial().splitlines() if line.startswith("ZEL ")}
        for locale in LOCALES:
            with self.subTest("Esc ends the menu with status 0, the console's settings as before", locale=locale):
                self.assertEqual(report.get((locale, "status")), "0")
                self.assertEqual(report.get((locale, "stty-after")), report.get((locale, "stty-before")))
            with self.subTest("an entry's command is told the console's own size", locale=locale):
                self.assertEqual(report.get((locale, "command-size")), "%d %d" % (ROWS, COLUMNS))
        print("%s: init started %.1f s, first menu screen %.1f s, all steps %.1f s after qemu started"
              % (machine.accelerator, booted, first, time.monotonic() - machine.started), file=sys.stderr)

    def menu_run(self, machine, locale, work):
        """One start of the menu, driven from its first screen to its exit screen."""
        machine.wait_screen(lambda s: s.text(25, 71, 71) == "%" and s.background(3, 60) == 1,
                            BOOT_TIMEOUT, "the first menu screen in %s" % locale)
        screen = machine.screen()
        expected = in_locale(menu_screen(bar_entry=1), locale)
        for what, row, column, text, fg, bg in BRIGHT_THEN_NORMAL:
            with self.subTest(what, locale=locale):
                text = bytes(expected[row][column + i][0] for i in range(len(text))).decode("cp437")
                cells = screen.cells[row][column:column + len(text)]
                self.assertEqual([(bytes([ch]).decode("cp437"), a & 15, a >> 4) for ch, a in cells],
                                 [(ch, fg, bg) for ch in text])

        def typed(line):
            return [{" ": "spc"}.get(ch, ch) for ch in line] + ["ret"]

        prompt = ("C:\\zel>", "2")
        # Each step: the keys pressed, what shows the menu has acted, the whole
        # screen then, and the rows the console shows. An entry's command has
        # the whole console; one typed at the session's prompt is lent the
        # console's scrolling rows: on the Linux console that is the console's
        # own height, so the screen is 24 rows high while it runs.
        steps = [
            ("the first screen", [],
             lambda s: True, lambda: menu_screen(bar_entry=1)),
            ("Down: the bar on entry 2, entry 1 back in its colours", ["down"],
             lambda s: s.background(4, 60) == 1 and s.background(3, 60) == 0, lambda: menu_screen(bar_entry=2)),
            ("Up: the bar back on entry 1", ["up"],
             lambda s: s.background(3, 60) == 1 and s.background(4, 60) == 0, lambda: menu_screen(bar_entry=1)),
            ("Enter on the pager's entry: less on all 25 rows of the console", ["down"] * 6 + ["ret"],
             lambda s: "standard input" in s.text(25), pager_screen),
            ("q: the list again, the bar on the pager's entry, the legend on row 25", ["q"],
             lambda s: s.background(2 + PAGER_ENTRY, 60) == 1, lambda: menu_screen(bar_entry=PAGER_ENTRY)),
            ("Enter on entry 1: the command session", ["up"] * 6 + ["ret"],
             lambda s: s.text(3).rstrip() == prompt[0],
             lambda: session_screen([[], SESSION_HINT, [prompt]])),
            ("a command that ends with a blue pen: row 25 stays black", typed("bluepen"),
             lambda s: s.text(4).rstrip() == prompt[0],
             lambda: session_screen([[], SESSION_HINT, [(prompt[0] + "bluepen", "2")], [prompt]])),
            ("seq 1 30: rows 1 to 24 scroll, row 25 stays", typed("seq 1 30"),
             lambda s: s.text(24).rstrip() == prompt[0] and s.text(23).rstrip() == "30",
             lambda: session_screen([[(str(n), "7")] for n in range(8, 31)] + [[prompt]])),
            ("stty size at the session's prompt: told the console's 24 scrolling rows", typed("stty size"),
             lambda s: s.text(24).rstrip() == prompt[0] and s.text(23).rstrip() == "24 80",
             lambda: session_screen([[(str(n), "7")] for n in range(10, 31)]
                                    + [[(prompt[0] + "stty size", "2")], [("24 80", "7")], [prompt]])),
            ("EXIT: the list again", typed("exit"),
             lambda s: s.background(3, 60) == 1, lambda: menu_screen(bar_entry=1)),
            ("Esc: the exit screen", ["esc"],
             lambda s: machine.has_serial("ZEL %s status" % locale), exit_screen),
        ]
        for number, (what, keys, acted, expected, *shown) in enumerate(steps):
            rows = shown[0] if shown else ROWS
            with self.subTest(what, locale=locale):
                for key in keys:
                    machine.key(key)
                screen = machine.wait_screen(acted, STEP_TIMEOUT, what)
                wrong = differences(in_locale(expected(), locale), screen)
                print("%s, %s: %d wrong cells" % (locale, what, len(wrong)), file=sys.stderr)
                picture = machine.screendump(os.path.join(work, "%s-step%d.ppm" % (locale, number)))
                unseen = dump_differences(picture, screen, rows)
                if unseen:
                    self.fail("the screendump differs from the text buffer:\n  " + "\n  ".join(unseen[:20]))
                if wrong:
                    self.fail("%d wrong cells:\n  %s\nthe screen:\n%s" % (
                        len(wrong), "\n  ".join(wrong[:WRONG_SHOWN]), screen.dump()))
        machine.wait_serial("ZEL %s status" % locale, STEP_TIMEOUT)
        machine.key("ret")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: %s MENU_BINARY" % sys.argv[0], file=sys.stderr)
        sys.exit(2)
    LinuxConsole.menu = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
