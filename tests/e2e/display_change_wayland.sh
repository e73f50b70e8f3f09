#!/usr/bin/env bash
# The output of a Wayland desktop (sway) changes its mode during a lesson (lib/display_change.bash):
# 1280 × 1024, then 800 × 600, 1024 × 768, 800 × 600 and 1280 × 1024 again.
# Usage: display_change_wayland.sh PATH_TO_VEXAR PATH_TO_WAYLAND_INPUT
E2E_WIDTH=1280 E2E_HEIGHT=1024
source "$(dirname "$0")/lib/wayland.bash"
source "$(dirname "$0")/lib/lit_keys.bash"
source "$(dirname "$0")/lib/word_levels.bash"
source "$(dirname "$0")/lib/display_change.bash"

E2E_WAYLAND_INPUT=$2

# The pointer's picture, which sway draws into the headless output, can hold a pixel or two of the
# desktop's ground grey at its soft edge; a strip of the output left uncovered is hundreds of pixels.
kPointerPixels=64

# Gives the output WIDTH × HEIGHT pixels and waits until the trainer's window covers it again.
e2e_resize_display() {
    local width=$1 height=$2 tries uncovered=""
    swaymsg output HEADLESS-1 mode "${width}x${height}" >/dev/null || e2e_fail "sway refused the mode ${width}x${height}"
    for ((tries = 0; tries < 40; tries++)); do
        uncovered=$(e2e_uncovered_pixels "$width" "$height")
        [[ "$uncovered" =~ ^[0-9]+$ ]] && ((uncovered <= kPointerPixels)) && break
        sleep 0.25
    done
    [[ "$uncovered" =~ ^[0-9]+$ ]] && ((uncovered <= kPointerPixels)) ||
        e2e_fail "the trainer leaves $uncovered pixels of the ${width}x${height} output uncovered"
    E2E_SIZE=("$width" "$height")
    sleep 0.5 # the screens are painted again
}

e2e_start_display
E2E_SIZE=("$E2E_WIDTH" "$E2E_HEIGHT")
e2e_display_change_lesson "$1"
