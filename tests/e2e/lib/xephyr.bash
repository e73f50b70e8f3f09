# An X display whose size changes while the trainer runs, as a projector plugged in or a switched
# resolution changes it. Xvfb keeps the size it started with; a nested Xephyr started -resizeable inside
# it takes the size of its window on the outer display and tells the new size through RandR, as a
# real X server does. Sourced after lib/x11.bash; not a test itself.

# The outer display holds the largest size the tests switch to.
readonly E2E_OUTER_SIZE=1700x1300

E2E_OUTER_PID=""
E2E_OUTER_DISPLAY=""
E2E_XEPHYR_WINDOW=""

e2e_stop_outer_display_then_clean_up() {
    local status=$?
    if [[ $status -ne 0 && -n "$E2E_DISPLAY_PID" ]]; then
        e2e_screenshot "$E2E_TMP/failure.png"
    fi
    [[ -n "$E2E_TRAINER_PID" ]] && kill "$E2E_TRAINER_PID" 2>/dev/null || true
    [[ -n "$E2E_DISPLAY_PID" ]] && kill "$E2E_DISPLAY_PID" 2>/dev/null || true
    [[ -n "$E2E_OUTER_PID" ]] && kill "$E2E_OUTER_PID" 2>/dev/null || true
    E2E_DISPLAY_PID=""
    e2e_cleanup "$status"
}

# Starts a display of WIDTH × HEIGHT pixels with a US-only keymap and points DISPLAY at it.
e2e_start_resizable_display() {
    local width=$1 height=$2 tries
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexar-e2e.XXXXXX")
    trap e2e_stop_outer_display_then_clean_up EXIT
    Xvfb -displayfd 3 -screen 0 "${E2E_OUTER_SIZE}x24" -noreset -nolisten tcp \
        3>"$E2E_TMP/outer" >"$E2E_TMP/xvfb.out" 2>&1 &
    E2E_OUTER_PID=$!
    for ((tries = 0; tries < 100; tries++)); do
        [[ -s "$E2E_TMP/outer" ]] && break
        sleep 0.1
    done
    [[ -s "$E2E_TMP/outer" ]] || e2e_fail "Xvfb gave no display number: $(cat "$E2E_TMP/xvfb.out")"
    E2E_OUTER_DISPLAY=":$(head -n1 "$E2E_TMP/outer")"
    DISPLAY=$E2E_OUTER_DISPLAY Xephyr -displayfd 3 -screen "${width}x${height}" -resizeable -noreset \
        -nolisten tcp 3>"$E2E_TMP/display" >"$E2E_TMP/xephyr.out" 2>&1 &
    E2E_DISPLAY_PID=$!
    for ((tries = 0; tries < 100; tries++)); do
        [[ -s "$E2E_TMP/display" ]] && break
        kill -0 "$E2E_DISPLAY_PID" 2>/dev/null || e2e_fail "Xephyr did not start: $(cat "$E2E_TMP/xephyr.out")"
        sleep 0.1
    done
    [[ -s "$E2E_TMP/display" ]] || e2e_fail "Xephyr gave no display number"
    E2E_XEPHYR_WINDOW=$(DISPLAY=$E2E_OUTER_DISPLAY timeout 10 xdotool search --sync --class Xephyr | head -n1)
    [[ -n "$E2E_XEPHYR_WINDOW" ]] || e2e_fail "Xephyr's window is not on the outer display"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    setxkbmap -layout us
    # shellcheck disable=SC2034 # the display's size now, read by the tests' steps
    E2E_SIZE=("$width" "$height")
}

# The display's size in pixels now, as the X server tells it.
e2e_display_size() {
    xdpyinfo | awk '/dimensions:/ { print $2; exit }'
}

# Gives the display WIDTH × HEIGHT pixels and waits until the trainer's window covers it.
e2e_resize_display() {
    local width=$1 height=$2 tries geometry=""
    DISPLAY=$E2E_OUTER_DISPLAY xdotool windowsize "$E2E_XEPHYR_WINDOW" "$width" "$height"
    for ((tries = 0; tries < 50; tries++)); do
        [[ "$(e2e_display_size)" == "${width}x${height}" ]] && break
        sleep 0.1
    done
    [[ "$(e2e_display_size)" == "${width}x${height}" ]] ||
        e2e_fail "the display did not take ${width}x${height}: $(e2e_display_size)"
    for ((tries = 0; tries < 50; tries++)); do
        geometry=$(xdotool search --onlyvisible --name 'Вексар' getwindowgeometry 2>/dev/null |
            awk '/Geometry:/ { print $2; exit }')
        [[ "$geometry" == "${width}x${height}" ]] && break
        sleep 0.1
    done
    [[ "$geometry" == "${width}x${height}" ]] ||
        e2e_fail "the trainer's window is $geometry on a display of ${width}x${height}"
    # shellcheck disable=SC2034
    E2E_SIZE=("$width" "$height")
    sleep 0.5 # the screens are painted again
}
