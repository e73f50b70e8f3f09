# Shared steps of the end-to-end tests of the word and phrase levels: the entry shown on the big
# button is read off a screenshot with OCR, as a pupil reads it, and typed on the physical keys of a
# Russian keyboard. Sourced after lib/x11.bash; not a test itself.

# The texts are handled character by character, not byte by byte.
export LC_ALL=C.UTF-8

E2E_WORD_LISTS="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/src/exercises/word_lists.cpp"
readonly E2E_WORD_LISTS
readonly KEY_SPACE=65

# The keys of the Russian letters on a US keymap, row by row, and the digits.
declare -rA E2E_RUSSIAN_KEY=(
    [й]=24 [ц]=25 [у]=26 [к]=27 [е]=28 [н]=29 [г]=30 [ш]=31 [щ]=32 [з]=33 [х]=34 [ъ]=35
    [ф]=38 [ы]=39 [в]=40 [а]=41 [п]=42 [р]=43 [о]=44 [л]=45 [д]=46 [ж]=47 [э]=48 [ё]=49
    [я]=52 [ч]=53 [с]=54 [м]=55 [и]=56 [т]=57 [ь]=58 [б]=59 [ю]=60 [" "]=65
    [1]=10 [2]=11 [3]=12 [4]=13 [5]=14 [6]=15 [7]=16 [8]=17 [9]=18 [0]=19
)

# What the Russian lists are written in: lower-case letters, digits and spaces. Telling the OCR so
# keeps it from reading "окно" as "ОКНО", whose letters look the same but for their size.
readonly E2E_RUSSIAN_LETTERS="абвгдеёжзийклмнопрстуфхцчшщъыьэюя0123456789 "

# Ways of making a control's text plain to the OCR: enlarged by a per cent, then cut to black and
# white at a grey level. Short words in particular read right in some and not in others, so each is
# tried in turn until one gives what is looked for.
readonly E2E_OCR_WAYS=("100 50" "150 50" "100 60" "200 40" "150 60" "200 50")

# Takes a screenshot of the whole display, for the readings below.
e2e_snap() {
    e2e_screenshot "$E2E_TMP/screen.png"
}

