#!/usr/bin/env bash
# English level 3 with its letters' recordings missing: each symbol that cannot be dictated brings up
# the sound service's message box over the exercise, which goes on underneath. The box has the
# keyboard even though the trainer's window holds the keyboard grab: Enter, Space and Esc each close
# it, and none of them counts as an error on the exercise, whose symbols are still typed and counted.
# Usage: ang3_missing_recordings.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/symbols.bash"

readonly BINARY=$1
REPO="$(cd "$(dirname "$0")/../.." && pwd)"
readonly REPO
# Esc by name: xdotool takes a lone "9" for the key of the digit 9, not for keycode 9.
readonly KEY_ENTER=36 KEY_SPACE=65 KEY_ESC=Escape

e2e_start_display
# The program's assets without the English letters' recordings.
cp -r "$REPO/assets" "$E2E_TMP/assets"
rm "$E2E_TMP/assets/recordings/"[a-z]*.mp3
export VEXAR_ASSETS="$E2E_TMP/assets"

# The windows titled as the program: its own, and the box while it is up.
windows_shown() {
    xdotool search --onlyvisible --name 'Вексар' 2>/dev/null | wc -l
}
wait_for_windows() {
    local want=$1 tries
    for ((tries = 0; tries < 50; tries++)); do
        [[ "$(windows_shown)" -eq "$want" ]] && return 0
        sleep 0.1
    done
    return 1
}

e2e_learn_english_symbols
e2e_start_trainer "$BINARY"
e2e_sign_in_ivanov 15 # the key of "5"
e2e_click_twips 10200 8280 612 612 # Англ3 on the title screen
wait_for_windows 1 || e2e_fail "a box showed before Start"

typed=0
boxes=0
# Start dictates the first symbol; every correct key the next one. A letter's file is missing (a box),
# a mark's is there (no box); each box is closed with the next of Enter, Space, Esc.
closing_keys=("$KEY_ENTER" "$KEY_SPACE" "$KEY_ESC")
e2e_click_ang3_start
for ((i = 0; i < 12 && boxes < ${#closing_keys[@]}; i++)); do
    sleep 0.5
    if [[ "$(windows_shown)" -eq 2 ]]; then
        e2e_keys "${closing_keys[$boxes]}"
        wait_for_windows 1 || e2e_fail "the box stayed up after key ${closing_keys[$boxes]}"
        boxes=$((boxes + 1))
        sleep 0.3
    fi
    symbol=$(e2e_read_big_button || true)
    [[ -n "$symbol" ]] || e2e_fail "no symbol on the big button after $typed keys"
    e2e_type_english_symbol "$symbol"
    typed=$((typed + 1))
done
sleep 0.5
if [[ "$(windows_shown)" -eq 2 ]]; then
    e2e_keys "$KEY_ESC"
    wait_for_windows 1 || e2e_fail "the last box stayed up"
fi

e2e_click_results
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10
e2e_read_ang3_line

((boxes == ${#closing_keys[@]})) || e2e_fail "only $boxes boxes were shown for $typed symbols"
((E2E_COUNT == typed)) || e2e_fail "$E2E_COUNT signs counted for $typed symbols typed"
((E2E_ERRORS == 0)) || e2e_fail "$E2E_ERRORS errors: the keys that closed the boxes were judged"
echo "PASS: $typed symbols typed and counted, $boxes boxes closed with Enter, Space and Esc, no error"
