# Reading the symbol off the big button of the English symbol screens and typing it, as a pupil
# does. Sourced after lib/x11.bash by the level-3 tests; not a test itself.

# Keys of the US keymap for what Анг3 shows: a … z, then the five marks.
declare -A E2E_KEY_OF=([a]=38 [b]=56 [c]=54 [d]=40 [e]=26 [f]=41 [g]=42 [h]=43 [i]=31 [j]=44 [k]=45
    [l]=46 [m]=58 [n]=57 [o]=32 [p]=33 [q]=24 [r]=27 [s]=39 [t]=28 [u]=30 [v]=55 [w]=25 [x]=53 [y]=29
    [z]=52 [',']=59 ['.']=60 [';']=47)
declare -A E2E_SHIFTED_KEY_OF=([':']=47 ['"']=48)
readonly E2E_ENGLISH_SYMBOLS=(a b c d e f g h i j k l m n o p q r s t u v w x y z '"' ',' '.' ':' ';')

# A picture cut to the outline of what is drawn in it and brought to 32 × 32, its shape kept.
e2e_normalise_symbol() {
    convert "$1" -colorspace Gray -threshold 60% -trim +repage -resize 32x32 -gravity center \
        -background white -extent 32x32 "$2"
}

# Draws each symbol once in the trainer's face, the way the big button is read below.
e2e_learn_english_symbols() {
    local font i
    font=$(fc-match -f '%{file}' 'Liberation Sans')
    for i in "${!E2E_ENGLISH_SYMBOLS[@]}"; do
        convert -size 200x200 xc:white -font "$font" -pointsize 64 -gravity center -fill black \
            -annotate +0+0 "${E2E_ENGLISH_SYMBOLS[$i]}" "$E2E_TMP/drawn.png"
        e2e_normalise_symbol "$E2E_TMP/drawn.png" "$E2E_TMP/symbol$i.png"
    done
}

# Prints the symbol the big button (1932 × 1692 twips in the middle of the display) shows: the one of
# the set its picture looks most like. Prints nothing when it looks like none (an empty button).
e2e_read_big_button() {
    local width=$((1932 / 15 - 16)) height=$((1692 / 15 - 16))
    local left=$(((E2E_WIDTH - width) / 2)) top=$(((E2E_HEIGHT - height) / 2))
    import -window root -crop "${width}x${height}+${left}+${top}" "$E2E_TMP/screen.png"
    e2e_normalise_symbol "$E2E_TMP/screen.png" "$E2E_TMP/shown.png"
    local i distance best="" least=1
    for i in "${!E2E_ENGLISH_SYMBOLS[@]}"; do
        distance=$(compare -metric RMSE "$E2E_TMP/shown.png" "$E2E_TMP/symbol$i.png" null: 2>&1 |
            sed 's/.*(\(.*\))/\1/')
        if awk -v d="$distance" -v l="$least" 'BEGIN { exit !(d < l) }'; then
            least=$distance best=${E2E_ENGLISH_SYMBOLS[$i]}
        fi
    done
    echo "read '$best' at $least" >&2
    awk -v l="$least" 'BEGIN { exit !(l < 0.45) }' && printf '%s' "$best"
}

# Types one symbol of the English set on its physical key.
e2e_type_english_symbol() {
    local symbol=$1
    if [[ -n "${E2E_KEY_OF[$symbol]:-}" ]]; then
        e2e_keys "${E2E_KEY_OF[$symbol]}"
    else
        e2e_shifted_key "${E2E_SHIFTED_KEY_OF[$symbol]}"
    fi
}

# Анг3's Start and Results buttons on this display.
e2e_click_ang3_start() {
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.22)" 1812 492
}
e2e_click_results() {
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.8)" 1572 492
}

# The log's Ан3 line into E2E_COUNT and E2E_ERRORS.
e2e_read_ang3_line() {
    local line pattern='^ Ан3: зн ([0-9]+) ош ([0-9]+) вр'
    line=$(iconv -f CP1251 -t UTF-8 "$E2E_TMP/vexa.txt" | tr -d '\r' | grep ' Ан3: ') ||
        e2e_fail "no Ан3 line in the log"
    [[ "$line" =~ $pattern ]] || e2e_fail "not a level 3 line: '$line'"
    # shellcheck disable=SC2034 # read by the test that sources this
    E2E_COUNT=${BASH_REMATCH[1]} E2E_ERRORS=${BASH_REMATCH[2]}
}
