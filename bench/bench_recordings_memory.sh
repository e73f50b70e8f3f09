#!/usr/bin/env bash
# Memory with the sound up and with every recording decoded: the real trainer in a private Xvfb beside
# a private sound server, VmRSS 3 s after its title screen is up (the start-up sound just played, the
# sound device still awake) and 4 s later (the device asleep, its output closed), then 3 s after
# Англ3 is opened with the mouse (its screen decodes all 63 recordings). Prints one line per round;
# then one more for a server that never answers (a socket that takes the connection and says nothing,
# as a busy or stopped server does): VmRSS 6 s after the title screen is up, the first opening failed,
# and whether the server's client library or ALSA's is mapped.
# Usage: bench/bench_recordings_memory.sh [VEXAR [ROUNDS]]   (default build/vexar, 3 rounds)
here="$(cd "$(dirname "$0")" && pwd)"
# A 1280 × 1024 display, as the figures in README are taken; E2E_WIDTH and E2E_HEIGHT choose another.
export E2E_HEIGHT=${E2E_HEIGHT:-1024}
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/../tests/e2e/lib/x11.bash"

binary=${1:-$here/../build/vexar}
rounds=${2:-3}
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }

e2e_start_display
e2e_start_idle_sound_server

for ((round = 1; round <= rounds; round++)); do
    e2e_start_trainer "$binary"
    sleep 2 # with e2e_start_trainer's second: 3 s after the first frame
    title=$(rss "$E2E_TRAINER_PID")
    sleep 4
    asleep=$(rss "$E2E_TRAINER_PID")
    e2e_sign_in_ivanov 15
    e2e_click_twips 10200 8280 612 612 # Англ3 on the title screen
    sleep 3
    echo "round $round: VmRSS on the title screen with sound up $title kB, asleep $asleep kB, with Англ3 open and its 63 recordings decoded $(rss "$E2E_TRAINER_PID") kB"
    kill "$E2E_TRAINER_PID"
    wait "$E2E_TRAINER_PID" 2>/dev/null || true
    E2E_TRAINER_PID=""
done

python3 -c "
import socket, sys, time
listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listening.bind(sys.argv[1])
listening.listen(8)
time.sleep(60)" "$E2E_TMP/silent" &
silent=$!
sleep 0.5
e2e_start_trainer "$binary" PULSE_SERVER="unix:$E2E_TMP/silent"
sleep 5
mapped() { grep -q "/$1" "/proc/$E2E_TRAINER_PID/maps" && echo yes || echo no; }
echo "a server that never answers: VmRSS on the title screen $(rss "$E2E_TRAINER_PID") kB, libpulse mapped $(mapped libpulse), libasound mapped $(mapped libasound)"
kill "$E2E_TRAINER_PID" "$silent"
wait "$E2E_TRAINER_PID" 2>/dev/null || true
E2E_TRAINER_PID=""
