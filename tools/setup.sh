#!/usr/bin/env bash
# Makes a Debian 12 machine ready to build and test the trainer, then builds it into build/.
# Installs only what is missing, so a second run goes straight to the (incremental) build.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VEXAR_BUILD_DIR:-$repo/build}"

packages=(
    # the build
    g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
    libx11-dev libfontconfig-dev
    # sound: the sound server is spoken to directly; the MP3 decoder, and ALSA for machines without a
    # server, are opened while needed (headers at build time); ALSA's plug-in that the tests reach
    # their private sound server through
    libmpg123-dev libmpg123-0 libasound2-dev libasound2 libasound2-plugins
    # opened when first needed: XTest for the pointer's clicks
    libxtst6
    # the screens are drawn in Arial's metrics
    fonts-liberation
    # end-to-end tests and benchmarks: a private X server (xvfb-run needs xauth), real key and
    # pointer events, the PDF printout
    xvfb xauth xdotool x11-xkb-utils x11-utils poppler-utils
    # a display that changes its size under the trainer: a resizable X server nested in Xvfb
    xserver-xephyr
    # bench_first_pixels reads the display back through X's shared memory extension; the session bus
    # test asks the D-Bus library for a bus through dbus-send
    libxext-dev dbus-bin
    # installing and packaging: the menu entry and AppStream checks, the Debian package and its
    # checks, and the screenshot reading of the installed program's end-to-end test
    appstream desktop-file-utils dpkg-dev fakeroot file lintian imagemagick
    # Wayland: the toolkit's platform plugin, the module asking for the desktop's shortcuts (its
    # protocol and the toolkit's native interface), and the end-to-end tests' headless compositor,
    # screenshots and virtual keyboard
    qt6-wayland qt6-base-private-dev libwayland-dev wayland-protocols libxkbcommon-dev sway grim
    # GNOME's compositor and GNOME Shell, nested on a private X display with buses of their own,
    # the permission store where GNOME keeps its grants, and a virtual keyboard with a keymap of its
    # own, as on-screen keyboards have
    mutter gnome-shell xdg-desktop-portal dbus-daemon wtype
    # sounds and recordings: made by tools/, played into a private sound server by the tests
    sox libsox-fmt-mp3 lame espeak-ng pulseaudio pulseaudio-utils
    # end-to-end tests read the word or phrase shown off a screenshot, as a pupil reads it, and the
    # dictated symbols off the big button
    imagemagick tesseract-ocr tesseract-ocr-rus tesseract-ocr-eng
    # the level-3 recordings' Russian voice (tools/make_recordings.sh)
    festival festvox-ru
    # a class's results folder on a real network share (tests/e2e/lib/share.bash): an SFTP server of
    # the test's own on the loopback address, one for each connection through socat, and no SSH daemon
    # (no service is installed or started: the SFTP server's recommended openssh-server stays out, as
    # every recommendation does here), mounted through FUSE with sshfs; the server's processes found
    # and stopped by process id; the benchmark's slow link is a small Python program that a socat
    # forwarder runs for each connection
    openssh-sftp-server sshfs fuse3 socat procps python3
    # the class report's page, shown and printed by a real browser (headless) in its end-to-end test
    chromium
)

missing=()
for package in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]]; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    sudo=()
    [[ $EUID -eq 0 ]] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$repo" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j "$(nproc)"
