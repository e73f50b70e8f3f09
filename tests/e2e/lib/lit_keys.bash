# Typing on the level-1 screens as a pupil does: the key lit red on the keyboard picture is found on a
# screenshot by its colour, and the physical key under it is pressed. Sourced after lib/x11.bash or
# lib/wayland.bash; not a test itself.

# Debian's ImageMagick, by its full path: another convert may come first on the PATH.
readonly E2E_CONVERT=/usr/bin/convert

# The keys that can be lit, as "row offset width keycode shift": where each lies on the picture (twips
# from the keyboard's origin) and the physical key that types its character on a US keymap.
readonly E2E_LIT_KEYS="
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

# Prints "keycode shift" for the key lit on a display of WIDTH × HEIGHT pixels now, or nothing when no
# key is lit. The keyboard's top row starts at 36 % of the display's height.
e2e_lit_key() {
    local width=$1 height=$2 shot="$E2E_TMP/shot.png" box
    e2e_screenshot "$shot"
    # Only the keyboard's rows are searched: the error figure under it is drawn in red too.
    local top=$((height * 36 / 100)) rows=$((3540 / 15))
    box=$("$E2E_CONVERT" "$shot" -crop "${width}x${rows}+0+${top}" +repage -fill black -fuzz 0 \
        +opaque '#ff0000' -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 0
    awk -v box="$box" -v width="$((width * 15))" -v keys="$E2E_LIT_KEYS" 'BEGIN {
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

# Types ROUNDS lit keys one after the other on a display of WIDTH × HEIGHT pixels: each must light at
# once after the one before was typed, and never the same key twice in a row.
e2e_type_lit_keys() {
    local rounds=$1 width=$2 height=$3 round key tries code shift previous=""
    for ((round = 0; round < rounds; round++)); do
        key="" tries=0
        while [[ -z "$key" ]] && ((tries++ < 20)); do
            sleep 0.1
            key=$(e2e_lit_key "$width" "$height")
        done
        [[ -n "$key" ]] || e2e_fail "round $round: no key is lit"
        read -r code shift <<<"$key"
        if ((shift)); then
            # Shift is let go last, so the character after it is judged as typed.
            e2e_shifted_key "$code"
        else
            e2e_keys "$code"
        fi
        # The next key lights at once; wait until the screen shows a change.
        for ((tries = 0; tries < 20; tries++)); do
            [[ "$(e2e_lit_key "$width" "$height")" != "$key" ]] && break
            sleep 0.05
        done
        [[ "$key" != "$previous" ]] || e2e_fail "round $round: the same key was lit twice in a row"
        previous=$key
    done
}
