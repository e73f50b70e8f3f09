#!/usr/bin/env bash
# Renders the title screen's pictures for the display sizes schools have most, so that the package
# carries them and a pupil's very first start shows the title screen whole at once, without rendering.
#
#   render_title_pictures.sh VEXAR OUT_DIR
#
# Runs the trainer VEXAR on the offscreen platform once per size, in a home of its own, until the
# title screen has kept its pictures in its picture cache, and gathers the kept files into OUT_DIR
# (they are found there by what they are drawn from, as in the cache). A size whose pictures do not come
# is said and left out: the trainer then renders them on that display, as for any other size.
set -euo pipefail

vexar=$1
out_dir=$2
sizes=(1920x1080 1366x768 1536x864 1440x900 1280x720 1600x900 1280x1024 1024x768 1280x800 1680x1050
    1920x1200 2560x1440)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out_dir"
mkdir -p "$out_dir"

kept="$work/home/.cache/vexar/pictures"
mkdir -p "$kept"
count_kept() { find "$kept" -name "*.pixels" | wc -l; }

for size in "${sizes[@]}"; do
    width=${size%x*}
    height=${size#*x}
    printf '{ "screens": [ { "name": "display", "x": 0, "y": 0, "width": %d, "height": %d,
      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }\n' "$width" "$height" >"$work/display.json"
    before=$(count_kept)
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state" \
        XDG_RUNTIME_DIR="$work" DBUS_SESSION_BUS_ADDRESS=disabled: PULSE_SERVER=unix:/nonexistent \
        QT_QPA_PLATFORM="offscreen:configfile=$work/display.json" \
        "$vexar" </dev/null >/dev/null 2>"$work/stderr" &
    trainer=$!
    # Done once new pictures have come and no more came for half a second; 20 s at most.
    settled=0 last=$before
    for _ in $(seq 200); do
        sleep 0.1
        now=$(count_kept)
        if ((now > before && now == last)); then
            settled=$((settled + 1))
            ((settled >= 5)) && break
        else
            settled=0
        fi
        last=$now
    done
    kill "$trainer" 2>/dev/null || true
    wait "$trainer" 2>/dev/null || true
    if ((settled < 5)); then
        echo "render_title_pictures: no pictures came for $size" >&2
        cat "$work/stderr" >&2
    fi
done

find "$kept" -name '*.pixels' -exec cp {} "$out_dir/" \; 2>/dev/null || true
echo "render_title_pictures: $(find "$out_dir" -name '*.pixels' | wc -l) pictures in $out_dir"
