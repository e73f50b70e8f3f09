#!/usr/bin/env bash
# GNOME Shell (nested on a private X display, with a session and a system bus of its own) where an
# administrator granted the trainer the desktop's shortcuts in GNOME's permission store beforehand:
# no question is shown when the trainer asks for them, the grant is logged, and on Russian level 2
# the Windows key reaches the exercise and counts instead of opening the overview, until Super+Esc
# takes the grant back, which the trainer says on stderr; the surname is typed and the log line adds
# up.
# Usage: rus2_gnome_granted.sh PATH_TO_VEXAR
E2E_GNOME_SHELL=1
E2E_GRANT_SHORTCUTS=1
E2E_BINARY=$(realpath "$1")
source "$(dirname "$0")/lib/mutter.bash"

readonly BINARY=$1
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133

e2e_start_display
e2e_start_trainer "$BINARY"
for ((tries = 0; tries < 20; tries++)); do
    grep -q "the desktop passes its shortcuts" "$E2E_TMP/trainer.out" && break
    sleep 0.25
done
grep -q "the desktop passes its shortcuts" "$E2E_TMP/trainer.out" ||
    e2e_fail "GNOME did not grant the shortcuts: $(grep vexar: "$E2E_TMP/trainer.out")"
[[ "$(e2e_shortcuts_question_lines)" == 0 ]] || e2e_fail "GNOME asked whether the trainer may have the shortcuts"
sleep 3 # past the time the trainer waits for an answer
! grep -q "has not passed its shortcuts" "$E2E_TMP/trainer.out" || e2e_fail "the trainer reported the grant missing"

e2e_sign_in_ivanov 14 # the key of "5"
e2e_open_rus2
e2e_keys "${LETTERS[@]}" "$KEY_SUPER_L"
sleep 1 # the recovery runs for ten ticks of the fast timer, then the screen takes keys again
uncovered=$(e2e_uncovered_pixels)
[[ "$uncovered" == 0 ]] || e2e_fail "after the Windows key the trainer leaves $uncovered pixels uncovered (the overview?)"
e2e_keys "${LETTERS[@]}"
# Super+Esc gives GNOME its shortcuts back: the Windows key, pressed while they were still the
# trainer's, counts once more; the taking back is said on stderr.
xdotool keydown "$KEY_SUPER_L" key Escape keyup "$KEY_SUPER_L"
sleep 1
grep -q "the desktop keeps its shortcuts" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not say that Super+Esc took the shortcuts back"
sleep 1 # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed + 2)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for $typed letters and the Windows key twice"
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
echo "PASS: granted without a question, taken back by Super+Esc; $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters and the Windows key twice"
