#!/usr/bin/env bash
# A keyboard with a keymap of its own, as on-screen keyboards have: wtype, a virtual keyboard that
# numbers its keys in the order it needs the characters. Its keys type the characters it sends: half
# the Russian surname on the title screen, whose other half the PC keyboard (the tests' virtual one
# with the standard keymap) types by its keys' places as before, then the minutes, and a sweep over
# Russian level 2's set, whose every key is judged and whose signs count; the log line adds up.
# Usage: rus2_wayland_onscreen_keyboard.sh PATH_TO_VEXAR PATH_TO_WAYLAND_INPUT
source "$(dirname "$0")/lib/wayland.bash"

readonly BINARY=$1
E2E_WAYLAND_INPUT=$2
# The set of level 2 in the order of E2E_RUSSIAN_SET_KEYS, with the same й after each sign of a
# digit key.
readonly SET='йцукенгшщзхъфывапролджэячсмитьбю.,"й:й;й'

# Each character as a key press of its own, as a pupil presses them on the screen's keyboard.
onscreen_type() {
    wtype -d 20 "$1" || e2e_fail "wtype could not type '$1'"
    sleep 0.3
}

e2e_start_display
e2e_start_trainer "$BINARY"
onscreen_type "Ива"
grep -q "keys come from a keyboard with a keymap of its own" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not log the keyboard with a keymap of its own"
e2e_keys 29 44 40 # н о в by their places
grep -q "keys come from a PC keyboard again" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not log the PC keyboard's return"
wtype -k Tab
onscreen_type "5"
e2e_open_rus2
onscreen_type "$SET"
sleep 2 # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

# The log's first line ends with the surname the two keyboards typed.
e2e_read_rus2_line
typed=${#SET}
((E2E_COUNT + E2E_ERRORS == typed)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for the $typed keys of the sweep"
((E2E_COUNT >= 1)) || e2e_fail "no sign: the sweep over the set hit nothing"
echo "PASS: Иванов typed on both keyboards; $E2E_COUNT signs, $E2E_ERRORS errors for $typed keys"
