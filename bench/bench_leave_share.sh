#!/usr/bin/env bash
# Leaving with the results folder on a slow share: the real trainer in a private Xvfb of 1280 × 800,
# its settings naming a share mounted through sshfs over a link that holds every chunk back in each
# direction (tests/e2e/lib/share.bash's SFTP server, no SSH daemon, reached through a small forwarder),
# and, in turn, a folder on the local disk. Per run: a pupil signs in, opens the results and clicks
# "Выход"; the time runs from the click to the first look at the screen that shows the printing
# question's yellow box, and on to the program's end after "Нет" is clicked at once. Prints the
# lowest, median and highest of each, share and local folder side by side.
# Usage: bench/bench_leave_share.sh [VEXAR [RUNS [DELAY_MS]]]   (default build/vexar, 5 runs, 50 ms each way)
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/../tests/e2e/lib/share.bash"

binary=${1:-$here/../build/vexar}
runs=${2:-5}
delay_ms=${3:-50}

now_ms() {
    date +%s%3N
}

e2e_start_display

# The slow link, run by the share's forwarder for each connection sshfs makes: standard input and
# output (that connection) to the server's port, every chunk passed on DELAY ms after it came, in
# order, in both directions (a round trip costs twice the delay, as on a far or busy line).
cat >"$E2E_TMP/slow_link.py" <<'PYTHON'
import os, queue, socket, sys, threading, time

host, port, delay = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]) / 1000
server = socket.create_connection((host, port))

def write_all(handle, data):
    while data:
        data = data[os.write(handle, data):]

def pump(read, write, close):
    chunks = queue.Queue()
    def send():
        while True:
            due, data = chunks.get()
            time.sleep(max(0.0, due - time.monotonic()))
            if not data:
                close()
                return
            write(data)
    sender = threading.Thread(target=send)
    sender.start()
    while True:
        try:
            data = read()
        except OSError:
            data = b""
        chunks.put((time.monotonic() + delay, data))
        if not data:
            break
    sender.join()

def to_server():
    pump(lambda: os.read(0, 65536), server.sendall, lambda: server.shutdown(socket.SHUT_WR))

upstream = threading.Thread(target=to_server, daemon=True)
upstream.start()
pump(lambda: server.recv(65536), lambda data: write_all(1, data), lambda: os.close(1))
PYTHON

# The look at the screen: one pixel of the root window read with Xlib, about every millisecond, from
# just before the command that clicks is started until the pixel has the colour; prints the
# milliseconds. The command runs beside the looking: xdotool's click lingers some 100 ms after the
# button's release.
cat >"$E2E_TMP/wait_for_colour.py" <<'PYTHON'
import ctypes, subprocess, sys, time

x, y, colour, limit = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3], 16), float(sys.argv[4])
xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XGetPixel.restype = ctypes.c_ulong
xlib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
xlib.XDestroyImage.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
root = xlib.XDefaultRootWindow(display)
ALL_PLANES, Z_PIXMAP = 0xFFFFFFFFFFFFFFFF, 2

