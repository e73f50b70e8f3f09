#!/usr/bin/env bash
# A private PulseAudio server with one null sink, so tests can play sound on a machine without speakers
# and record what was played from the sink's monitor.
#   test_audio_server.sh start DIR [idle]   starts it with DIR as its runtime folder, prints PULSE_SERVER=...
#                                     (idle: without the stream of silence below, for measuring idleness)
#   test_audio_server.sh stop DIR    stops it
# The sink is called vexar_test; record it with: parec -d vexar_test.monitor
set -euo pipefail

command=${1:?start or stop}
dir=${2:?runtime folder}
mode=${3:-}
export PULSE_RUNTIME_PATH="$dir" PULSE_STATE_PATH="$dir" HOME="$dir"
socket="$dir/native"

case "$command" in
start)
    mkdir -p "$dir"
    # -n: no default configuration, only the modules named here; never exit while idle.
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
        --log-target=file:"$dir/pulseaudio.log" \
        -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
        -L "module-null-sink sink_name=vexar_test rate=22050 channels=1"
    for _ in $(seq 50); do
        if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
            if [ "$mode" = idle ]; then
                echo "PULSE_SERVER=unix:$socket"
                exit 0
            fi
            # An idle null sink hands its monitor out in two-second blocks; a stream of silence that
            # asks for low latency keeps it delivering what is played within milliseconds.
            PULSE_SERVER="unix:$socket" setsid pacat --playback --raw --format=s16le --rate=22050 \
                --channels=1 --latency-msec=10 /dev/zero >/dev/null 2>&1 &
            echo $! >"$dir/silence.pid"
            for _ in $(seq 50); do
                if [ -n "$(PULSE_SERVER="unix:$socket" pactl list short sink-inputs)" ]; then
                    echo "PULSE_SERVER=unix:$socket"
                    exit 0
                fi
                sleep 0.1
            done
            break
        fi
        sleep 0.1
    done
    echo "the audio server did not come up; see $dir/pulseaudio.log" >&2
    exit 1
    ;;
stop)
    # Wait until it is gone: it removes its files from the runtime folder on the way out.
    pid=$(cat "$dir/pid" 2>/dev/null || true)
    kill "$(cat "$dir/silence.pid" 2>/dev/null)" 2>/dev/null || true
    pulseaudio --kill 2>/dev/null || true
    for _ in $(seq 50); do
        if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
            exit 0
        fi
        sleep 0.1
    done
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
