# A lesson through which the display changes its size: the surname half typed on the title screen,
# mid-run on levels 2, 1 and 4. After each change the test finds the controls where the screens' rule
# puts them for the new size, by their colour on a screenshot and by clicking them there; the run
# goes on; and at the end the log's lines add up to what was typed. The display itself comes from
# the sourcing script: e2e_resize_display WIDTH HEIGHT changes it and sets E2E_SIZE.
# Sourced after lib/x11.bash or lib/wayland.bash and lib/lit_keys.bash and lib/word_levels.bash.

readonly E2E_YELLOW='#ffff00' E2E_RED='#ff0000'

# The box of the pixels of one pure colour on a screenshot, as "width height left top"; 0 0 when none.
# A button of that colour shows as its inside: its frame of a pixel is drawn in other colours.
e2e_colour_box() {
    local colour=$1 shot="$E2E_TMP/colour.png"
    e2e_screenshot "$shot"
    "$E2E_CONVERT" "$shot" -fill black -fuzz 0 +opaque "$colour" -trim -format '%w %h %X %Y' info: 2>/dev/null |
        tr -d '+' || echo "0 0 0 0"
}

# Whether a box seen on the screen ("width height left top") is the inside of a control at the box
# RULE (the same, for the whole control), to the pixel that rounding may move either.
e2e_inside_of() {
    local seen=$1 rule=$2
    awk -v s="$seen" -v r="$rule" 'function off(a, b) { return a - b > 1 || b - a > 1 }
        BEGIN { split(s, a, " "); split(r, b, " ")
                exit off(a[1], b[1] - 2) || off(a[2], b[2] - 2) || off(a[3], b[3] + 1) || off(a[4], b[4] + 1) }'
}

# A control's box in pixels ("width height left top") on the display now, from the rule's share f of the free width and g of
# the free height (or, with "of", the share of the whole height) and its size in twips.
e2e_place() {
    local f=$1 g=$2 width=$3 height=$4 whole=${5:-}
    awk -v f="$f" -v g="$g" -v w="$width" -v h="$height" -v W="$((E2E_SIZE[0] * 15))" -v H="$((E2E_SIZE[1] * 15))" \
        -v whole="$whole" 'function px(v) { return int(v / 15 + 0.5) }
        BEGIN { top = whole == "of" ? H * g : (H - h) * g; printf "%d %d %d %d", px(w), px(h), px((W - w) * f), px(top) }'
}

e2e_click_box() {
    local width=$1 height=$2 left=$3 top=$4
    e2e_click_at $((left + width / 2)) $((top + height / 2))
}

# The title screen rows under the boxes move up on a display lower than 768 pixels, until the row of
# "О программе" (9600 twips, as tall as "Результат") ends 90 twips above the bottom.
e2e_title_lift() {
    awk -v H="$((E2E_SIZE[1] * 15))" 'BEGIN { l = 9600 + 492 + 90 - H; print (H < 11520 && l > 0) ? l : 0 }'
}

e2e_click_level_button() {
    local left=$1 top=$2
    e2e_click_twips "$left" "$(awk -v t="$top" -v l="$(e2e_title_lift)" 'BEGIN { print t - l }')" 612 612
}

# "Результат" of an exercise screen is found by its colour: the whole button, nothing over it, on
# the display, at the box EXPECTED ("width height left top", pixels) when given. Then it is clicked.
e2e_click_exercise_results() {
    local height_twips=$1 expected=${2:-} box width height left top
    box=$(e2e_colour_box "$E2E_YELLOW")
    read -r width height left top <<<"$box"
    e2e_inside_of "$box" "105 $(((height_twips + 7) / 15)) $((left - 1)) $((top - 1))" ||
        e2e_fail "\"Результат\" shows as a box of ${width}x${height} pixels at $left,$top, not whole"
    ((left >= 0 && top >= 0 && left + width <= E2E_SIZE[0] && top + height <= E2E_SIZE[1])) ||
        e2e_fail "\"Результат\" at $left,$top runs off the display of ${E2E_SIZE[0]}x${E2E_SIZE[1]}"
    if [[ -n "$expected" ]]; then
        e2e_inside_of "$box" "$expected" || e2e_fail "\"Результат\" shows as '$box'; the rule puts it at '$expected'"
    fi
    e2e_click_box "$width" "$height" "$left" "$top"
}

e2e_click_start() {
    local f=$1 g=$2
    # shellcheck disable=SC2046
    e2e_click_box $(e2e_place "$f" "$g" 1812 492)
}

e2e_click_back_to_title() {
    e2e_click_twips 3840 "$((E2E_SIZE[1] * 15 * 9 / 10))" 1692 372
}

# The log's line of a level, matched against PATTERN; its groups in BASH_REMATCH.
e2e_level_line() {
    local label=$1 pattern=$2 line
    line=$(iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" | tr -d '\r' | grep "^ $label: ") ||
        e2e_fail "no $label line in the log: $(iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt")"
    [[ "$line" =~ $pattern ]] || e2e_fail "not a $label line: '$line'"
}

