#!/usr/bin/env bash
# Two monitors, the pupil at the second: sway's focus is on its second output when the trainer
# starts. The trainer goes full screen there, not on the first output, and has the keyboard: the
# surname is typed, the request for the desktop's shortcuts is granted, and on Russian level 2 the
# Windows key reaches the exercise and counts while the desktop's binding does not run; the log line
# adds up.
# Usage: rus2_wayland_second_output.sh PATH_TO_VEXAR PATH_TO_WAYLAND_INPUT
source "$(dirname "$0")/lib/wayland.bash"

readonly BINARY=$1
E2E_WAYLAND_INPUT=$2
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133
E2E_OUTPUTS=2
E2E_OUTPUT=HEADLESS-2

# Prints the output the trainer's window is on, whether it is full screen, and whether it has the
# focus, as sway's tree has them.
window_place() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    if node.get("app_id") == "vexar":
        print(output, "full-screen" if node.get("fullscreen_mode") else "windowed",
              "focused" if node.get("focused") else "unfocused")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(json.load(sys.stdin), None)'
}

e2e_start_display
swaymsg focus output HEADLESS-2 >/dev/null
e2e_start_trainer "$BINARY"
place=$(window_place)
[[ "$place" == "HEADLESS-2 full-screen focused" ]] || e2e_fail "the trainer's window: '$place'"
grep -q "the desktop passes its shortcuts" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not have the desktop's shortcuts granted"

e2e_sign_in_ivanov 14 # the key of "5"
e2e_open_rus2
uncovered=$(e2e_uncovered_pixels)
[[ "$uncovered" == 0 ]] || e2e_fail "the level 2 screen leaves $uncovered pixels of the second output uncovered"
e2e_keys "${LETTERS[@]}" "$KEY_SUPER_L"
sleep 1 # the recovery runs for ten ticks of the fast timer, then the screen takes keys again
e2e_keys "${LETTERS[@]}"
sleep 2 # the clock runs once a key was typed; let it count a few seconds
[[ ! -e "$E2E_DESKTOP_MENU" ]] || e2e_fail "the desktop took the Windows key from the trainer"
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed + 1)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for $typed letters and the Windows key"
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
echo "PASS: full screen and focused on the second output; $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters and the Windows key"
