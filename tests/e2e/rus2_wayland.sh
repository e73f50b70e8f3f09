#!/usr/bin/env bash
# The trainer in a Wayland session whose only layout is US, driven by a virtual keyboard that sends
# a real keyboard's key codes. It covers the display; the title screen makes a Russian surname of
# the physical keys, with Caps Lock and Shift as on X11; on Russian level 2 the desktop's Windows key
# and the menu key reach the trainer (the window asked the compositor for its shortcuts) and count as
# errors, their recovery ends by itself, every key of a burst is judged, and the log line adds up.
# Usage: rus2_wayland.sh PATH_TO_VEXAR PATH_TO_WAYLAND_INPUT
source "$(dirname "$0")/lib/wayland.bash"

readonly BINARY=$1
E2E_WAYLAND_INPUT=$2
readonly LETTERS=("${E2E_RUSSIAN_SET_KEYS[@]}")
readonly KEY_SUPER_L=133 KEY_MENU=135 KEY_CAPS_LOCK=66

e2e_start_display
# The desktop's bindings of the two keys work while no program asks for the keys.
for key in "$KEY_SUPER_L" "$KEY_MENU"; do
    e2e_keys "$key"
    sleep 0.3
    [[ -e "$E2E_DESKTOP_MENU" ]] || e2e_fail "the compositor's binding of key $key did not run"
    rm -f "$E2E_DESKTOP_MENU"
done

e2e_start_trainer "$BINARY"
# "Иванов": Caps Lock makes И of the B key; Shift with Caps Lock on gives the small в; Caps Lock off
# again, the rest is small.
e2e_keys "$KEY_CAPS_LOCK" 56 shift+40 "$KEY_CAPS_LOCK" 41 29 44 40
e2e_keys "$KEY_TAB" 15 # five minutes
sleep 0.3
e2e_open_rus2
uncovered=$(e2e_uncovered_pixels)
[[ "$uncovered" == 0 ]] || e2e_fail "the level 2 screen leaves $uncovered pixels of the desktop uncovered"

e2e_keys "${LETTERS[@]}"
e2e_keys "$KEY_SUPER_L"
sleep 1 # the recovery runs for ten ticks of the fast timer, then the screen takes keys again
e2e_keys "${LETTERS[@]}" "$KEY_MENU"
sleep 1
sleep 2 # the clock runs once a key was typed; let it count a few seconds
[[ ! -e "$E2E_DESKTOP_MENU" ]] || e2e_fail "the desktop took the Windows or the menu key from the trainer"
e2e_leave_rus2

e2e_read_rus2_line
typed=$((2 * ${#LETTERS[@]}))
((E2E_COUNT + E2E_ERRORS == typed + 2)) ||
    e2e_fail "$E2E_COUNT signs and $E2E_ERRORS errors for $typed letters, the Windows and the menu key"
# One sweep before the Windows key and one after: a sign in each shows the screen took keys again.
((E2E_COUNT >= 2)) || e2e_fail "$E2E_COUNT signs: a sweep over the set went unanswered"
((E2E_SECONDS >= 1)) || e2e_fail "the clock counted no second"
expected_speed=$(awk -v n="$E2E_COUNT" -v s="$E2E_SECONDS" 'BEGIN { printf "%d", int(n / (s / 60)) }')
((E2E_SPEED == expected_speed)) ||
    e2e_fail "speed $E2E_SPEED for $E2E_COUNT signs in $E2E_SECONDS s, expected $expected_speed"
echo "PASS: $E2E_COUNT signs, $E2E_ERRORS errors for $typed letters, the Windows and the menu key, $E2E_SECONDS s"
