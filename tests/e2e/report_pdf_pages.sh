#!/usr/bin/env bash
# A teacher sums up a class's logs as a PDF (vexar --summary … --pdf) and looks at its pages: the first
# holds the class's table with every pupil and its chart drawn under it; then each pupil's section on a
# page of its own, headed by the surname and with the speeds over the days drawn; the surname made of
# markup stands in the text as typed.
# Usage: report_pdf_pages.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/report.bash"

readonly VEXAR=$1
report_start
read -r -a logs < <(report_write_logs)
env -u DISPLAY "$VEXAR" --summary "${logs[@]}" --pdf "$E2E_TMP/class.pdf" 2>"$E2E_TMP/summary.err" ||
    e2e_fail "--pdf failed: $(cat "$E2E_TMP/summary.err")"

readonly PUPILS=$((${#REPORT_READABLE_PUPILS[@]} + 1))
pages=$(pdfinfo "$E2E_TMP/class.pdf" | awk '/^Pages:/ { print $2 }')
((pages == 1 + PUPILS)) || e2e_fail "the PDF has $pages pages, not 1 + $PUPILS"
pdftoppm -r 100 -png "$E2E_TMP/class.pdf" "$E2E_TMP/page"

# The first page, as the teacher sees it.
bars_top=$(report_expect_bars "$E2E_TMP/page-1.png" 1500)
report_expect_table_above "$E2E_TMP/page-1.png" "$bars_top"

# Every later page begins with its pupil's surname, read off the page where the surname is readable
# (tesseract reads no markup) and from the text for all.
heads=()
for ((page = 2; page <= pages; page++)); do
    head=$(pdftotext -f "$page" -l "$page" "$E2E_TMP/class.pdf" - | grep -m1 -v '^[[:space:]]*$')
    heads+=("$head")
    if [[ "$head" != "$REPORT_MARKUP_PUPIL" ]]; then
        read_head=$(report_words "$E2E_TMP/page-$page.png" | sort -n | head -n 1 | cut -d' ' -f2)
        [[ "$read_head" == "$head" ]] || e2e_fail "page $page begins with '$read_head' on the picture, not $head"
    fi
    read -r line_pixels _ < <(report_colour_area "$E2E_TMP/page-$page.png" "$REPORT_LINE_COLOUR")
    ((line_pixels >= 100)) || e2e_fail "page $page draws no speeds over the days ($line_pixels pixels of the line's colour)"
done
[[ "$(printf '%s\n' "${heads[@]}" | sort)" == "$(printf '%s\n' "${REPORT_READABLE_PUPILS[@]}" "$REPORT_MARKUP_PUPIL" | sort)" ]] ||
    e2e_fail "the pages after the first begin with: ${heads[*]}"
echo "PASS: $pages pages; the class's table above its bars (from row $bars_top of the first page); a page per pupil"