def pixel():
    image = xlib.XGetImage(display, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    value = xlib.XGetPixel(image, 0, 0) & 0xFFFFFF
    xlib.XDestroyImage(image)
    return value

if pixel() == colour:
    sys.exit("the colour is there before the click")
start = time.monotonic()
click = subprocess.Popen(sys.argv[5:])
while pixel() != colour:
    if time.monotonic() - start > limit:
        sys.exit("the colour did not come")
    time.sleep(0.001)
print(round((time.monotonic() - start) * 1000))
click.wait()
PYTHON

E2E_SHARE_PROXY="python3 $E2E_TMP/slow_link.py %h %p $delay_ms"
e2e_start_share
mkdir -p "$E2E_TMP/local-results" "$E2E_TMP/system-config"

# What one small write costs on each: a new file, 100 bytes, synced.
probe_ms() {
    local start
    start=$(now_ms)
    dd if=/dev/zero of="$1/probe" bs=100 count=1 conv=fsync status=none
    echo $(($(now_ms) - start))
    rm -f "$1/probe"
}
echo "a 100-byte file made and synced: on the share $(probe_ms "$E2E_SHARE_MOUNT") ms, in the local folder $(probe_ms "$E2E_TMP/local-results") ms"

# The printing question's box (5640, 7080 twips, 4815 × 315) in the trainer's yellow, &H0080FFFF&;
# the point is inside the box, left of its text.
readonly QUESTION_X=$((5640 / 15 + 3)) QUESTION_Y=$((7080 / 15 + 315 / 15 / 2)) QUESTION_RGB=ffff80
# Выход's and Нет's centres, from the clicks the tests make on them.
# shellcheck disable=SC2317 # called by the clicks
exit_point=$(
    e2e_click_at() { echo "$1 $2"; }
    e2e_click_exit
)
# shellcheck disable=SC2317
no_point=$(
    e2e_click_at() { echo "$1 $2"; }
    e2e_click_no
)

# One run with the results in FOLDER, as computer NAME; appends "question_ms end_ms" to the list LIST.
leave_once() {
    local name=$1 folder=$2 list=$3 question ended clicked
    # shellcheck disable=SC2034 # read by e2e_launch_trainer
    E2E_HOME="$E2E_TMP/computers/$name" E2E_LOG=""
    mkdir -p "$E2E_HOME/config/vexar"
    printf '[results]\nfolder=%s\nmachine=%s\n' "$folder" "$name" >"$E2E_HOME/config/vexar/vexar.conf"
    e2e_start_trainer "$binary" XDG_CONFIG_DIRS="$E2E_TMP/system-config"
    e2e_sign_in_ivanov 11 # the key of "2"
    e2e_click_title_results
    # shellcheck disable=SC2086 # x and y
    xdotool mousemove $exit_point
    sleep 0.3
    clicked=$(now_ms)
    question=$(python3 "$E2E_TMP/wait_for_colour.py" "$QUESTION_X" "$QUESTION_Y" "$QUESTION_RGB" 10 xdotool click 1) ||
        e2e_fail "the printing question did not show"
    # shellcheck disable=SC2086 # x and y
    xdotool mousemove $no_point click 1 &
    while kill -0 "$E2E_TRAINER_PID" 2>/dev/null && (($(now_ms) - clicked < 20000)); do
        sleep 0.01
    done
    ended=$(($(now_ms) - clicked))
    wait $!
    e2e_expect_exit_0 1
    echo "$question $ended" >>"$list"
}

# Lowest, median and highest of column COLUMN of the list.
figures() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { printf "%d / %d / %d ms", v[1], v[int((NR + 1) / 2)], v[NR] }'
}

: >"$E2E_TMP/share.list"
: >"$E2E_TMP/local.list"
# In turn, so that a machine that slows down or speeds up meanwhile weighs on both.
for ((run = 1; run <= runs; run++)); do
    leave_once slow "$E2E_SHARE_MOUNT" "$E2E_TMP/share.list"
    leave_once local "$E2E_TMP/local-results" "$E2E_TMP/local.list"
done
echo "Выход to the printing question on screen (lowest / median / highest of $runs):"
echo "  share, ${delay_ms} ms each way:  $(figures "$E2E_TMP/share.list" 1)"
echo "  local folder:              $(figures "$E2E_TMP/local.list" 1)"
echo "Выход to the program's end, Нет clicked as soon as the question showed:"
echo "  share, ${delay_ms} ms each way:  $(figures "$E2E_TMP/share.list" 2)"
echo "  local folder:              $(figures "$E2E_TMP/local.list" 2)"
# A run with no level worked leaves a record of one line.
echo "records the share got: $(find "$E2E_SHARE" -name 'slow-*.txt' -exec cat {} + | tr -cd '\n' | wc -l) of $runs"
