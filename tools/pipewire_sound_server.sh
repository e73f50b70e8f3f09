#!/usr/bin/env bash
# A private PipeWire with its pulse server and one null sink, run from Debian's packages unpacked into a
# folder of their own (nothing installed system-wide), so the trainer's sound can be tried against the
# server that Debian's desktop runs by default.
#   pipewire_sound_server.sh fetch PREFIX   downloads Debian's packages (apt-get download, into
#                                           PREFIX/debs) and unpacks them into PREFIX (dpkg -x)
#   pipewire_sound_server.sh start DIR [PREFIX] [idle] [auth]
#                                           starts pipewire, wireplumber and pipewire-pulse with DIR as
#                                           their runtime folder, prints PULSE_SERVER=...
#                                           idle: without the stream of silence that keeps the sink's
#                                           monitor delivering at once;
#                                           auth: accepted for test_audio_server.sh's sake and changes
#                                           nothing: this server lets in every client that reaches its
#                                           socket, knows it by its credentials and never reads a cookie
#                                           (so "stranger", a server that admits by the cookie only, has
#                                           no equivalent here and is refused)
#   pipewire_sound_server.sh stop DIR       stops them
#   pipewire_sound_server.sh found -        whether the packages are unpacked in PREFIX (exit status)
# PREFIX defaults to $VEXAR_PIPEWIRE_PREFIX, else /tmp/vexar-pipewire. The sink is called vexar_test;
# record it with: parec -d vexar_test.monitor
set -euo pipefail
source "$(dirname "$0")/sound_server_ready.bash"

command=${1:?fetch, start, stop or found}
dir=${2:?folder}
shift 2
prefix=${VEXAR_PIPEWIRE_PREFIX:-/tmp/vexar-pipewire}
mode=
for word in "$@"; do
    case "$word" in
    idle) mode=idle ;;
    auth) ;;
    /*) prefix=$word ;;
    *)
        echo "unknown word: $word" >&2
        exit 2
        ;;
    esac
done

packages=(pipewire pipewire-bin pipewire-pulse libpipewire-0.3-0 libpipewire-0.3-common
    libpipewire-0.3-modules libspa-0.2-modules wireplumber libwireplumber-0.4-0 liblua5.3-0)

if [ "$command" = fetch ]; then
    mkdir -p "$dir/debs"
    (cd "$dir/debs" && apt-get download "${packages[@]}")
    for deb in "$dir"/debs/*.deb; do
        dpkg -x "$deb" "$dir"
    done
    echo "unpacked into $dir"
    exit 0
fi

lib="$prefix/usr/lib/x86_64-linux-gnu"
share="$prefix/usr/share"
bin="$prefix/usr/bin"
socket="$dir/native"

# Everything these programs look for is in the prefix or in DIR, never in the machine's own folders.
environment() {
    export XDG_RUNTIME_DIR="$dir" PIPEWIRE_RUNTIME_DIR="$dir" HOME="$dir/home"
    export XDG_CONFIG_HOME="$dir/home/.config" XDG_STATE_HOME="$dir/home/.local/state"
    export XDG_DATA_HOME="$dir/home/.local/share" XDG_DATA_DIRS="$share"
    export LD_LIBRARY_PATH="$lib" SPA_PLUGIN_DIR="$lib/spa-0.2" SPA_DATA_DIR="$share/spa-0.2"
    export PIPEWIRE_MODULE_DIR="$lib/pipewire-0.3" PIPEWIRE_CONFIG_DIR="$dir/config"
    export WIREPLUMBER_MODULE_DIR="$lib/wireplumber-0.4" WIREPLUMBER_DATA_DIR="$share/wireplumber"
    export WIREPLUMBER_CONFIG_DIR="$dir/config/wireplumber"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus" PIPEWIRE_LOG_SYSTEMD=false
    unset PULSE_SERVER PULSE_RUNTIME_PATH DISPLAY
}

# Starts one program in the background, its output in DIR/NAME.log and its process id in DIR/NAME.pid.
launch() {
    local name=$1
    shift
    setsid "$@" >"$dir/$name.log" 2>&1 </dev/null &
    echo $! >"$dir/$name.pid"
}

configure() {
    mkdir -p "$dir/config/wireplumber" "$dir/home/.config" "$dir/pulse"
    cp "$share/pipewire/pipewire.conf" "$dir/config/"
    # The pulse server listening at DIR/native only, with a null sink of our rate and one channel
    # made as the pulse server's module (so that unloading the module removes the sink, as with
    # PulseAudio).
    sed -e "s|^\( *\)\"unix:native\"|\1\"unix:$socket\"|" \
        -e 's|^pulse.cmd = \[|&\
    { cmd = "load-module" args = "module-null-sink sink_name=vexar_test rate=22050 channels=1" }|' \
        "$share/pipewire/pipewire-pulse.conf" >"$dir/config/pipewire-pulse.conf"
    cp "$share/pipewire/client.conf" "$dir/config/"
    # The session manager without the hardware it would look for: no sound cards, cameras, Bluetooth.
    cp -r "$share/wireplumber/." "$dir/config/wireplumber/"
    sed -i '/_monitor.enable()/d' "$dir/config/wireplumber/main.lua.d/90-enable-all.lua"
    sed -i '/bluetooth.lua/d' "$dir/config/wireplumber/wireplumber.conf"
}

case "$command" in
found)
    [ -x "$bin/pipewire" ] && [ -x "$bin/wireplumber" ]
    ;;
start)
    if [ ! -x "$bin/pipewire" ]; then
        echo "no PipeWire in $prefix; run: $0 fetch $prefix" >&2
        exit 1
    fi
    mkdir -p "$dir"
    environment
    configure
    # A session bus of their own, as on a desktop (the session manager will not run without one).
    dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nofork --nopidfile \
        >"$dir/dbus.log" 2>&1 </dev/null &
    echo $! >"$dir/dbus.pid"
    for _ in $(seq 50); do
        [ -S "$dir/bus" ] && break
        sleep 0.1
    done
    launch pipewire "$bin/pipewire"
    for _ in $(seq 50); do
        [ -S "$dir/pipewire-0" ] && break
        sleep 0.1
    done
    launch wireplumber "$bin/wireplumber"
    launch pipewire-pulse "$bin/pipewire" -c pipewire-pulse.conf
    cp "$dir/pipewire-pulse.pid" "$dir/pid" # the pulse server's process, as for PulseAudio
    for _ in $(seq 100); do
        if PULSE_SERVER="unix:$socket" pactl list short sinks 2>/dev/null | grep -q vexar_test; then
            PULSE_SERVER="unix:$socket" pactl set-default-sink vexar_test >/dev/null 2>&1 || true
            sound_server_ready "$socket" "$dir" "$mode" && exit 0
            break
        fi
        sleep 0.1
    done
    echo "PipeWire's pulse server did not come up; see $dir/*.log" >&2
    exit 1
    ;;
stop)
    for name in silence pipewire-pulse wireplumber pipewire dbus; do
        pid=$(cat "$dir/$name.pid" 2>/dev/null || true)
        [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    done
    for name in silence pipewire-pulse wireplumber pipewire dbus; do
        pid=$(cat "$dir/$name.pid" 2>/dev/null || true)
        for _ in $(seq 50); do
            if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
                break
            fi
            sleep 0.1
        done
        rm -f "$dir/$name.pid"
    done
    rm -f "$dir/pid"
    ;;
*)
    echo "unknown command: $command" >&2
    exit 2
    ;;
esac
