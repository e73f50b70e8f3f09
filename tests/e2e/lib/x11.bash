# Shared steps of the end-to-end tests: a private X server, the trainer started in it with a
# throw-away home and results log, real key and pointer events, and cleaning up whatever happens.
# Sourced by tests/e2e/*.sh; not a test itself.

set -euo pipefail

# The screens are laid out for the display they fill; the click positions below follow its size.
# A script may ask for another size by setting E2E_WIDTH and E2E_HEIGHT before sourcing this file.
readonly E2E_WIDTH=${E2E_WIDTH:-1280} E2E_HEIGHT=${E2E_HEIGHT:-800}
readonly E2E_WIDTH_TWIPS=$((E2E_WIDTH * 15)) E2E_HEIGHT_TWIPS=$((E2E_HEIGHT * 15))

# X keycodes of the physical keys the tests press (evdev code + 8).
readonly KEY_TAB=23 KEY_SHIFT_L=50
# Every symbol Рус2 can show, as its key on a US keymap: the 32 letters й … ю, then . , " : ;
# Typed in one sweep they are sure to hit the symbol shown, whichever it is. The screen does not take
# the character typed right after a digit key was let go, and " : ; sit on the digit keys 2, 6 and 4:
# a й after each of them takes that loss, and й is typed at the start of the sweep as well.
readonly E2E_RUSSIAN_SET_KEYS=(24 25 26 27 28 29 30 31 32 33 34 35 38 39 40 41 42 43 44 45 46 47 48
    52 53 54 55 56 57 58 59 60 61 shift+61 shift+11 24 shift+15 24 shift+13 24)

E2E_TMP=""
E2E_DISPLAY_PID=""
E2E_TRAINER_PID=""

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_screenshot() {
    local file=$1
    if command -v import >/dev/null; then
        import -window root "$file" 2>/dev/null || true
    elif command -v xwd >/dev/null; then
        xwd -root -silent -out "$file" 2>/dev/null || true
    fi
}

# The test's status is the last command's, or the one given.
e2e_cleanup() {
    local status=${1:-$?}
    if [[ $status -ne 0 && -n "$E2E_DISPLAY_PID" ]]; then
        e2e_screenshot "$E2E_TMP/failure.png"
        echo "The failed test's files (log, trainer output, screenshot) are kept in $E2E_TMP" >&2
        [[ -f "$E2E_TMP/trainer.out" ]] && grep -v '^ALSA lib' "$E2E_TMP/trainer.out" >&2 || true
    fi
    [[ -n "$E2E_TRAINER_PID" ]] && kill "$E2E_TRAINER_PID" 2>/dev/null || true
    [[ -n "$E2E_DISPLAY_PID" ]] && kill "$E2E_DISPLAY_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    if [[ $status -eq 0 && -n "$E2E_TMP" ]]; then
        rm -rf "$E2E_TMP"
    fi
    exit "$status"
}

# Makes the test's folder and starts its X display.
e2e_start_display() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexar-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    e2e_start_xvfb
}

# Starts Xvfb of the test's size on a display number it picks itself (-displayfd), with a US-only
# keymap (the trainer must make Russian letters out of the physical keys on its own), and points
# DISPLAY at it.
e2e_start_xvfb() {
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
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    setxkbmap -layout us
}

# A private sound server with nothing playing beside the display (after e2e_start_display), for the
# programs started afterwards; it is stopped with the rest at the end.
E2E_TOOLS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../tools" && pwd)"
e2e_start_idle_sound_server() {
    mkdir -p "$E2E_TMP/audio"
    local pulse
    pulse=$(bash "$E2E_TOOLS/test_audio_server.sh" start "$E2E_TMP/audio" idle) || e2e_fail "no sound server"
    trap e2e_stop_sound_server EXIT
    export "${pulse?}"
}
e2e_stop_sound_server() {
    local status=$?
    bash "$E2E_TOOLS/test_audio_server.sh" stop "$E2E_TMP/audio"
    e2e_cleanup "$status"
}

# Starts the trainer with its log in the test's folder and everything else it might write in a home
# of its own; further arguments are variables of its environment (NAME=VALUE). A script that starts
# trainers as different computers may give each its own home in E2E_HOME (its settings in
# $E2E_HOME/config, its state in $E2E_HOME/state), and set E2E_LOG empty to start it without --log,
# so that its settings say where the record goes; E2E_LOG may also name another log for --log.
E2E_HOME=""
e2e_launch_trainer() {
    local binary=$1
    shift
    local home=${E2E_HOME:-$E2E_TMP/home} log=(--log "${E2E_LOG-$E2E_TMP/vexa.txt}")
    [[ -n "${E2E_LOG-$E2E_TMP/vexa.txt}" ]] || log=()
    mkdir -p "$home" "$home/run"
    chmod 700 "$home/run"
    printf 'autospawn = no\n' >"$home/pulse-client.conf"
    env -u QT_QPA_PLATFORM -u LANGUAGE "$@" \
        HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run" \
        PULSE_CLIENTCONFIG="$home/pulse-client.conf" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
        "$binary" "${log[@]}" >>"$E2E_TMP/trainer.out" 2>&1 &
    E2E_TRAINER_PID=$!
}

