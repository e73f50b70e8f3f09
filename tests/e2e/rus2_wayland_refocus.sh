#!/usr/bin/env bash
# A Wayland desktop that passes its shortcuts to no program: its Windows key takes the screen and the
# focus away from the trainer (here: to another workspace, as an overview would). Keys typed while
# the desktop has the focus reach no exercise and count nothing; once the desktop gives the focus
# back, the level 2 screen covers the display again and judges every key, and the log line adds up.
# Usage: rus2_wayland_refocus.sh PATH_TO_VEXAR PATH_TO_WAYLAND_INPUT
source "$(dirname "$0")/lib/wayland.bash"

readonly BINARY=$1
E2E_WAYLAND_INPUT=$2
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133
# Run as a program of its own, the switch leaves the first workspace's name to sway.
E2E_SHORTCUTS_INHIBITOR=disable
E2E_WINDOWS_KEY_DOES="exec swaymsg workspace number 2"

e2e_start_rus2 "$BINARY"
e2e_keys "${LETTERS[@]}"
e2e_keys "$KEY_SUPER_L"
# The desktop runs its command as a program of its own: the switch comes a moment later.
for ((tries = 0; tries < 20; tries++)); do
    uncovered=$(e2e_uncovered_pixels)
    ((uncovered > 0)) && break
    sleep 0.25
done
((uncovered > 0)) || e2e_fail "the desktop's Windows key did not take the screen from the trainer"
e2e_keys "${LETTERS[@]}"
swaymsg workspace number 1 >/dev/null
sleep 0.5
uncovered=$(e2e_uncovered_pixels)
[[ "$uncovered" == 0 ]] || e2e_fail "back from the desktop, the trainer leaves $uncovered pixels uncovered"
e2e_keys "${LETTERS[@]}"
sleep 2 # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for the $typed letters typed while the trainer had the focus"
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
echo "PASS: $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters typed with the focus"
