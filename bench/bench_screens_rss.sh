#!/usr/bin/env bash
# Memory of the real trainer as a pupil goes round it once: a private Xvfb of 1280 × 1024 beside a
# private sound server, the trainer signed in with the keyboard, then every screen opened with the
# mouse the way a pupil does: each level's button on the title screen, its "Результат", "В начало" on
# the results screen; then the title screen's "Результат" and "О программе" and back with "Меню".
# Prints VmRSS after each screen has been up for a while (its pictures drawn), and the figure after all
# of them, per round.
# Usage: bench/bench_screens_rss.sh [VEXAR [ROUNDS [SECONDS]]]   (default build/vexar, 1 round, 1.5 s
# per screen). With SHOTS=DIR a screenshot of each screen is kept there, to see that the walk went right.
here="$(cd "$(dirname "$0")" && pwd)"
E2E_WIDTH=1280 E2E_HEIGHT=1024
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/../tests/e2e/lib/x11.bash"

binary=${1:-$here/../build/vexar}
rounds=${2:-1}
settle=${3:-1.5}
shot=0
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$E2E_TRAINER_PID/status"; }

# The levels in the order of the title screen's buttons: name, button's left and top (designed places,
# which every display from 1024 × 768 up keeps), and the height of the level's "Результат" button with
# the share of the free width it stands at.
levels=("Рус1 3600 8250 612 0.9" "Рус2 4440 8250 492 0.9" "Рус3 5280 8250 492 0.9" "Рус4 6120 8250 492 0.9"
    "Рус5 6990 8250 492 0.9" "Анг1 8520 8280 612 0.9" "Анг2 9360 8280 492 0.9" "Анг3 10200 8280 492 0.9"
    "Анг4 11040 8280 492 0.92")

shown() {
    kill -0 "$E2E_TRAINER_PID" 2>/dev/null || e2e_fail "the trainer ended on $1"
    sleep "$settle"
    printf '  %-26s VmRSS %6d kB\n' "$1" "$(rss)"
    if [[ -n "${SHOTS:-}" ]]; then
        mkdir -p "$SHOTS"
        e2e_screenshot "$SHOTS/$((++shot))-${1// /_}.png"
    fi
}

e2e_start_display
e2e_start_idle_sound_server

for ((round = 1; round <= rounds; round++)); do
    echo "round $round:"
    e2e_start_trainer "$binary"
    shown "title screen"
    e2e_sign_in_ivanov 15
    for level in "${levels[@]}"; do
        read -r name left top result_height result_share <<<"$level"
        e2e_click_twips "$left" "$top" 612 612
        shown "$name"
        e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 "$result_share")" \
            "$(e2e_free_share "$E2E_HEIGHT_TWIPS" "$result_height" 0.8)" 1572 "$result_height"
        shown "results after $name"
        e2e_click_twips 3840 "$(e2e_of_display "$E2E_HEIGHT_TWIPS" 0.9)" 1692 372 # В начало
        shown "title screen"
    done
    e2e_click_title_results
    shown "results from the title"
    e2e_click_twips 3840 "$(e2e_of_display "$E2E_HEIGHT_TWIPS" 0.9)" 1692 372
    e2e_click_twips 2760 9600 1815 285 # О программе
    shown "About"
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.5)" "$(e2e_of_display "$E2E_HEIGHT_TWIPS" 0.9)" 1572 492
    shown "title screen"
    echo "round $round: after every screen once VmRSS $(rss) kB"
    kill "$E2E_TRAINER_PID"
    wait "$E2E_TRAINER_PID" 2>/dev/null || true
    E2E_TRAINER_PID=""
done
