# The end-to-end steps of lib/x11.bash on GNOME's compositor: mutter runs nested in a window that
# covers a private Xvfb, as a Wayland display server with its own session bus, and the trainer runs
# in it as a Wayland program. Keys and clicks are X events on the outer display (xdotool): mutter
# takes them as a real keyboard's and mouse's and passes them on through its Wayland seat.
# Screenshots are of the outer display, which shows mutter's output pixel for pixel.
# A script sets E2E_GNOME_SHELL=1 for GNOME Shell (mutter with GNOME's own shell on top) instead:
# it runs with a system bus of its own besides its session bus, with the trainer's menu entry in its
# applications (E2E_BINARY names the trainer), and E2E_GRANT_SHORTCUTS=1 grants the trainer the desktop's shortcuts beforehand in
# GNOME's permission store, as an administrator does.
# Sourced by the tests/e2e/*mutter*.sh and *gnome*.sh scripts.

source "$(dirname "${BASH_SOURCE[0]}")/x11.bash"

E2E_COMPOSITOR_PID=""
E2E_SYSTEM_BUS_PID=""
E2E_PACKAGING="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../packaging" && pwd)"
readonly E2E_PACKAGING

# Ends the compositor's session and the system bus, then cleans up as on a bare X display.
e2e_stop_compositor_then_clean_up() {
    local status=$?
    [[ -z "$E2E_COMPOSITOR_PID" ]] || e2e_stop_compositor
    [[ -n "$E2E_SYSTEM_BUS_PID" ]] && kill "$E2E_SYSTEM_BUS_PID" 2>/dev/null || true
    e2e_cleanup "$status"
}

# Starts Xvfb with a US-only keymap, then mutter nested on it with one output of the display's size,
# and keeps a screenshot of mutter's own empty ground to tell it from the trainer's screens.
e2e_start_display() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexar-e2e.XXXXXX")
    trap e2e_stop_compositor_then_clean_up EXIT
    e2e_start_xvfb
    [[ -n "${E2E_GNOME_SHELL:-}" ]] && e2e_start_system_bus
    # Now and then GNOME Shell hangs in its own start-up, its window up but nothing drawn in it and
    # no call on its bus answered (its last words: the accessibility registry is running); a shell
    # started afresh comes up. Each start's output is kept beside the others.
    local start
    for ((start = 1; ; start++)); do
        e2e_start_compositor && break
        cp "$E2E_TMP/mutter.out" "$E2E_TMP/mutter-hung-$start.out"
        ((start < 3)) || e2e_fail "GNOME Shell hung in each of $start starts: $(tail -n 3 "$E2E_TMP/mutter.out")"
        echo "GNOME Shell hung in its start-up; starting it again" >&2
        e2e_stop_compositor
    done
    # The pointer rests in a corner, where it hides the least, and the first frame of the ground is
    # drawn before it is kept.
    xdotool mousemove "$((E2E_WIDTH - 1))" "$((E2E_HEIGHT - 1))"
    sleep 1
    e2e_screenshot "$E2E_TMP/ground.png"
}

