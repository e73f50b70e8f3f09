#!/usr/bin/env bash
# A private PulseAudio server with one null sink, so tests can play sound on a machine without speakers
# and record what was played from the sink's monitor.
#   test_audio_server.sh start DIR [idle] [auth|stranger]
#                                    starts it with DIR as its runtime folder, prints PULSE_SERVER=...
#                                    idle: without the stream of silence below, for measuring idleness;
#                                    auth: clients must show the cookie DIR/cookie or be of this user;
#                                    stranger: as auth, the server run by another user (nobody), so
#                                    that only the cookie lets this user's clients in
#   test_audio_server.sh stop DIR    stops it
# The sink is called vexar_test; record it with: parec -d vexar_test.monitor. As on a desktop, the
# volume a program's stream was given is restored when the program opens one again.
# With VEXAR_TEST_SOUND_SERVER=pipewire the same is done by PipeWire's pulse server instead
# (tools/pipewire_sound_server.sh, from packages unpacked beside the system).
set -euo pipefail
if [ "${VEXAR_TEST_SOUND_SERVER:-}" = pipewire ]; then
    exec bash "$(dirname "$0")/pipewire_sound_server.sh" "$@"
fi
source "$(dirname "$0")/sound_server_ready.bash"

command=${1:?start or stop}
dir=${2:?runtime folder}
shift 2
mode= access=anyone
for word in "$@"; do
    case "$word" in
    idle) mode=idle ;;
    auth | stranger) access=$word ;;
    *)
        echo "unknown mode: $word" >&2
        exit 2
        ;;
    esac
done
export PULSE_RUNTIME_PATH="$dir" PULSE_STATE_PATH="$dir" HOME="$dir"
socket="$dir/native"
protocol="module-native-protocol-unix socket=$socket auth-anonymous=1"
runAs=()
if [ "$access" != anyone ]; then
    protocol="module-native-protocol-unix socket=$socket auth-anonymous=0 auth-cookie=$dir/cookie"
    # The tools below show the cookie; the server makes it when it starts.
    export PULSE_COOKIE="$dir/cookie"
fi
if [ "$access" = stranger ]; then
    runAs=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

case "$command" in
start)
    mkdir -p "$dir"
    [ "$access" != stranger ] || chown nobody:nogroup "$dir"
    # -n: no default configuration, only the modules named here; never exit while idle.
    "${runAs[@]}" pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
        --log-target=file:"$dir/pulseaudio.log" \
        -L "$protocol" \
        -L "module-null-sink sink_name=vexar_test rate=22050 channels=1" \
        -L "module-stream-restore restore_device=false"
    for _ in $(seq 50); do
        if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
            sound_server_ready "$socket" "$dir" "$mode" && exit 0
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
    # One run by another user may not heed that: then its process is told to stop.
    pulseaudio --kill 2>/dev/null || { [ -z "$pid" ] || kill "$pid" 2>/dev/null; } || true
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
