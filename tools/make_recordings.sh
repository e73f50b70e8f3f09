#!/usr/bin/env bash
# Synthesises the 63 recordings the level-3 screens dictate into assets/recordings/, one MP3 per
# symbol, named as the screens ask for them ("а224.mp3" … "я255.mp3", "a97.mp3" … "z122.mp3",
# "ал(34).mp3" … "ал(59).mp3"; the names are UTF-8 on disk).
#
# Voices: the Russian letters and the five marks are said by Festival's Russian voice (a recorded
# speaker, Debian's festvox-ru), the English letters by espeak-ng's British English voice, which says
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

# The names a Russian school gives the letters, then the marks, with a + before the stressed vowel
# (without it the voice reduces unstressed vowels: a lone "о" would sound as "а", "знак" as "знык").
# Each line: the file's symbol part, the code, the text to say.
russian=(
    "а 224 +а" "б 225 б+э" "в 226 в+э" "г 227 г+э" "д 228 д+э" "е 229 +е" "ж 230 ж+э" "з 231 з+э"
    "и 232 +и" "й 233 +и кр+аткое" "к 234 к+а" "л 235 +эль" "м 236 +эм" "н 237 +эн" "о 238 +о"
    "п 239 п+э" "р 240 +эр" "с 241 +эс" "т 242 т+э" "у 243 +у" "ф 244 +эф" "х 245 х+а" "ц 246 ц+э"
    "ч 247 ч+е" "ш 248 ш+а" "щ 249 щ+а" "ъ 250 тв+ёрдый зн+ак" "ы 251 +ы" "ь 252 м+ягкий зн+ак"
    "э 253 +э" "ю 254 +ю" "я 255 +я"
)
# The marks sit on both screens and are said in Russian on both: "ал(" code ").mp3".
marks=(
    "34 кав+ычки" "44 зап+ятая" "46 т+очка" "58 двоет+очие" "59 т+очка с запят+ой"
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
say_russian() {
    local text=$1 raw=$2
    printf '(utt.save.wave (SynthText "%s") "%s" (quote riff))\n' "$text" "$raw" >>"$script"
}
for entry in "${russian[@]}"; do
    read -r letter code text <<<"$entry"
    say_russian "$text" "$work/ru$code.wav"
done
for entry in "${marks[@]}"; do
    read -r code text <<<"$entry"
    say_russian "$text" "$work/mark$code.wav"
done
festival -b "$script"

for entry in "${russian[@]}"; do
    read -r letter code _ <<<"$entry"
    finish "$work/ru$code.wav" "$letter$code.mp3"
done
for entry in "${marks[@]}"; do
    read -r code _ <<<"$entry"
    finish "$work/mark$code.wav" "ал($code).mp3"
done
for code in $(seq 97 122); do
    letter=$(printf "\\x$(printf %x "$code")")
    espeak-ng -v en -s 150 -w "$work/en$code.wav" "$letter"
    finish "$work/en$code.wav" "$letter$code.mp3"
done
