#!/usr/bin/env bash
# The display of an X11 desktop changes its size through RandR during a lesson (lib/display_change.bash):
# 1280 × 1024, then 800 × 600, 1024 × 768, 800 × 600 and 1280 × 1024 again.
# Usage: display_change_x11.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/xephyr.bash"
source "$(dirname "$0")/lib/lit_keys.bash"
source "$(dirname "$0")/lib/word_levels.bash"
source "$(dirname "$0")/lib/display_change.bash"

e2e_start_resizable_display 1280 1024
e2e_display_change_lesson "$1"