e2e_display_change_lesson() {
    local binary=$1 lit_rounds=6
    e2e_start_trainer "$binary"

    # Halfway through the surname the display shrinks to 800 × 600: the title screen takes its
    # small-display arrangement, with "Результат" on the row of "О программе".
    e2e_shifted_key 56
    e2e_keys 40 41
    e2e_resize_display 800 600
    local box rule
    box=$(e2e_colour_box "$E2E_RED")
    rule="$(awk -v l="$(e2e_title_lift)" -v W="$((E2E_SIZE[0] * 15))" 'function px(v) { return int(v / 15 + 0.5) }
        BEGIN { printf "105 33 %d %d", px((W - 1572) * 0.77), px(9600 - l) }')"
    e2e_inside_of "$box" "$rule" || e2e_fail "the title screen's \"Результат\" shows as '$box', the rule puts it at '$rule'"
    e2e_keys 29 44 40 "$KEY_TAB" 15 # "нов", five minutes
    sleep 0.3

    # Level 2 at 800 × 600; a sweep over its symbols, the display grows to 1024 × 768, another sweep.
    e2e_click_level_button 4440 8250
    e2e_click_start 0.5 0.15
    e2e_keys "${E2E_RUSSIAN_SET_KEYS[@]}"
    e2e_resize_display 1024 768
    e2e_keys "${E2E_RUSSIAN_SET_KEYS[@]}"
    sleep 1.2 # the clock counts a second
    e2e_click_exercise_results 492 "$(e2e_place 0.9 0.8 1572 492)"
    e2e_click_back_to_title

    # Level 1 at 1024 × 768; lit keys typed, the display shrinks to 800 × 600, more lit keys.
    e2e_click_level_button 3600 8250
    e2e_click_start 0.5 0.15
    e2e_type_lit_keys "$lit_rounds" "${E2E_SIZE[@]}"
    e2e_resize_display 800 600
    e2e_type_lit_keys "$lit_rounds" "${E2E_SIZE[@]}"
    sleep 1.2
    e2e_click_exercise_results 612
    e2e_click_back_to_title

    # Level 4 at 800 × 600: a word typed but its last letter, the display grows to 1280 × 1024, the
    # letter typed, the next word read and typed.
    e2e_click_level_button 6120 8250
    e2e_click_start 0.5 0.15
    local n word words=()
    for ((n = 0; n < 2; n++)); do
        # shellcheck disable=SC2046
        e2e_read_entry $(e2e_place 0.5 0.4 5955 1452 | awk '{ printf "%d %d 5955 1452", $3 * 15, $4 * 15 }')
        word=$E2E_ENTRY
        [[ -n "$word" ]] || e2e_fail "word $((n + 1)) read as ${E2E_READINGS[*]}: none of them is in the list"
        if ((n == 0)); then
            e2e_type_russian "${word:0:${#word}-1}"
            e2e_resize_display 1280 1024
            e2e_type_russian "${word: -1}"
        else
            e2e_type_russian "$word"
        fi
        words+=("$word")
        sleep 0.4
    done
    sleep 1.2
    e2e_click_exercise_results 492 "$(e2e_place 0.9 0.8 1572 492)"
    e2e_click_twips "$((E2E_SIZE[0] * 15 * 8 / 10))" "$((E2E_SIZE[1] * 15 * 9 / 10))" 1092 372 # "Выход"
    e2e_click_no
    e2e_expect_exit_0 10

    iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" | tr -d '\r' | head -n1 | grep -q 'Иванов$' ||
        e2e_fail "the sign-in line does not end with the surname: $(iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt")"
    local typed=$((2 * ${#E2E_RUSSIAN_SET_KEYS[@]}))
    e2e_level_line Ру2 '^ Ру2: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек'
    ((BASH_REMATCH[1] + BASH_REMATCH[2] == typed)) ||
        e2e_fail "level 2: ${BASH_REMATCH[1]} signs and ${BASH_REMATCH[2]} errors for $typed keys"
    ((BASH_REMATCH[1] >= 2)) || e2e_fail "level 2: ${BASH_REMATCH[1]} signs, a sweep went unanswered"
    e2e_level_line Ру1 '^ Ру1: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек'
    ((BASH_REMATCH[1] == 2 * lit_rounds && BASH_REMATCH[2] == 0)) ||
        e2e_fail "level 1: ${BASH_REMATCH[1]} signs and ${BASH_REMATCH[2]} errors for $((2 * lit_rounds)) lit keys"
    e2e_level_line Ру4 '^ Ру4: сл ([0-9]+) вр ([0-9]+) сек'
    ((BASH_REMATCH[1] == 2)) || e2e_fail "level 4: ${BASH_REMATCH[1]} words for the two typed: ${words[*]}"
    echo "PASS: the surname, level 2, level 1 and level 4 went on through three display changes"
}
