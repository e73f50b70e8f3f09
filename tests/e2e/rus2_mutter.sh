#!/usr/bin/env bash
# The trainer under GNOME's compositor (mutter, nested on a private X display whose only layout is
# US), typed on through mutter's own keyboard. It covers the display; the title screen makes a
# Russian surname of the physical keys, with Caps Lock and Shift; mutter grants the request for its
# shortcuts without asking and the trainer says so; on Russian level 2 the Windows key (mutter's own
# overlay key) and the menu key reach the trainer and count as errors, every key of a sweep is
# judged, and the log line adds up.
# Usage: rus2_mutter.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/mutter.bash"

readonly BINARY=$1
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133 KEY_MENU=135 KEY_CAPS_LOCK=66

e2e_start_display
e2e_start_trainer "$BINARY"
grep -q "the desktop passes its shortcuts" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not report mutter's grant of its shortcuts"
# "Иванов": Caps Lock makes И of the B key; Shift with Caps Lock on gives the small в; Caps Lock off
# again, the rest is small.
e2e_keys "$KEY_CAPS_LOCK" 56
xdotool keydown "$KEY_SHIFT_L" key 40 keyup "$KEY_SHIFT_L"
e2e_keys "$KEY_CAPS_LOCK" 41 29 44 40
e2e_keys "$KEY_TAB" 14 # five minutes
sleep 0.3
e2e_open_rus2
sleep 0.5
uncovered=$(e2e_uncovered_pixels)
[[ "$uncovered" == 0 ]] || e2e_fail "the level 2 screen leaves $uncovered pixels of the desktop uncovered"

e2e_keys "${LETTERS[@]}"
e2e_keys "$KEY_SUPER_L"
sleep 1 # the recovery runs for ten ticks of the fast timer, then the screen takes keys again
e2e_keys "${LETTERS[@]}" "$KEY_MENU"
sleep 1
sleep 2 # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed + 2)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for $typed letters, the Windows and the menu key"
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
((E2E_SECONDS >= 1)) || e2e_fail "the clock counted no second"
expected_speed=$(awk -v n="$E2E_COUNT" -v s="$E2E_SECONDS" 'BEGIN { printf "%d", int(n / (s / 60)) }')
((E2E_SPEED == expected_speed)) ||
    e2e_fail "speed $E2E_SPEED for $E2E_COUNT signs in $E2E_SECONDS s, expected $expected_speed"
echo "PASS: $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters, the Windows and the menu key, $E2E_SECONDS s"