# Prints the one line of Russian text that a control shows on the last screenshot, read with tesseract
# from the control's inside (its place and size in twips; the frame is cut away) one of the ways above.
e2e_ocr() {
    local left=$1 top=$2 width=$3 height=$4 zoom=$5 grey=$6 geometry
    geometry=$(awk -v l="$left" -v t="$top" -v w="$width" -v h="$height" 'function px(v) { return int(v / 15 + 0.5) }
        BEGIN { printf "%dx%d+%d+%d", px(w) - 10, px(h) - 8, px(l) + 5, px(t) + 4 }')
    convert "$E2E_TMP/screen.png" -crop "$geometry" +repage -colorspace Gray -resize "$zoom%" -threshold "$grey%" \
        "$E2E_TMP/control.png"
    tesseract "$E2E_TMP/control.png" - -l rus --psm 7 -c tessedit_char_whitelist="$E2E_RUSSIAN_LETTERS" 2>/dev/null |
        tr -d '\f' | sed -e 's/^ *//' -e 's/ *$//' | grep -v '^$' || true
}

# Sets E2E_ENTRY to the entry of the lists that the big button shows now, or to nothing when no
# reading gives one; E2E_READINGS keeps what the OCR made of it.
e2e_read_entry() {
    local left=$1 top=$2 width=$3 height=$4 way text
    E2E_READINGS=()
    E2E_ENTRY=""
    e2e_snap
    for way in "${E2E_OCR_WAYS[@]}"; do
        # shellcheck disable=SC2086
        text=$(e2e_ocr "$left" "$top" "$width" "$height" $way)
        E2E_READINGS+=("'$text'")
        E2E_ENTRY=$(e2e_listed_entry "$text")
        [[ -n "$E2E_ENTRY" ]] && return
    done
}

# Whether a text box shows TEXT, in one of the readings. The box's blinking caret stands right after
# the text and may read as part of its last letter (ь and the caret make ы), so screenshots are taken
# over a little more than one blink.
e2e_shows() {
    local left=$1 top=$2 width=$3 height=$4 text=$5 way snap
    E2E_READINGS=()
    for ((snap = 0; snap < 4; snap++)); do
        e2e_snap
        for way in "${E2E_OCR_WAYS[@]}"; do
            # shellcheck disable=SC2086
            E2E_READINGS+=("'$(e2e_ocr "$left" "$top" "$width" "$height" $way)'")
            [[ "${E2E_READINGS[-1]}" == "'$text'" ]] && return 0
        done
        sleep 0.3
    done
    return 1
}

# Types a Russian text (lower-case letters, digits, spaces) on its physical keys.
e2e_type_russian() {
    local text=$1 i char codes=()
    for ((i = 0; i < ${#text}; i++)); do
        char=${text:i:1}
        [[ -n "${E2E_RUSSIAN_KEY[$char]:-}" ]] || e2e_fail "no key for '$char' in '$text'"
        codes+=("${E2E_RUSSIAN_KEY[$char]}")
    done
    e2e_keys "${codes[@]}"
}

# Prints the entry of the published lists that the OCR read as TEXT: the entry itself, or else the one
# entry that it gives with the spaces left out (the OCR now and then splits a long word); nothing when
# no entry fits.
e2e_listed_entry() {
    local text=$1
    if grep -qF "\"$text\"," "$E2E_WORD_LISTS"; then
        printf '%s\n' "$text"
        return
    fi
    local matches
    mapfile -t matches < <(grep -oE '^ *"[^"]+",' "$E2E_WORD_LISTS" | sed -E 's/^ *"(.*)",$/\1/' | sort -u |
        awk -v t="${text// /}" '{ e = $0; gsub(/ /, "", e); if (e == t) print $0 }')
    ((${#matches[@]} == 1)) && printf '%s\n' "${matches[0]}"
    return 0
}

# One exercise on a Russian word or phrase level: sign in with 5 minutes, open the level with its
# title-screen button, press Пуск, then read and type ENTRIES entries one after the other. The first is
# typed all but its last letter, and the typing box is read to show those letters; the second is
# typed after one space, as a pupil types out of habit after a word. Sets E2E_TYPED to the entries.
# Arguments: binary, button left and top (twips), target width, typing box width, entries.
e2e_drill_russian() {
    local binary=$1 button_left=$2 button_top=$3 target_width=$4 box_width=$5 entries=$6
    local target_left target_top box_left box_top shown prefix n
    target_left=$(e2e_free_share "$E2E_WIDTH_TWIPS" "$target_width" 0.5)
    target_top=$(e2e_free_share "$E2E_HEIGHT_TWIPS" 1452 0.4)
    box_left=$(e2e_free_share "$E2E_WIDTH_TWIPS" "$box_width" 0.5)
    box_top=$(e2e_of_display "$E2E_HEIGHT_TWIPS" 0.5)
    e2e_start_display
    e2e_start_trainer "$binary"
    e2e_sign_in_ivanov 15 # the key of "5"
    e2e_click_twips "$button_left" "$button_top" 612 612
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.15)" 1812 492
    E2E_TYPED=()
    for ((n = 0; n < entries; n++)); do
        e2e_read_entry "$target_left" "$target_top" "$target_width" 1452
        shown=$E2E_ENTRY
        [[ -n "$shown" ]] || e2e_fail "entry $((n + 1)) read as ${E2E_READINGS[*]}: none of them is in the list"
        if ((n == 0)); then
            prefix=${shown:0:${#shown}-1}
            e2e_type_russian "$prefix"
            sleep 0.3
            e2e_shows "$box_left" "$box_top" "$box_width" 612 "$prefix" ||
                e2e_fail "the typing box shows ${E2E_READINGS[*]} after '$prefix' was typed"
            e2e_type_russian "${shown: -1}"
        elif ((n == 1)); then
            e2e_keys "$KEY_SPACE"
            e2e_type_russian "$shown"
        else
            e2e_type_russian "$shown"
        fi
        E2E_TYPED+=("$shown")
        sleep 0.4 # the next entry is painted
    done
}

# Ends the run with "Результат" (at the word screens' left factor 0.9), leaves through "Выход" and
# "Нет", and reads the one level line of the log: it must be LABEL with UNIT, its count COUNT, and its
# speed the count per minute of its seconds.
e2e_leave_and_check_line() {
    local label=$1 unit=$2 count=$3
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.8)" 1572 492
    e2e_click_exit
    e2e_click_no
    e2e_expect_exit_0 10
    e2e_read_level_line
    local pattern="^ $label: $unit ([0-9]+) вр ([0-9]+) сек, скор ([0-9]+) $unit / мин;   \$"
    [[ "$E2E_LEVEL_LINE" =~ $pattern ]] || e2e_fail "not a $label line: '$E2E_LEVEL_LINE'"
    local logged=${BASH_REMATCH[1]} seconds=${BASH_REMATCH[2]} speed=${BASH_REMATCH[3]}
    ((logged == count)) || e2e_fail "$logged entries logged for $count typed"
    ((seconds >= 1)) || e2e_fail "the clock counted no second"
    local expected_speed
    expected_speed=$(awk -v n="$logged" -v s="$seconds" 'BEGIN { printf "%d", int(n / (s / 60)) }')
    ((speed == expected_speed)) || e2e_fail "speed $speed for $logged entries in $seconds s, expected $expected_speed"
    echo "PASS: $logged entries in $seconds s, $speed a minute: ${E2E_TYPED[*]}"
}
