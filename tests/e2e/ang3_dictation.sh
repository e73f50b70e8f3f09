#!/usr/bin/env bash
# A pupil works English level 3 by ear with the sound on: Start dictates the first symbol, and every
# correct key the next one at once; a wrong key dictates nothing. The pupil reads each symbol off the
# big button (from a screenshot) and types it. The trainer is started from a folder that holds no
# recordings: it finds them beside itself. A private sound server's sink hears every recording, so
# the sounds heard are the symbols counted plus the first one (and one "error" cue per error).
# Usage: ang3_dictation.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"
source "$(dirname "$0")/lib/symbols.bash"

readonly BINARY=$1
TOOLS="$(cd "$(dirname "$0")/../../tools" && pwd)"
readonly TOOLS
readonly SYMBOLS_TO_TYPE=10
readonly RATE=22050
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
export "${pulse?}"

e2e_learn_english_symbols
# Started from the test's own folder: no recordings there.
cd "$E2E_TMP" || e2e_fail "no test folder"
e2e_start_trainer "$BINARY"
e2e_sign_in_ivanov 15 # the key of "5"
e2e_click_twips 10200 8280 612 612 # Англ3 on the title screen
sleep 1.5 # the button's click has sounded

# From here on the sink records; only the dictation and error cues sound.
parec --device=vexar_test.monitor --format=s16le --rate=$RATE --channels=1 --latency-msec=10 --raw \
    >"$E2E_TMP/heard.raw" &
PAREC_PID=$!
sleep 0.5

e2e_click_ang3_start

typed=0
for ((i = 0; i < SYMBOLS_TO_TYPE; i++)); do
    sleep 1 # with the reading, longer than any recording: each is heard whole, with silence after it
    symbol=$(e2e_read_big_button || true)
    if [[ -z "$symbol" ]]; then
        echo "no symbol could be read off the button; stopping here" >&2
        break
    fi
    e2e_type_english_symbol "$symbol"
    typed=$((typed + 1))
done
sleep 1.5
kill "$PAREC_PID"
PAREC_PID=""

# Leave through the results, and read Анг3's line from the log.
e2e_click_results
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10
e2e_read_ang3_line
count=$E2E_COUNT errors=$E2E_ERRORS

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