# Starts the compositor's session (mutter, or GNOME Shell for E2E_GNOME_SHELL) on the X display and
# waits until it is up: its Wayland socket made, its window on the display, and GNOME Shell past its
# start-up overview on the empty desktop. Fails (status 1) only where GNOME Shell does not come up.
e2e_start_compositor() {
    local run="$E2E_TMP/mutter" compositor=(mutter --nested --wayland --no-x11) name=mutter system_bus=()
    rm -rf "$run"
    mkdir -p "$run"
    chmod 700 "$run"
    if [[ -n "${E2E_GNOME_SHELL:-}" ]]; then
        compositor=(gnome-shell --nested --wayland) name=gnome-shell
        system_bus=(DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/system_bus_socket")
        # The shell knows the trainer's window by its menu entry, as where the package is installed;
        # the entry counts only where its program is found (E2E_BINARY, the trainer under test).
        mkdir -p "$run/data/applications"
        sed "s|^Exec=vexar\$|Exec=$E2E_BINARY|" "$E2E_PACKAGING/vexar.desktop" >"$run/data/applications/vexar.desktop"
    fi
    # The session bus is the compositor's alone; the permission store starts on it when asked.
    {
        if [[ -n "${E2E_GRANT_SHORTCUTS:-}" ]]; then
            echo "gdbus call --session --timeout 20 --dest org.freedesktop.impl.portal.PermissionStore" \
                "--object-path /org/freedesktop/impl/portal/PermissionStore" \
                "--method org.freedesktop.impl.portal.PermissionStore.SetPermission" \
                "gnome true shortcuts-inhibitor vexar.desktop \"['GRANTED']\" >/dev/null || exit 1"
        fi
        echo "echo \"\$DBUS_SESSION_BUS_ADDRESS\" >\"$run/session-bus\""
        echo "exec ${compositor[*]}"
    } >"$run/session.sh"
    env -i PATH="$PATH" DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$run" HOME="$run" XDG_DATA_HOME="$run/data" \
        "${system_bus[@]}" MUTTER_DEBUG_DUMMY_MODE_SPECS="${E2E_WIDTH}x${E2E_HEIGHT}" \
        setsid dbus-run-session -- bash "$run/session.sh" >"$E2E_TMP/mutter.out" 2>&1 &
    E2E_COMPOSITOR_PID=$!
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        [[ -S "$run/wayland-0" ]] && break
        kill -0 "$E2E_COMPOSITOR_PID" 2>/dev/null || e2e_fail "$name did not start: $(cat "$E2E_TMP/mutter.out")"
        sleep 0.1
    done
    [[ -S "$run/wayland-0" ]] || e2e_fail "$name made no Wayland socket"
    export WAYLAND_DISPLAY="$run/wayland-0"
    for ((tries = 0; tries < 100; tries++)); do
        xwininfo -root -children | grep -q "\"$name\"" && break
        sleep 0.1
    done
    ((tries < 100)) || e2e_fail "$name's window did not appear"
    [[ -z "${E2E_GNOME_SHELL:-}" ]] || e2e_leave_gnome_overview "$(cat "$run/session-bus")"
}

# GNOME Shell starts in its overview once it is up, on a busy machine well after its window appears;
# Escape then leaves it for the empty desktop. The shell tells on its session bus (the address
# given). Fails (status 1) where the shell has not shown its overview within 30 s.
e2e_leave_gnome_overview() {
    local bus=$1 overview shown="" deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
        overview=$(DBUS_SESSION_BUS_ADDRESS=$bus gdbus call --session --timeout 2 \
            --dest org.gnome.Shell --object-path /org/gnome/Shell \
            --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null) ||
            overview=""
        if [[ "$overview" == "(<true>,)" ]]; then
            shown=1
            xdotool key Escape
        elif [[ -n "$shown" && "$overview" == "(<false>,)" ]]; then
            return 0
        fi
        sleep 0.25
    done
    [[ -z "$shown" ]] || e2e_fail "GNOME Shell did not leave its overview for Escape"
    return 1
}

# Ends the compositor's session: the services its bus started (the permission store, dconf, the
# accessibility bus) are in its process group and end with it.
e2e_stop_compositor() {
    kill -- "-$E2E_COMPOSITOR_PID" 2>/dev/null || true
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        ps --no-headers -o stat --sid "$E2E_COMPOSITOR_PID" | grep -qv '^Z' || break
        sleep 0.1
    done
    kill -KILL -- "-$E2E_COMPOSITOR_PID" 2>/dev/null || true
    wait "$E2E_COMPOSITOR_PID" 2>/dev/null || true
    E2E_COMPOSITOR_PID=""
}

# How many lines of GNOME's question for the shortcuts the screen shows, read as a user reads them
# (its white words on dark grey are read best made dark on light).
e2e_shortcuts_question_lines() {
    e2e_screenshot "$E2E_TMP/question.png"
    convert "$E2E_TMP/question.png" -colorspace Gray -negate "$E2E_TMP/question-negated.png"
    tesseract "$E2E_TMP/question-negated.png" - 2>/dev/null | grep -c -i "inhibit" || true
}

# A system bus of the test's own, for GNOME Shell, which asks it for the machine's services and goes
# on without them.
e2e_start_system_bus() {
    cat >"$E2E_TMP/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$E2E_TMP/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$E2E_TMP/system-bus.conf" --nofork --nopidfile >"$E2E_TMP/system-bus.out" 2>&1 &
    E2E_SYSTEM_BUS_PID=$!
    local tries
    for ((tries = 0; tries < 50; tries++)); do
        [[ -S "$E2E_TMP/system_bus_socket" ]] && return
        sleep 0.1
    done
    e2e_fail "the system bus did not start: $(cat "$E2E_TMP/system-bus.out")"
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
    # GNOME Shell passes on no move to a window the pointer came to rest on when it appeared until
    # the pointer moved a little by itself.
    xdotool mousemove_relative -- -1 0
    sleep 0.1
    xdotool mousemove_relative 1 0
    # The focus and the shortcuts request come just after the first frame.
    sleep 1
}

# mutter takes a button as meant for where the pointer was when it last looked: the move has to be
# taken before the click.
e2e_click_at() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    sleep 0.5
}
