# The end-to-end steps of lib/x11.bash on GNOME's compositor: mutter runs nested in a window that
# covers a private Xvfb, as a Wayland display server with its own session bus, and the trainer runs
# in it as a Wayland program. Keys and clicks are X events on the outer display (xdotool): mutter
# takes them as a real keyboard's and mouse's and passes them on through its Wayland seat.
# Screenshots are of the outer display, which shows mutter's output pixel for pixel.
# Sourced by the tests/e2e/*mutter*.sh scripts.

source "$(dirname "${BASH_SOURCE[0]}")/x11.bash"

E2E_COMPOSITOR_PID=""

e2e_stop_compositor_then_clean_up() {
    local status=$?
    [[ -n "$E2E_COMPOSITOR_PID" ]] && kill "$E2E_COMPOSITOR_PID" 2>/dev/null || true
    e2e_cleanup "$status"
}

# Starts Xvfb with a US-only keymap, then mutter nested on it with one output of the display's size,
# and keeps a screenshot of mutter's own empty ground to tell it from the trainer's screens.
e2e_start_display() {
    local x11_display
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexar-e2e.XXXXXX")
    trap e2e_stop_compositor_then_clean_up EXIT
    Xvfb -displayfd 3 -screen 0 "${E2E_WIDTH}x${E2E_HEIGHT}x24" -noreset -nolisten tcp \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.out" 2>&1 &
    E2E_DISPLAY_PID=$!
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        [[ -s "$E2E_TMP/display" ]] && break
        kill -0 "$E2E_DISPLAY_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.out")"
        sleep 0.1
    done
    [[ -s "$E2E_TMP/display" ]] || e2e_fail "Xvfb gave no display number"
    x11_display=":$(head -n1 "$E2E_TMP/display")"
    export DISPLAY=$x11_display
    setxkbmap -layout us

    local run="$E2E_TMP/mutter"
    mkdir -p "$run"
    chmod 700 "$run"
    # The session bus is mutter's alone; its own D-Bus services (the permission store among them)
    # are none of the test's business.
    env -i PATH="$PATH" DISPLAY="$x11_display" XDG_RUNTIME_DIR="$run" HOME="$run" \
        MUTTER_DEBUG_DUMMY_MODE_SPECS="${E2E_WIDTH}x${E2E_HEIGHT}" \
        dbus-run-session -- mutter --nested --wayland --no-x11 >"$E2E_TMP/mutter.out" 2>&1 &
    E2E_COMPOSITOR_PID=$!
    for ((tries = 0; tries < 100; tries++)); do
        [[ -S "$run/wayland-0" ]] && break
        kill -0 "$E2E_COMPOSITOR_PID" 2>/dev/null || e2e_fail "mutter did not start: $(cat "$E2E_TMP/mutter.out")"
        sleep 0.1
    done
    [[ -S "$run/wayland-0" ]] || e2e_fail "mutter made no Wayland socket"
    export WAYLAND_DISPLAY="$run/wayland-0"
    for ((tries = 0; tries < 100; tries++)); do
        xwininfo -root -children | grep -q '"mutter"' && break
        sleep 0.1
    done
    ((tries < 100)) || e2e_fail "mutter's window did not appear"
    # The pointer rests in a corner, where it hides the least, and the first frame of the ground is
    # drawn before it is kept.
    xdotool mousemove "$((E2E_WIDTH - 1))" "$((E2E_HEIGHT - 1))"
    sleep 1
    e2e_screenshot "$E2E_TMP/ground.png"
}

# How many pixels show mutter's empty ground: those equal to the ground kept at the start, the
# pointer's corner of the screen aside (mutter draws the pointer over whatever lies under it).
e2e_uncovered_pixels() {
    local shot="$E2E_TMP/shot.png" pointer x y
    e2e_screenshot "$shot"
    pointer=$(xdotool getmouselocation --shell)
    x=$(sed -n 's/^X=//p' <<<"$pointer")
    y=$(sed -n 's/^Y=//p' <<<"$pointer")
    # compare counts the pixels that differ; the pointer's box is painted black in one image and
    # white in the other, so it always counts as covered.
    local box="rectangle $((x - 32)),$((y - 32)) $((x + 32)),$((y + 32))" differing
    convert "$E2E_TMP/ground.png" -fill black -draw "$box" "$E2E_TMP/ground-masked.png"
    convert "$shot" -fill white -draw "$box" "$E2E_TMP/shot-masked.png"
    differing=$(compare -metric AE "$E2E_TMP/ground-masked.png" "$E2E_TMP/shot-masked.png" null: 2>&1) || true
    # It may write a large count as 1.024e+06.
    [[ "$differing" =~ ^[0-9.e+]+$ ]] || { echo "no screenshot ($differing)"; return; }
    awk -v all=$((E2E_WIDTH * E2E_HEIGHT)) -v d="$differing" 'BEGIN { printf "%d\n", all - d }'
}

# As a desktop session starts a program: the toolkit picks its platform from the session, and the
# outer X display is not the trainer's.
e2e_start_trainer() {
    e2e_launch_trainer "$1" -u DISPLAY XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$WAYLAND_DISPLAY"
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

# mutter takes a button as meant for where the pointer was when it last looked: the move has to be
# taken before the click.
e2e_click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool click 1
    sleep 0.5
}
