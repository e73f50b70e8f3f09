#!/usr/bin/env bash
# GNOME Shell without the grant: it asks whether the trainer may have the desktop's shortcuts, and
# the user refuses. The trainer says on stderr that the desktop keeps its keys and works on: the
# Windows key opens GNOME's overview, the keys typed there count nothing, and once the overview is
# left the level 2 screen covers the display and judges every key again; the log line adds up.
# Usage: rus2_gnome_refused.sh PATH_TO_VEXAR
E2E_GNOME_SHELL=1
E2E_BINARY=$(realpath "$1")
source "$(dirname "$0")/lib/mutter.bash"

readonly BINARY=$1
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133

e2e_start_display
e2e_start_trainer "$BINARY"
for ((tries = 0; tries < 10; tries++)); do
    (($(e2e_shortcuts_question_lines) > 0)) && break
    sleep 0.5
done
((tries < 10)) || e2e_fail "GNOME asked no question about the shortcuts"
xdotool key Escape # the question's "Deny"
sleep 0.5
[[ "$(e2e_shortcuts_question_lines)" == 0 ]] || e2e_fail "GNOME's question is still on the screen"
sleep 3.5 # the trainer waits three seconds for a grant
grep -q "the desktop has not passed its shortcuts" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not say that the desktop kept its shortcuts: $(grep vexar: "$E2E_TMP/trainer.out")"
grep -q "the desktop passes its shortcuts" "$E2E_TMP/trainer.out" && e2e_fail "a refusal was logged as a grant"

e2e_sign_in_ivanov 14 # the key of "5"
e2e_open_rus2
e2e_keys "${LETTERS[@]}" "$KEY_SUPER_L"
sleep 1
uncovered=$(e2e_uncovered_pixels)
# The overview shows the desktop's ground around the trainer's window, made small.
((uncovered > 0)) || e2e_fail "the Windows key did not open GNOME's overview"
e2e_keys 24 25 26 # typed into the overview's search
xdotool key Escape
sleep 0.5
xdotool key Escape
sleep 1
uncovered=$(e2e_uncovered_pixels)
[[ "$uncovered" == 0 ]] || e2e_fail "back from the overview, the trainer leaves $uncovered pixels uncovered"
e2e_keys "${LETTERS[@]}"
sleep 2 # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for the $typed letters typed with the focus"
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
echo "PASS: refused and said so; $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters typed with the focus"
