#!/bin/sh
# Installs the Debian packages that a part of the work needs, when they are
# missing; the parts are named on the command line:
#   sh tools/ensure-packages.sh build test
# As root it uses apt-get; otherwise it names what is missing and fails.
set -eu

# One list per part. Building the menu needs a compiler alone. Every package
# that a test runs, links or imports belongs to the test list (a missing one
# fails the tests; tests/requirements.cmake names it at configuration), but for
# the virtual machine of the Linux console test (vm, with its kernel) and the
# terminal emulators (terminals), which only the normal build's full run needs.
build="cmake g++ make"
test="pkg-config libgtest-dev libvterm-dev tmux util-linux python3 dpkg-dev man-db"
vm="qemu-system-x86 busybox-static"
package="dpkg-dev"
bench="libbenchmark-dev python3"
# Measured beside the menu where installed (bench/run.py says when they are
# not): installed for `make bench` alone (the peers part) as root, never a
# failure otherwise.
peers="dialog whiptail"
fuzz="clang libclang-rt-14-dev"
# The real terminal emulators of tests/terminals, the X server they draw on, the
# key sender, the screenshots, GNOME Terminal's D-Bus and settings, software OpenGL
# for kitty and alacritty, a fixed font: for the normal build's test run alone.
terminals="xterm rxvt-unicode stterm mlterm kitty alacritty gnome-terminal konsole screen
 xvfb xdotool x11-apps dbus-daemon libglib2.0-bin dconf-service libgl1-mesa-dri fonts-dejavu-core"

need=""
wish=""
kernel=no
for part in "$@"; do
    case $part in
    build) need="$need $build" ;;
    test) need="$need $test" ;;
    vm) need="$need $vm"; kernel=yes ;;
    package) need="$need $package" ;;
    bench) need="$need $bench" ;;
    peers) wish="$wish $peers" ;;
    fuzz) need="$need $fuzz" ;;
    terminals) need="$need $terminals" ;;
    *) echo "ensure-packages.sh: no such part: $part (build, test, vm, package, bench, peers, fuzz, terminals)" >&2; exit 2 ;;
    esac
done

# The Linux console test boots Debian's kernel in a virtual machine. The kernel is
# taken from its package without installing it, so the host's /boot stays as it is.
kernels=/var/cache/zelmenu/kernel
have_kernel() { [ $kernel = no ] || ls "$kernels"/boot/vmlinuz-6.1* >/dev/null 2>&1; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=""
for p in $need; do
    case " $missing " in *" $p "*) continue ;; esac
    installed "$p" || missing="$missing $p"
done
wished=""
for p in $wish; do
    case " $missing $wished " in *" $p "*) continue ;; esac
    installed "$p" || wished="$wished $p"
done
if [ "$(id -u)" -ne 0 ]; then
    [ -n "$wished" ] && echo "not installed, so not measured beside the menu:$wished" >&2
    [ -z "$missing" ] && have_kernel && exit 0
    [ -n "$missing" ] && echo "missing Debian packages:$missing" >&2 &&
        echo "install them with: sudo apt-get install$missing" >&2
    have_kernel || echo "missing the kernel for the Linux console test: run $0 vm as root once" >&2
    exit 1
fi
[ -z "$missing$wished" ] && have_kernel && exit 0
export DEBIAN_FRONTEND=noninteractive
install() { apt-get install -y -q "$@" >/dev/null 2>&1 || { apt-get update -q >/dev/null && apt-get install -y -q "$@" >/dev/null; }; }
if [ -n "$missing" ]; then
    echo "installing:$missing"
    install $missing
fi
if [ -n "$wished" ]; then
    echo "installing:$wished"
    install $wished || echo "could not install, so not measured beside the menu:$wished" >&2
fi
if ! have_kernel; then
    # linux-image-amd64 only depends on the versioned package that holds the kernel.
    image() { apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/{print $2; exit}'; }
    package=$(image)
    [ -n "$package" ] || { apt-get update -q >/dev/null && package=$(image); }
    [ -n "$package" ] || { echo "no linux-image-amd64 in the package lists" >&2; exit 1; }
    echo "fetching $package for the Linux console test"
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    (cd "$scratch" && apt-get download -q "$package" >/dev/null 2>&1) || {
        echo "apt-get download $package failed" >&2; exit 1; }
    mkdir -p "$scratch/tree" "$kernels"
    dpkg-deb --fsys-tarfile "$scratch"/*.deb | tar -x -C "$scratch/tree" ./boot
    # Whole or not at all: a half-copied kernel would pass for one.
    rm -rf "$kernels/boot"
    cp -r "$scratch/tree/boot" "$scratch/tree/boot.copy"
    mv "$scratch/tree/boot.copy" "$kernels/boot"
fi
