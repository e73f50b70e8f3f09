#!/usr/bin/env bash
# A pupil works English level 3 by ear with the sound on: Start dictates the first symbol, and every
# correct key the next one at once; a wrong key dictates nothing. The pupil reads each symbol off the
# big button (from a screenshot) and types it. The trainer is started from a folder that holds no
# recordings: it finds them beside itself. A private sound server's sink hears every recording, so
# the sounds heard are the symbols counted plus the first one (and one "error" cue per error).
# Usage: ang3_dictation.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1
readonly TOOLS="$(cd "$(dirname "$0")/../../tools" && pwd)"
readonly SYMBOLS_TO_TYPE=10
readonly RATE=22050
# Keys of the US keymap for what Анг3 shows: a … z, then the five marks.
declare -A KEY_OF=([a]=38 [b]=56 [c]=54 [d]=40 [e]=26 [f]=41 [g]=42 [h]=43 [i]=31 [j]=44 [k]=45 [l]=46
    [m]=58 [n]=57 [o]=32 [p]=33 [q]=24 [r]=27 [s]=39 [t]=28 [u]=30 [v]=55 [w]=25 [x]=53 [y]=29 [z]=52
    [',']=59 ['.']=60 [';']=47)
declare -A SHIFTED_KEY_OF=([':']=47 ['"']=48)

for tool in pulseaudio parec import convert compare fc-match; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is needed"
done

e2e_start_display
audio_dir="$E2E_TMP/audio"
mkdir -p "$audio_dir"
pulse=$(bash "$TOOLS/test_audio_server.sh" start "$audio_dir") || e2e_fail "no sound server"
stop_audio() {
    local status=$?
    set +e
    [[ -n "${PAREC_PID:-}" ]] && kill "$PAREC_PID" 2>/dev/null
    bash "$TOOLS/test_audio_server.sh" stop "$audio_dir"
    (exit "$status")
    e2e_cleanup # hands on the test's status
}
trap stop_audio EXIT
export "${pulse?}" SDL_AUDIODRIVER=pulseaudio

# Started from the test's own folder: no recordings there.
cd "$E2E_TMP"
e2e_start_trainer "$BINARY"
e2e_sign_in_ivanov 15 # the key of "5"
e2e_click_twips 10200 8280 612 612 # Англ3 on the title screen
sleep 1.5 # the button's click has sounded

# From here on the sink records; only the dictation and error cues sound.
parec --device=vexar_test.monitor --format=s16le --rate=$RATE --channels=1 --latency-msec=10 --raw \
    >"$E2E_TMP/heard.raw" &
PAREC_PID=$!
sleep 0.5

start_left=$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5) start_top=$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.22)
e2e_click_twips "$start_left" "$start_top" 1812 492

# Reading the big button as a pupil does: its symbol is the one of the set it looks most like. Each
# symbol is drawn once in the trainer's face, cut to its outline and brought to 32 × 32; the button's
# middle from a screenshot is treated the same way and compared with each.
readonly SYMBOLS=(a b c d e f g h i j k l m n o p q r s t u v w x y z '"' ',' '.' ':' ';')
normalise() {
    convert "$1" -colorspace Gray -threshold 60% -trim +repage -resize 32x32 -gravity center \
        -background white -extent 32x32 "$2"
}
font=$(fc-match -f '%{file}' 'Liberation Sans')
for i in "${!SYMBOLS[@]}"; do
    convert -size 200x200 xc:white -font "$font" -pointsize 64 -gravity center -fill black \
        -annotate +0+0 "${SYMBOLS[$i]}" "$E2E_TMP/drawn.png"
    normalise "$E2E_TMP/drawn.png" "$E2E_TMP/symbol$i.png"
done
read_symbol() {
    local width=$((1932 / 15 - 16)) height=$((1692 / 15 - 16))
    local left=$(((E2E_WIDTH - width) / 2)) top=$(((E2E_HEIGHT - height) / 2))
    import -window root -crop "${width}x${height}+${left}+${top}" "$E2E_TMP/screen.png"
    normalise "$E2E_TMP/screen.png" "$E2E_TMP/shown.png"
    local i distance best="" least=1
    for i in "${!SYMBOLS[@]}"; do
        distance=$(compare -metric RMSE "$E2E_TMP/shown.png" "$E2E_TMP/symbol$i.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        if awk -v d="$distance" -v l="$least" 'BEGIN { exit !(d < l) }'; then
            least=$distance best=${SYMBOLS[$i]}
        fi
    done
    # Nothing like any symbol (an empty button) is no symbol.
    echo "read '$best' at $least" >&2
    awk -v l="$least" 'BEGIN { exit !(l < 0.45) }' && printf '%s' "$best"
}

typed=0
for ((i = 0; i < SYMBOLS_TO_TYPE; i++)); do
    sleep 1 # with the reading, longer than any recording: each is heard whole, with silence after it
    symbol=$(read_symbol || true)
    if [[ -z "$symbol" ]]; then
        echo "no symbol could be read off the button; stopping here" >&2
        break
    elif [[ -n "${KEY_OF[$symbol]:-}" ]]; then
        e2e_keys "${KEY_OF[$symbol]}"
    elif [[ -n "${SHIFTED_KEY_OF[$symbol]:-}" ]]; then
        e2e_shifted_key "${SHIFTED_KEY_OF[$symbol]}"
    fi
    typed=$((typed + 1))
done
sleep 1.5
kill "$PAREC_PID"
PAREC_PID=""

# Leave through the results, and read Анг3's line from the log.
e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.8)" 1572 492
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10
line=$(iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" | tr -d '\r' | grep ' Ан3: ') || e2e_fail "no Ан3 line in the log"
pattern='^ Ан3: зн ([0-9]+) ош ([0-9]+) вр'
[[ "$line" =~ $pattern ]] || e2e_fail "not a level 3 line: '$line'"
count=${BASH_REMATCH[1]} errors=${BASH_REMATCH[2]}

# Sounds heard: stretches above about -40 dB, apart by more than 150 ms of silence.
sounds=$(od -An -v -td2 -w2 "$E2E_TMP/heard.raw" | awk -v rate=$RATE '
    function abs(v) { return v < 0 ? -v : v }
    { if (abs($1) >= 300) { if (!inside || NR - last > 0.15 * rate) { n++; inside = 1 } last = NR } }
    END { print n + 0 }')

((typed >= 5)) || e2e_fail "only $typed symbols could be read off the screen"
((count + errors == typed)) || e2e_fail "$count signs and $errors errors for $typed keys"
((sounds == count + 1 + errors)) ||
    e2e_fail "$sounds sounds heard for $count signs and $errors errors: expected $((count + 1 + errors))"
echo "PASS: $typed symbols typed by what the screen showed, $count counted, $errors errors, $sounds sounds heard"
