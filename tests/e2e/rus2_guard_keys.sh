#!/usr/bin/env bash
# On a real X display the exercise holds the keyboard: a Windows key reaches the trainer instead of a
# desktop menu, its recovery clicks the real pointer at the top of the screen and ends, and the keys
# that would leave the exercise count as errors. Letters typed before and after are all judged.
# Usage: rus2_guard_keys.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133 KEY_BACKSPACE=22 KEY_LEFT=113 KEY_CAPS_LOCK=66
# The Windows key, Backspace, the left arrow, and the first Caps Lock (the second one hides the
# warning again and counts nothing).
readonly GUARD_ERRORS=4

e2e_start_rus2 "$BINARY"
e2e_keys "${LETTERS[@]}"
e2e_keys "$KEY_SUPER_L"
sleep 1  # the recovery clicks for ten ticks of its fast timer, then the screen takes keys again
[[ "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=' | tr '\n' ' ')" == "X=600 Y=10 " ]] ||
    e2e_fail "the recovery did not move the pointer to (600, 10): $(xdotool getmouselocation)"
e2e_keys "${LETTERS[@]}" "$KEY_BACKSPACE" "$KEY_LEFT" "$KEY_CAPS_LOCK" "$KEY_CAPS_LOCK"
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed + GUARD_ERRORS)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for $typed letters and $GUARD_ERRORS guarded keys"
# One sweep before the Windows key and one after: a sign in each shows the screen took keys again.
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
echo "PASS: $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters and $GUARD_ERRORS guarded keys"
