#!/usr/bin/env bash
# The trainer's one window has no button in the desktop's task bar: it asks the window manager to
# leave it out before it is first shown, full-screen, and still ends as usual.
# Usage: no_task_bar_button.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1

e2e_start_display
e2e_start_trainer "$BINARY"
window=$(xdotool search --onlyvisible --name 'Вексар' | head -n1)
state=$(xprop -id "$window" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] || e2e_fail "the window asks for a task-bar button: $state"
[[ $state == *_NET_WM_STATE_FULLSCREEN* ]] || e2e_fail "the window is not full-screen: $state"

e2e_click_title_results
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10
echo "PASS: $state"
