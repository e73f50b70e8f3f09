#!/usr/bin/env bash
# A desktop that takes its shortcuts back while the trainer keeps the focus (as GNOME's Super+Esc
# does, or a refusal): sway's "shortcuts_inhibitor disable" for the trainer's window. The trainer
# logged the grant, now says on stderr that the desktop keeps its keys, and works on: the desktop's
# binding of the Windows key runs, the level 2 screen still judges every key, and the log line adds
# up. Leaving the window and coming back is the normal course: it is not reported as a refusal, and
# the Windows key is the trainer's again.
# Usage: rus2_wayland_withdrawn.sh PATH_TO_VEXAR PATH_TO_WAYLAND_INPUT
source "$(dirname "$0")/lib/wayland.bash"

readonly BINARY=$1
E2E_WAYLAND_INPUT=$2
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133
readonly KEPT="the desktop keeps its shortcuts"

e2e_start_rus2 "$BINARY"
grep -q "the desktop passes its shortcuts" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not report the desktop's grant of its shortcuts"
e2e_keys "${LETTERS[@]}"
# The focus goes to another workspace and comes back: no refusal to report.
swaymsg workspace number 2 >/dev/null
sleep 0.5
swaymsg workspace number 1 >/dev/null
sleep 0.5
! grep -q "$KEPT" "$E2E_TMP/trainer.out" || e2e_fail "a change of focus was reported as a refusal"
e2e_keys "$KEY_SUPER_L"
sleep 1
[[ ! -e "$E2E_DESKTOP_MENU" ]] || e2e_fail "back from another workspace, the desktop took the Windows key"

swaymsg "[app_id=vexar] shortcuts_inhibitor disable" >/dev/null
sleep 0.5
grep -q "$KEPT" "$E2E_TMP/trainer.out" ||
    e2e_fail "the trainer did not say that the desktop took its shortcuts back"
e2e_keys "$KEY_SUPER_L"
sleep 0.3
[[ -e "$E2E_DESKTOP_MENU" ]] || e2e_fail "the desktop's binding of the Windows key did not run once taken back"
e2e_keys "${LETTERS[@]}"
sleep 2 # the clock runs once a key was typed; let it count a few seconds
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
# The Windows key counts once: while the shortcuts were passed, not once the desktop kept it.
((E2E_COUNT + E2E_ERRORS == typed + 1)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for $typed letters and the one Windows key the trainer had"
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
echo "PASS: $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters; the desktop's taking back was reported"
