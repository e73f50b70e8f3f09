#!/usr/bin/env bash
# Synthesises the trainer's cue sounds into assets/sounds/ as short mono 22050 Hz 16-bit WAV files.
# Every sound starts at its first sample (no leading silence), so a cue is heard as soon as it plays.
set -euo pipefail

out_dir="$(cd "$(dirname "$0")/.." && pwd)/assets/sounds"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"

format=(-r 22050 -c 1 -b 16)
export SOX_OPTS="-D"  # no random dither, so the same script always makes the same files

# note FILE SECONDS WAVE FREQUENCY [EFFECT...]: one note with a quick attack and a soft tail.
note() {
    local file=$1 seconds=$2 wave=$3 frequency=$4
    shift 4
    sox -n "${format[@]}" "$work/$file" synth "$seconds" "$wave" "$frequency" "$@" \
        fade q 0.005 "$seconds" "$(awk -v s="$seconds" 'BEGIN { print s * 0.6 }')"
}

# chord FILE NOTE...: the notes sounding together.
chord() {
    local file=$1
    shift
    sox -m "${@/#/$work/}" "$work/$file"
}

# finish NAME PART...: the parts one after another, levelled, as assets/sounds/NAME.wav.
finish() {
    local name=$1
    shift
    sox "${@/#/$work/}" "${format[@]}" "$out_dir/$name.wav" gain -n -4
}

# A soft tick for a pressed button or a finished word.
note tick.wav 0.1 sine 1400 lowpass 3000
finish click tick.wav

# A low double buzz for an error: two short square pulses with a gap between.
note buzz.wav 0.13 square 180 lowpass 900
sox -n "${format[@]}" "$work/gap.wav" trim 0 0.06
finish error buzz.wav gap.wav buzz.wav

# A bright rising arpeggio for a good grade, ending on a held high note.
note up1.wav 0.11 triangle 523.25
note up2.wav 0.11 triangle 659.25
note up3.wav 0.11 triangle 783.99
note up4.wav 0.45 triangle 1046.5
finish good-grade up1.wav up2.wav up3.wav up4.wav

# A comic falling "wah-wah" for a poor grade: muted brass steps down, the last one wobbling.
note wah1.wav 0.24 sawtooth 392 lowpass 700 tremolo 4 60
note wah2.wav 0.24 sawtooth 370 lowpass 700 tremolo 4 60
note wah3.wav 0.24 sawtooth 349.23 lowpass 700 tremolo 4 60
note wah4.wav 0.45 sawtooth 329.63 lowpass 700 tremolo 7 70
finish poor-grade wah1.wav wah2.wav wah3.wav wah4.wav

# A cheerful start-up jingle: a quick run up to a major chord.
note run1.wav 0.12 square 392 lowpass 2500
note run2.wav 0.12 square 523.25 lowpass 2500
note run3.wav 0.12 square 659.25 lowpass 2500
note top1.wav 0.6 triangle 523.25
note top2.wav 0.6 triangle 659.25
note top3.wav 0.6 triangle 783.99
chord top.wav top1.wav top2.wav top3.wav
finish start-up run1.wav run2.wav run3.wav top.wav

# Two different alerts for a missing entry or a refused key: a falling two-tone and a single bell.
note ding.wav 0.2 sine 987.77
note dong.wav 0.35 sine 739.99
finish alert ding.wav dong.wav

note bell1.wav 0.5 sine 1318.5
note bell2.wav 0.5 sine 2637 gain -12
note bell3.wav 0.5 sine 3956 gain -20
chord bell.wav bell1.wav bell2.wav bell3.wav
finish alert-standard bell.wav
