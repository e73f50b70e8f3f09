#!/usr/bin/env bash
# A pupil works Russian level 1: after "Пуск" one key of the keyboard picture is lit red. The test finds
# it on a screenshot by its colour, types the physical key under it, and does so again for the next
# lit key. Every key is right, so the log counts each of them and no error.
# Usage: rus1_lit_keys.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/lit_keys.bash"

readonly BINARY=$1
readonly ROUNDS=24

e2e_start_display
e2e_start_trainer "$BINARY"
e2e_sign_in_ivanov 15  # 5 minutes
e2e_click_twips 3600 8250 612 612  # Русск1 on the title screen
e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.15)" 1812 492

e2e_type_lit_keys "$ROUNDS" "$E2E_WIDTH" "$E2E_HEIGHT"
sleep 1.2  # the clock counts at least one second

e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 612 0.8)" 1572 612
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10

iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" | tr -d '\r' >"$E2E_TMP/vexa.utf8"
mapfile -t lines <"$E2E_TMP/vexa.utf8"
[[ ${#lines[@]} -eq 2 ]] || e2e_fail "expected the sign-in line and one level line, got: $(cat "$E2E_TMP/vexa.utf8")"
pattern='^ Ру1: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек, скор ([0-9]+) зн / мин;$'
[[ "${lines[1]}" =~ $pattern ]] || e2e_fail "not a level 1 line: '${lines[1]}'"
count=${BASH_REMATCH[1]} errors=${BASH_REMATCH[2]} seconds=${BASH_REMATCH[3]} speed=${BASH_REMATCH[4]}
((count == ROUNDS)) || e2e_fail "$count signs counted for $ROUNDS lit keys typed"
((errors == 0)) || e2e_fail "$errors errors for keys that were all the lit one"
((seconds >= 1)) || e2e_fail "the clock counted no second"
expected_speed=$(awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%d", int(n / (s / 60)) }')
((speed == expected_speed)) || e2e_fail "speed $speed for $count signs in $seconds s, expected $expected_speed"
echo "PASS: $count lit keys typed, $errors errors, $seconds s, $speed signs a minute"
