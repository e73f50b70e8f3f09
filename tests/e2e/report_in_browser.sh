#!/usr/bin/env bash
# A teacher sums up a class's logs as a page for the browser (vexar --summary … --html), opens it in
# Chromium and prints it. The page must show the class's table with every pupil and its chart drawn
# under it, and each pupil's speeds over the days; the browser must find no script in it, a surname
# made of markup standing as its characters in a cell of the table; printed, the class fills the first
# page and each pupil's section begins a page of its own.
# Usage: report_in_browser.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/report.bash"

readonly VEXAR=$1
command -v chromium >/dev/null || e2e_fail "chromium is not installed (tools/setup.sh installs it)"
report_start
read -r -a logs < <(report_write_logs)
env -u DISPLAY "$VEXAR" --summary "${logs[@]}" --html "$E2E_TMP/class.html" 2>"$E2E_TMP/summary.err" ||
    e2e_fail "--html failed: $(cat "$E2E_TMP/summary.err")"

# Headless Chromium with a profile of the test's own (D-Bus is missing here, which it only complains of).
readonly PAGE=file://$E2E_TMP/class.html
browser() {
    timeout 120 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$E2E_TMP/profile" "$@" \
        2>>"$E2E_TMP/chromium.err"
}

# What the teacher sees.
browser --screenshot="$E2E_TMP/page.png" --window-size=1280,2000 "$PAGE" >/dev/null
[[ -s "$E2E_TMP/page.png" ]] || e2e_fail "chromium took no screenshot: $(tail -n 5 "$E2E_TMP/chromium.err")"
bars_top=$(report_expect_bars "$E2E_TMP/page.png" 2000)
report_expect_table_above "$E2E_TMP/page.png" "$bars_top"
read -r line_pixels _ < <(report_colour_area "$E2E_TMP/page.png" "$REPORT_LINE_COLOUR")
((line_pixels >= 200)) || e2e_fail "no pupil's speeds over the days are drawn ($line_pixels pixels of the line's colour)"

# The page as the browser parsed it.
browser --dump-dom "$PAGE" >"$E2E_TMP/dom.html"
if grep -qi '<script' "$E2E_TMP/dom.html"; then
    e2e_fail "the browser found a script element in the page"
fi
grep -qF '<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>' "$E2E_TMP/dom.html" ||
    e2e_fail "the surname $REPORT_MARKUP_PUPIL is not the text of a cell of the class's table"

# Printed on A4, without the browser's own header and footer.
browser --print-to-pdf="$E2E_TMP/printed.pdf" --no-pdf-header-footer "$PAGE" >/dev/null
readonly PUPILS=$((${#REPORT_READABLE_PUPILS[@]} + 1))
pages=$(pdfinfo "$E2E_TMP/printed.pdf" | awk '/^Pages:/ { print $2 }')
((pages == 1 + PUPILS)) || e2e_fail "printed, the page takes $pages sheets, not 1 + $PUPILS"
heads=()
for ((page = 2; page <= pages; page++)); do
    heads+=("$(pdftotext -f "$page" -l "$page" "$E2E_TMP/printed.pdf" - | grep -m1 -v '^[[:space:]]*$')")
done
[[ "$(printf '%s\n' "${heads[@]}" | sort)" == "$(printf '%s\n' "${REPORT_READABLE_PUPILS[@]}" "$REPORT_MARKUP_PUPIL" | sort)" ]] ||
    e2e_fail "the printed sheets after the first begin with: ${heads[*]}"
echo "PASS: the page shows the class of $PUPILS (bars from row $bars_top, $line_pixels pixels of lines), prints on $pages sheets"
