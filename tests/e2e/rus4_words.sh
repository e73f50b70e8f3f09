#!/usr/bin/env bash
# A pupil opens Russian level 4, reads each word off its button and types it on the keys; each word
# is taken at its last letter and the next one shown, and the log counts every word typed.
# Usage: rus4_words.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/word_levels.bash"

e2e_drill_russian "$1" 6120 8250 5955 5292 4 # Русск4; the word button and the typing box
sleep 1.5 # the clock runs from the first key; let it count a second or two
e2e_leave_and_check_line Ру4 сл 4