# Starts the trainer (further arguments as for e2e_launch_trainer), then waits for its window to be up
# and the title screen to have the keyboard.
e2e_start_trainer() {
    e2e_launch_trainer "$@"
    timeout 20 xdotool search --sync --onlyvisible --name 'Вексар' >/dev/null ||
        e2e_fail "the trainer's window did not appear"
    # The keyboard grab and the focus are taken just after the first frame.
    sleep 1
}

# Waits for the trainer to end by itself and checks that it ended well.
e2e_expect_exit_0() {
    local seconds=$1 tries
    for ((tries = 0; tries < seconds * 10; tries++)); do
        kill -0 "$E2E_TRAINER_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$E2E_TRAINER_PID" 2>/dev/null && e2e_fail "the trainer is still running after ${seconds} s"
    local status=0
    wait "$E2E_TRAINER_PID" || status=$?
    E2E_TRAINER_PID=""
    [[ $status -eq 0 ]] || e2e_fail "the trainer ended with status $status"
}

# Physical keys by X keycode; names would make xdotool pick keycodes and layout groups itself.
e2e_keys() {
    local code
    for code in "$@"; do
        xdotool key "$code"
    done
}

e2e_shifted_key() {
    xdotool keydown "$KEY_SHIFT_L" key "$1" keyup "$KEY_SHIFT_L"
}

# A control's centre in pixels, from its place and size in twips (15 twips to the pixel, each
# rounded as the screens round them).
e2e_click_twips() {
    local left=$1 top=$2 width=$3 height=$4 point
    point=$(awk -v l="$left" -v t="$top" -v w="$width" -v h="$height" 'function px(v) { return int(v / 15 + 0.5) }
        BEGIN { printf "%d %d", px(l) + int(px(w) / 2), px(t) + int(px(h) / 2) }')
    # shellcheck disable=SC2086
    e2e_click_at $point
}

# A left click at pixel (x, y) of the display.
e2e_click_at() {
    xdotool mousemove "$1" "$2" click 1
    sleep 0.5
}

# The placement rule of the screens: the share f of the room left beside a control of `size`.
e2e_free_share() {
    awk -v total="$1" -v size="$2" -v f="$3" 'BEGIN { print (total - size) * f }'
}

e2e_of_display() {
    awk -v total="$1" -v f="$2" 'BEGIN { print total * f }'
}

# The title screen: the surname "Иванов" typed on the keys of a Russian keyboard (И is Shift + the
# B key), then Tab to the minutes box and the minutes.
e2e_sign_in_ivanov() {
    local minutes_key=$1
    e2e_shifted_key 56
    e2e_keys 40 41 29 44 40
    e2e_keys "$KEY_TAB" "$minutes_key"
    sleep 0.3
}

# Controls of the title and results screens as they stand on this display.
e2e_click_title_results() {
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.77)" "$(e2e_of_display "$E2E_HEIGHT_TWIPS" 0.85)" 1572 492
}
e2e_click_exit() {
    e2e_click_twips "$(e2e_of_display "$E2E_WIDTH_TWIPS" 0.8)" "$(e2e_of_display "$E2E_HEIGHT_TWIPS" 0.9)" 1092 372
}
e2e_click_yes() {
    e2e_click_twips 5880 7440 732 492
}
e2e_click_no() {
    e2e_click_twips 9750 7440 612 492
}

# Reads the one record of the log, which must hold Иванов's sign-in line and one level line, and
# sets E2E_LEVEL_LINE to the level line.
e2e_read_level_line() {
    iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" >"$E2E_TMP/vexa.utf8"
    local lines
    mapfile -t lines < <(tr -d '\r' <"$E2E_TMP/vexa.utf8")
    [[ ${#lines[@]} -eq 2 ]] || e2e_fail "expected the sign-in line and one level line, got: $(cat -A "$E2E_TMP/vexa.utf8")"
    [[ "${lines[0]}" == *Иванов ]] || e2e_fail "the first line does not end with the surname: ${lines[0]}"
    E2E_LEVEL_LINE=${lines[1]}
}

# Reads the one record of the log, which must hold the sign-in line and a Рус2 line, into
# E2E_COUNT, E2E_ERRORS, E2E_SECONDS and E2E_SPEED.
e2e_read_rus2_line() {
    e2e_read_level_line
    local pattern='^ Ру2: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек, скор ([0-9]+) зн / мин;$'
    [[ "$E2E_LEVEL_LINE" =~ $pattern ]] || e2e_fail "not a level 2 line: '$E2E_LEVEL_LINE'"
    E2E_COUNT=${BASH_REMATCH[1]} E2E_ERRORS=${BASH_REMATCH[2]} E2E_SECONDS=${BASH_REMATCH[3]} E2E_SPEED=${BASH_REMATCH[4]}
}

# Starts the trainer in a fresh display, signs in with 5 minutes, opens Рус2 and presses "Пуск".
e2e_start_rus2() {
    e2e_start_display
    e2e_start_trainer "$1"
    e2e_sign_in_ivanov 15 # the key of "5"
    e2e_open_rus2
}

# From the title screen, signed in: Русск2, then "Пуск" on the level's screen.
e2e_open_rus2() {
    e2e_click_twips 4440 8250 612 612
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.15)" 1812 492
}

# Ends the Рус2 run with "Результат", leaves through "Выход" and "Нет", and waits for the exit.
e2e_leave_rus2() {
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.8)" 1572 492
    e2e_click_exit
    e2e_click_no
    e2e_expect_exit_0 10
}
