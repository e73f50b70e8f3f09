# The end-to-end steps of lib/x11.bash on a Wayland desktop: a private sway compositor with a
# headless output instead of Xvfb, screenshots with grim, and keys and clicks from a virtual keyboard
# and mouse (tests/wayland/wayland_input) instead of xdotool. Everything else — the trainer's set-up,
# the places of the controls, reading the log — is shared.
# Sourced by the tests/e2e/*wayland*.sh scripts, which set E2E_WAYLAND_INPUT to the input client.

source "$(dirname "${BASH_SOURCE[0]}")/x11.bash"

# The virtual devices read commands until their input closes, which is only at the script's end:
# they are stopped before the shared clean-up waits for the test's processes.
e2e_stop_input_then_clean_up() {
    local status=$?
    [[ -n "${E2E_INPUT_PID:-}" ]] && kill "$E2E_INPUT_PID" 2>/dev/null || true
    e2e_cleanup "$status"
}

e2e_screenshot() {
    # shellcheck disable=SC2046
    grim $(e2e_grim_output) "$1" 2>/dev/null || true
}

# Starts sway on one headless output of the tests' size with a US-only keymap, and the virtual
# keyboard and mouse on it. A script sets E2E_OUTPUTS=2 for a second output of the same size right
# of the first, and E2E_OUTPUT to the output its screenshots and clicks are of (HEADLESS-2 is
# E2E_WIDTH pixels right of the desktop's left edge). Windows that are not full-screen keep a margin of the empty ground around
# them, so a screenshot tells them apart. The lone Windows key and the menu key are bound, as desktops
# bind them to a menu or an overview: by default to a command that leaves a mark, so that a key the
# trainer should have had and the desktop took instead is seen; E2E_WINDOWS_KEY_DOES gives the
# Windows key another sway command. A script sets E2E_SHORTCUTS_INHIBITOR=disable to play a desktop
# that passes its shortcuts to no program. sway refuses to run as root; root starts it as nobody.
e2e_start_display() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexar-e2e.XXXXXX")
    trap e2e_stop_input_then_clean_up EXIT
    local run="$E2E_TMP/sway" as_user=()
    mkdir -p "$run"
    chmod 700 "$run"
    if [[ $EUID -eq 0 ]]; then
        chmod 711 "$E2E_TMP"
        chown nobody "$run"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    E2E_DESKTOP_MENU="$run/desktop-menu"
    cat >"$run/config" <<CONFIG
output HEADLESS-1 resolution ${E2E_WIDTH}x${E2E_HEIGHT} position 0 0
output HEADLESS-2 resolution ${E2E_WIDTH}x${E2E_HEIGHT} position ${E2E_WIDTH} 0
input type:keyboard xkb_layout us
xwayland disable
gaps outer 16
seat * shortcuts_inhibitor ${E2E_SHORTCUTS_INHIBITOR:-enable}
bindsym Super_L ${E2E_WINDOWS_KEY_DOES:-exec touch $E2E_DESKTOP_MENU}
bindsym Menu exec touch $E2E_DESKTOP_MENU
CONFIG
    env -i PATH="$PATH" XDG_RUNTIME_DIR="$run" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=${E2E_OUTPUTS:-1} \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${as_user[@]}" sway --config "$run/config" >"$E2E_TMP/sway.out" 2>&1 &
    E2E_DISPLAY_PID=$!
    local tries socket=""
    for ((tries = 0; tries < 100; tries++)); do
        socket=$(find "$run" -maxdepth 1 -name 'wayland-*' -type s -print -quit)
        [[ -n "$socket" ]] && break
        kill -0 "$E2E_DISPLAY_PID" 2>/dev/null || e2e_fail "sway did not start: $(cat "$E2E_TMP/sway.out")"
        sleep 0.1
    done
    [[ -n "$socket" ]] || e2e_fail "sway made no Wayland socket"
    unset DISPLAY
    export WAYLAND_DISPLAY="$socket"
    export SWAYSOCK
    SWAYSOCK=$(find "$run" -maxdepth 1 -name 'sway-ipc.*' -type s -print -quit)
    coproc E2E_INPUT { exec "$E2E_WAYLAND_INPUT" 2>>"$E2E_TMP/input.out"; }
    e2e_input extent $((E2E_WIDTH * ${E2E_OUTPUTS:-1})) "$E2E_HEIGHT"
}

# The screenshot's output, and where its left edge lies on the desktop.
e2e_grim_output() {
    [[ -n "${E2E_OUTPUT:-}" ]] && echo -o "$E2E_OUTPUT"
    return 0
}
e2e_output_left() {
    [[ "${E2E_OUTPUT:-HEADLESS-1}" == HEADLESS-2 ]] && echo "$E2E_WIDTH" || echo 0
}

# One command to the virtual keyboard and mouse, answered once the compositor has taken it.
e2e_input() {
    local answer=""
    echo "$*" >&"${E2E_INPUT[1]}"
    read -r -t 30 answer <&"${E2E_INPUT[0]}" || e2e_fail "the virtual keyboard gave no answer: $(cat "$E2E_TMP/input.out")"
    [[ "$answer" == ok ]] || e2e_fail "the virtual keyboard: $answer"
}

e2e_keys() {
    e2e_input key "$@"
}

e2e_shifted_key() {
    e2e_input key "shift+$1"
}

e2e_click_at() {
    e2e_input click $(($1 + $(e2e_output_left))) "$2"
    sleep 0.5
}

# The window is up once its first frame is on the screen: the compositor's own grey ground is gone
# from the whole display, which shows both that the trainer drew and that it covers everything.
e2e_start_trainer() {
    # As a desktop session starts a program: the toolkit picks its platform from the session.
    e2e_launch_trainer "$1" XDG_SESSION_TYPE=wayland
    local tries uncovered=""
    for ((tries = 0; tries < 40; tries++)); do
        uncovered=$(e2e_uncovered_pixels)
        [[ "$uncovered" == 0 ]] && break
        kill -0 "$E2E_TRAINER_PID" 2>/dev/null || e2e_fail "the trainer ended at start"
        sleep 0.5
    done
    [[ "$uncovered" == 0 ]] || e2e_fail "the trainer leaves $uncovered pixels of the desktop uncovered"
    # The focus and the shortcuts request come just after the first frame.
    sleep 1
}

# How many pixels of the screen show the compositor's empty ground (grey 63, 63, 63). A screenshot
# of another size than the display's (E2E_WIDTH × E2E_HEIGHT, or the WIDTH and HEIGHT given) counts
# as all uncovered.
e2e_uncovered_pixels() {
    local shot="$E2E_TMP/shot.ppm" header=$'P6\n'"${1:-$E2E_WIDTH} ${2:-$E2E_HEIGHT}"$'\n255\n'
    # shellcheck disable=SC2046
    grim $(e2e_grim_output) -t ppm "$shot" 2>/dev/null || { echo "no screenshot"; return; }
    # The x keeps the header's last line end from being cut off by the command substitution.
    if [[ "$(head -c ${#header} "$shot"; echo x)" != "${header}x" ]]; then
        echo "all (the screenshot is not of the display's size)"
        return
    fi
    tail -c +$((${#header} + 1)) "$shot" | od -An -v -tu1 -w3 | awk '$1 == 63 && $2 == 63 && $3 == 63 { n++ } END { print n + 0 }'
}
