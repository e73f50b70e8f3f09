#!/usr/bin/env bash
# A pupil starts Russian level 2 and hammers the keys. Every key is judged, right or wrong, so
# the log's count and error count add up to the keys typed, and the speed is the count per minute of
# the seconds the clock ran.
# Usage: rus2_burst.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1
# Two sweeps over the whole symbol set: at least one sign is counted, so the level has its line.
readonly LETTER_KEYS=("${E2E_RUSSIAN_SET_KEYS[@]}" "${E2E_RUSSIAN_SET_KEYS[@]}")

e2e_start_rus2 "$BINARY"
e2e_keys "${LETTER_KEYS[@]}"
sleep 3  # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

e2e_read_rus2_line
count=$E2E_COUNT errors=$E2E_ERRORS seconds=$E2E_SECONDS speed=$E2E_SPEED

((count + errors == ${#LETTER_KEYS[@]})) ||
    e2e_fail "$count signs and $errors errors for ${#LETTER_KEYS[@]} keys typed"
((seconds >= 1)) || e2e_fail "the clock counted no second"
((count >= 2)) || e2e_fail "$count signs: each sweep over the set must hit the symbol shown at least once"
# The integer part of a double-precision quotient, as the tick computes it.
expected_speed=$(awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%d", int(n / (s / 60)) }')
((speed == expected_speed)) || e2e_fail "speed $speed for $count signs in $seconds s, expected $expected_speed"
echo "PASS: $count signs, $errors errors, $seconds s, $speed signs a minute"
