# Shared by the private sound servers' scripts (test_audio_server.sh, pipewire_sound_server.sh).
# Once the server at SOCKET answers: unless MODE is idle, starts the stream of silence that keeps its
# sink delivering (its process id in DIR/silence.pid) and waits until that stream plays to a sink;
# then prints PULSE_SERVER=... . Fails if the stream never reaches a sink.
#   sound_server_ready SOCKET DIR MODE
sound_server_ready() {
    local socket=$1 dir=$2 mode=$3
    if [ "$mode" != idle ]; then
        # An idle null sink hands its monitor out in large blocks (two seconds); a stream of silence
        # that asks for low latency keeps it delivering what is played within milliseconds.
        PULSE_SERVER="unix:$socket" setsid pacat --playback --raw --format=s16le --rate=22050 \
            --channels=1 --latency-msec=10 /dev/zero >/dev/null 2>&1 &
        echo $! >"$dir/silence.pid"
        local tries
        for ((tries = 0; tries < 50; tries++)); do
            # A stream not yet linked to a sink shows the invalid index as its sink.
            if PULSE_SERVER="unix:$socket" pactl list short sink-inputs 2>/dev/null |
                awk '$2 != 4294967295 { linked = 1 } END { exit !linked }'; then
                break
            fi
            sleep 0.1
        done
        ((tries < 50)) || return 1
    fi
    echo "PULSE_SERVER=unix:$socket"
}
