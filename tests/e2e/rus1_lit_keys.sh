#!/usr/bin/env bash
# A pupil works Russian level 1: after "Пуск" one key of the keyboard picture is lit red. The test finds
# it on a screenshot by its colour, types the physical key under it, and does so again for the next
# lit key. Every key is right, so the log counts each of them and no error.
# Usage: rus1_lit_keys.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1
readonly ROUNDS=24
# Debian's ImageMagick, by its full path: another convert may come first on the PATH.
readonly CONVERT=/usr/bin/convert

# The keys that can be lit, as "row offset width keycode shift": where each lies on the picture (twips
# from the keyboard's origin) and the physical key that types its character on a US keymap.
readonly LIT_KEYS="
0 1344 612 11 1
0 2808 612 13 1
0 4272 612 15 1
1 972 600 24 0
1 1704 600 25 0
1 2436 600 26 0
1 3168 600 27 0
1 3900 600 28 0
1 4632 600 29 0
1 5364 600 30 0
1 6096 600 31 0
1 6828 600 32 0
1 7560 600 33 0
1 8292 600 34 0
1 9024 600 35 0
2 1332 600 38 0
2 2064 600 39 0
2 2796 600 40 0
2 3528 600 41 0
2 4260 600 42 0
2 4992 600 43 0
2 5724 600 44 0
2 6456 600 45 0
2 7188 600 46 0
2 7920 600 47 0
2 8652 600 48 0
3 1692 600 52 0
3 2424 600 53 0
3 3156 600 54 0
3 3888 600 55 0
3 4620 600 56 0
3 5352 600 57 0
3 6084 600 58 0
3 6816 600 59 0
3 7548 600 60 0
3u 8280 612 61 1
3l 8280 612 61 0
"

# Prints "keycode shift" for the key lit on the screen now, or nothing when no key is lit.
lit_key() {
    local shot="$E2E_TMP/shot.png" box
    import -window root "$shot"
    # Only the keyboard's rows are searched: the error figure under it is drawn in red too.
    local top=$((E2E_HEIGHT * 36 / 100)) height=$((3540 / 15))
    box=$("$CONVERT" "$shot" -crop "${E2E_WIDTH}x${height}+0+${top}" +repage -fill black -fuzz 0 \
        +opaque '#ff0000' -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
    awk -v box="$box" -v top="$top" -v width="$E2E_WIDTH_TWIPS" -v keys="$LIT_KEYS" 'BEGIN {
        split(box, b, " ")
        if (b[1] <= 1 && b[2] <= 1) exit
        cx = (b[3] + b[1] / 2) * 15 - (width - 10368) / 2     # twips from the keyboard origin
        cy = (b[4] + b[2] / 2) * 15
        row = int(cy / 732)
        half = (cy - row * 732 < 330) ? "u" : "l"
        n = split(keys, lines, "\n")
        for (i = 1; i <= n; i++) {
            if (split(lines[i], k, " ") < 5) continue
            r = k[1]
            if (r ~ /[ul]$/) { if (r != row half) continue } else if (r != row) continue
            if (cx >= k[2] && cx <= k[2] + k[3]) { print k[4], k[5]; exit }
        }
    }'
}

e2e_start_display
e2e_start_trainer "$BINARY"
e2e_sign_in_ivanov 15  # 5 minutes
e2e_click_twips 3600 8250 612 612  # Русск1 on the title screen
e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.15)" 1812 492

previous=""
for ((round = 0; round < ROUNDS; round++)); do
    key="" tries=0
    while [[ -z "$key" ]] && ((tries++ < 20)); do
        sleep 0.1
        key=$(lit_key)
    done
    [[ -n "$key" ]] || e2e_fail "round $round: no key is lit"
    read -r code shift <<<"$key"
    if ((shift)); then
        # Shift is let go last, so the character after it is judged as typed.
        xdotool keydown "$KEY_SHIFT_L" key "$code" keyup "$KEY_SHIFT_L"
    else
        xdotool key "$code"
    fi
    # The next key lights at once; wait until the screen shows a change.
    for ((tries = 0; tries < 20; tries++)); do
        [[ "$(lit_key)" != "$key" ]] && break
        sleep 0.05
    done
    [[ "$key" != "$previous" ]] || e2e_fail "round $round: the same key was lit twice in a row"
    previous=$key
done
sleep 1.2  # the clock counts at least one second

e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 612 0.8)" 1572 612
e2e_click_exit
e2e_click_no
e2e_expect_exit_0 10

iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" | tr -d '\r' >"$E2E_TMP/vexa.utf8"
mapfile -t lines <"$E2E_TMP/vexa.utf8"
[[ ${#lines[@]} -eq 2 ]] || e2e_fail "expected the sign-in line and one level line, got: $(cat "$E2E_TMP/vexa.utf8")"
pattern='^ Ру1: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек, скор ([0-9]+) зн / мин;$'
[[ "${lines[1]}" =~ $pattern ]] || e2e_fail "not a level 1 line: '${lines[1]}'"
count=${BASH_REMATCH[1]} errors=${BASH_REMATCH[2]} seconds=${BASH_REMATCH[3]} speed=${BASH_REMATCH[4]}
((count == ROUNDS)) || e2e_fail "$count signs counted for $ROUNDS lit keys typed"
((errors == 0)) || e2e_fail "$errors errors for keys that were all the lit one"
((seconds >= 1)) || e2e_fail "the clock counted no second"
expected_speed=$(awk -v n="$count" -v s="$seconds" 'BEGIN { printf "%d", int(n / (s / 60)) }')
((speed == expected_speed)) || e2e_fail "speed $speed for $count signs in $seconds s, expected $expected_speed"
echo "PASS: $count lit keys typed, $errors errors, $seconds s, $speed signs a minute"
