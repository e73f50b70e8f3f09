#!/usr/bin/env bash
# A pupil opens Russian level 5, reads each phrase off its button and types it, spaces and digits
# included; each phrase is taken at its last key and the next one shown, and the log counts them all.
# Usage: rus5_phrases.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/word_levels.bash"

e2e_drill_russian "$1" 6990 8250 10995 8805 3 # Русск5; the phrase button and the typing box
sleep 1.5 # the clock runs from the first key; let it count a second or two
e2e_leave_and_check_line Ру5 фр 3
