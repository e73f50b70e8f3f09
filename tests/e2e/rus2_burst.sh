#!/usr/bin/env bash
# A pupil starts Russian level 2 and hammers the letter keys. Every key is judged, right or wrong, so
# the log's count and error count add up to the keys typed, and the speed is the count per minute of
# the seconds the clock ran.
# Usage: rus2_burst.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1
# Forty keys of Russian letters, on the three letter rows of the keyboard.
readonly LETTER_KEYS=(24 25 26 27 28 29 30 31 32 33 34 35 38 39 40 41 42 43 44 45 46 47 48
    52 53 54 55 56 57 58 59 60 38 39 40 41 42 43 44 45)

e2e_start_display
e2e_start_trainer "$BINARY"
e2e_sign_in_ivanov 15  # the key of "5"

e2e_click_twips 4440 8250 612 612  # Русск2 on the title screen
e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.15)" 1812 492
e2e_keys "${LETTER_KEYS[@]}"
sleep 3  # the clock runs once a key was typed; let it count a few seconds
e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.8)" 1572 492
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10

iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" >"$E2E_TMP/vexa.utf8"
mapfile -t lines < <(tr -d '\r' <"$E2E_TMP/vexa.utf8")
[[ ${#lines[@]} -eq 2 ]] || e2e_fail "expected the sign-in line and one level line, got: $(cat -A "$E2E_TMP/vexa.utf8")"
[[ "${lines[0]}" == *Иванов ]] || e2e_fail "the first line does not end with the surname: ${lines[0]}"
pattern='^ Ру2: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек, скор ([0-9]+) зн / мин;$'
[[ "${lines[1]}" =~ $pattern ]] || e2e_fail "not a level 2 line: '${lines[1]}'"
count=${BASH_REMATCH[1]} errors=${BASH_REMATCH[2]} seconds=${BASH_REMATCH[3]} speed=${BASH_REMATCH[4]}

((count + errors == ${#LETTER_KEYS[@]})) ||
    e2e_fail "$count signs and $errors errors for ${#LETTER_KEYS[@]} keys typed"
((seconds >= 1)) || e2e_fail "the clock counted no second"
# The integer part of a double-precision quotient, as the tick computes it.
expected_speed=$(awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%d", int(n / (s / 60)) }')
((speed == expected_speed)) || e2e_fail "speed $speed for $count signs in $seconds s, expected $expected_speed"
echo "PASS: $count signs, $errors errors, $seconds s, $speed signs a minute"
