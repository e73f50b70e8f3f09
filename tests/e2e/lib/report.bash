# Shared steps of the class report's end-to-end tests: a class's logs as the trainer writes them, and
# a picture of the report read as the teacher sees it: its words by OCR, its charts by their colours.
# Sourced by tests/e2e/report_*.sh; not a test itself.

source "$(dirname "${BASH_SOURCE[0]}")/x11.bash"

# The class, as the report sorts it: every pupil's surname stands in the class's table and heads the
# pupil's own section. The last one's surname is markup, which the report must show as typed.
readonly REPORT_READABLE_PUPILS=(Абрамова Воронцов Гусева Журавлев)
readonly REPORT_MARKUP_PUPIL='<script>alert(1)</script>'
# The colour of the bars, and of the first line of a chart over the days.
readonly REPORT_BAR_COLOUR='#3a6ea5' REPORT_LINE_COLOUR='#1f5fb4'

# The test's folder, removed when the test passes.
report_start() {
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vexar-e2e.XXXXXX")
    trap e2e_cleanup EXIT
}

# One record as the trainer appends it: the date and time, the surname right after them, then a line per
# level worked (CR LF line ends; the caller turns the text into Windows-1251).
report_record() {
    local moment=$1 surname=$2
    shift 2
    printf '%s%s\r\n' "$moment" "$surname"
    printf '%s\r\n' "$@"
}

# Two computers' logs of the class in Windows-1251, as the class's results folder holds them: each pupil
# worked Ру2 on two days, the first pupil Ру4 as well. Prints the logs' paths.
report_write_logs() {
    local i speed
    for ((i = 0; i < ${#REPORT_READABLE_PUPILS[@]}; i++)); do
        speed=$((60 + 10 * i))
        report_record "0$((i + 1)).12.2026 09:05:09" "${REPORT_READABLE_PUPILS[i]}" \
            " Ру2: зн $((speed * 2)) ош 3 вр 120 сек, скор $speed зн / мин;"
        report_record "1$((i + 1)).12.2026 10:15:00" "${REPORT_READABLE_PUPILS[i]}" \
            " Ру2: зн $((speed * 2 + 20)) ош 1 вр 120 сек, скор $((speed + 10)) зн / мин;"
    done | iconv -f UTF-8 -t CP1251 >"$E2E_TMP/ws01-class.txt"
    {
        report_record "03.12.2026 11:00:00" "${REPORT_READABLE_PUPILS[0]}" \
            " Ру4: сл 24 вр 120 сек, скор 12 сл / мин;   "
        report_record "04.12.2026 11:00:00" "$REPORT_MARKUP_PUPIL" \
            " Ру2: зн 100 ош 9 вр 120 сек, скор 50 зн / мин;"
        report_record "09.12.2026 11:00:00" "$REPORT_MARKUP_PUPIL" \
            " Ру2: зн 110 ош 4 вр 120 сек, скор 55 зн / мин;"
    } | iconv -f UTF-8 -t CP1251 >"$E2E_TMP/ws02-class.txt"
    echo "$E2E_TMP/ws01-class.txt" "$E2E_TMP/ws02-class.txt"
}

# The words tesseract reads on the picture, zoomed twice for a table's small print: a line "TOP WORD"
# per word, TOP being the word's top row on the picture.
report_words() {
    convert "$1" -resize 200% "$E2E_TMP/zoomed.png"
    tesseract "$E2E_TMP/zoomed.png" - -l rus --psm 3 tsv 2>/dev/null |
        awk -F'\t' 'NR > 1 && $12 != "" { print int($8 / 2), $12 }'
}

# Where the colour is drawn on the picture (within a few per cent, for smoothed edges): "COUNT TOP", the
# number of its pixels and the top row of the box that holds them all; "0 -1" when it is nowhere.
report_colour_area() {
    local count box
    convert "$1" -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" "$E2E_TMP/colour.png"
    count=$(convert "$E2E_TMP/colour.png" -format '%[fx:int(mean * w * h + 0.5)]' info:)
    if ((count == 0)); then
        echo "0 -1"
        return
    fi
    box=$(convert "$E2E_TMP/colour.png" -format '%@' info:)
    echo "$count ${box##*+}"
}

# Fails unless every pupil of the class is read on the picture above the row `below`: the class's table
# stands above its charts, and the pupils' own sections come after them.
report_expect_table_above() {
    local picture=$1 below=$2 surname top
    report_words "$picture" >"$E2E_TMP/words.txt"
    for surname in "${REPORT_READABLE_PUPILS[@]}"; do
        top=$(awk -v word="$surname" '$2 == word { print $1; exit }' "$E2E_TMP/words.txt")
        [[ -n "$top" ]] || e2e_fail "$surname is not read on $picture: $(cut -d' ' -f2 "$E2E_TMP/words.txt" | tr '\n' ' ')"
        ((top < below)) || e2e_fail "$surname is read at row $top, not above the charts at row $below of $picture"
    done
}

# Fails unless the bars of a chart are drawn on the picture, at least a bar's area of their colour;
# prints the row their chart's top bar begins at.
report_expect_bars() {
    local picture=$1 least=$2 count top
    read -r count top < <(report_colour_area "$picture" "$REPORT_BAR_COLOUR")
    ((count >= least)) || e2e_fail "only $count pixels of the bars' colour on $picture (at least $least wanted)"
    echo "$top"
}
