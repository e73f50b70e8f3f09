#!/usr/bin/env bash
# Synthesises the 63 recordings the level-3 screens dictate into assets/recordings/, one MP3 per
# symbol, named as the screens ask for them ("а224.mp3" … "я255.mp3", "a97.mp3" … "z122.mp3",
# "ал(34).mp3" … "ал(59).mp3"; the names are UTF-8 on disk).
#
# Voices: the Russian letters and the five marks are said by Festival's Russian voice (a recorded
# speaker, Debian's festvox-ru, whose consonants a child tells apart more easily than those of
# espeak-ng's formant voice), the English letters by espeak-ng's British English voice, which says
# each letter's English name ("zed" as schools here teach it). Festival's English voice reads a lone
# "a" as the article and says "zee", so English stays with espeak-ng.
#
# Every file: mono 22050 Hz, leading and trailing silence cut, levelled to the same loudness (RMS),
# 48 kbit/s MP3. Needs festival, festvox-ru, espeak-ng, sox and lame.
set -euo pipefail

out_dir="$(cd "$(dirname "$0")/.." && pwd)/assets/recordings"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"
export SOX_OPTS="-D"  # no random dither, so the same script always makes the same files

# The names a Russian school gives the letters, then the marks (shared by both screens and said in
# Russian on both), each as its file's name before ".mp3" and the text to say, with a + before the
# stressed vowel: without it the voice reduces unstressed vowels, and a lone "о" sounds as "а", "знак"
# as "знык".
russian=(
    "а224 +а" "б225 б+э" "в226 в+э" "г227 г+э" "д228 д+э" "е229 +е" "ж230 ж+э" "з231 з+э" "и232 +и"
    "й233 +и кр+аткое" "к234 к+а" "л235 +эль" "м236 +эм" "н237 +эн" "о238 +о" "п239 п+э" "р240 +эр"
    "с241 +эс" "т242 т+э" "у243 +у" "ф244 +эф" "х245 х+а" "ц246 ц+э" "ч247 ч+е" "ш248 ш+а" "щ249 щ+а"
    "ъ250 тв+ёрдый зн+ак" "ы251 +ы" "ь252 м+ягкий зн+ак" "э253 +э" "ю254 +ю" "я255 +я"
    "ал(34) кав+ычки" "ал(44) зап+ятая" "ал(46) т+очка" "ал(58) двоет+очие" "ал(59) т+очка с запят+ой"
)

# finish RAW NAME: RAW trimmed, levelled and encoded as assets/recordings/NAME.
finish() {
    local raw=$1 name=$2 rms gain
    sox "$raw" -r 22050 -c 1 -b 16 "$work/trimmed.wav" highpass 70 \
        silence 1 0.003 -50d reverse silence 1 0.01 -50d reverse
    # Every recording as loud as the others: its RMS level brought to -19 dBFS, peaks limited.
    rms=$(sox "$work/trimmed.wav" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
    gain=$(awk -v r="$rms" 'BEGIN { printf "%.2f", -19 - r }')
    sox "$work/trimmed.wav" "$work/level.wav" gain -l "$gain" fade q 0.003 0 0.02
    lame --quiet --noreplaygain -m m -b 48 "$work/level.wav" "$out_dir/$name"
}

# The Russian texts go to Festival in one run: loading the voice takes longer than speaking.
script="$work/russian.scm"
echo "(voice_msu_ru_nsh_clunits)" >"$script"
for i in "${!russian[@]}"; do
    read -r _ text <<<"${russian[$i]}"
    printf '(utt.save.wave (SynthText "%s") "%s" (quote riff))\n' "$text" "$work/ru$i.wav" >>"$script"
done
festival -b "$script"
for i in "${!russian[@]}"; do
    read -r name _ <<<"${russian[$i]}"
    finish "$work/ru$i.wav" "$name.mp3"
done

for code in $(seq 97 122); do
    # shellcheck disable=SC2059 # the format is the letter's escape
    letter=$(printf "\\x$(printf %x "$code")")
    espeak-ng -v en -s 150 -w "$work/en$code.wav" "$letter"
    finish "$work/en$code.wav" "$letter$code.mp3"
done
