#!/usr/bin/env bash
# A pupil signs in on the title screen, looks at the results and leaves, twice: once without a
# printout and once with one. Checks the bytes the results log gains each time and the A5 PDF that
# stands in for the printer.
# Usage: title_log_print.sh PATH_TO_VEXAR
source "$(dirname "$0")/lib/x11.bash"

readonly BINARY=$1
readonly SURNAME_CP1251='\xC8\xE2\xE0\xED\xEE\xE2'  # Иванов in Windows-1251

# The date-time item as the C locale writes it (short date, a space, long time) for a moment given
# in seconds since the epoch.
date_time_item() {
    LC_ALL=C date -d "@$1" '+%-d %b %Y %H:%M:%S'
}

# Succeeds when the log holds exactly `before` followed by one record of a run with no level worked,
# stamped with a second from `from` to `to`.
log_is() {
    local before=$1 from=$2 to=$3 second
    for ((second = from; second <= to; second++)); do
        if cmp -s "$E2E_TMP/vexa.txt" <(cat "$before"; printf '%s'"$SURNAME_CP1251"'\r\n' "$(date_time_item "$second")"); then
            return 0
        fi
    done
    return 1
}

# Signs in, opens the results from the title screen and presses Выход; leaves the printing question
# open and the moments around the press in `from` and `to`.
sign_in_and_leave() {
    e2e_start_trainer "$BINARY"
    e2e_sign_in_ivanov 11  # the key of "2"
    e2e_click_title_results
    from=$(date +%s)
    e2e_click_exit
    to=$(date +%s)
}

e2e_start_display
: >"$E2E_TMP/empty"

# "Нет": the record is appended and the program ends.
sign_in_and_leave
e2e_click_no
e2e_expect_exit_0 10
log_is "$E2E_TMP/empty" "$from" "$to" || {
    od -c "$E2E_TMP/vexa.txt" >&2
    e2e_fail "the log is not one record of the date-time and Иванов"
}
cp "$E2E_TMP/vexa.txt" "$E2E_TMP/after-first-run"
ls "$E2E_TMP"/*.pdf >/dev/null 2>&1 && e2e_fail "a printout was made although the pupil said Нет"

# "Да": a second record after the first, and with no printer the page goes to an A5 PDF beside the
# log; the program ends by itself once the pupil has had time to read where the file went.
sign_in_and_leave
printed_from=$(date +%s)
e2e_click_yes
printed_to=$(date +%s)
e2e_expect_exit_0 15
log_is "$E2E_TMP/after-first-run" "$from" "$to" || {
    od -c "$E2E_TMP/vexa.txt" >&2
    e2e_fail "the second run did not append exactly one record"
}

shopt -s nullglob
pdfs=("$E2E_TMP"/*.pdf)
[[ ${#pdfs[@]} -eq 1 ]] || e2e_fail "expected one PDF beside the log, found ${#pdfs[@]}"
pdfinfo "${pdfs[0]}" | grep -Eq '^Page size:.*\(A5\)' || e2e_fail "the printout is not on an A5 page"
pdftotext -layout "${pdfs[0]}" "$E2E_TMP/printout.txt"
mapfile -t lines < <(grep -v '^[[:space:]]*$' "$E2E_TMP/printout.txt" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
[[ ${#lines[@]} -eq 2 ]] || e2e_fail "the printout has ${#lines[@]} lines of text, not 2: ${lines[*]}"
[[ "${lines[0]}" == "Результаты работы на клавиатурном тренажёре" ]] ||
    e2e_fail "the printout's heading is '${lines[0]}'"
stamped=""
for ((second = printed_from; second <= printed_to; second++)); do
    [[ "${lines[1]}" == "$(date_time_item "$second")Иванов" ]] && stamped=yes
done
[[ -n "$stamped" ]] || e2e_fail "the printout's second line is '${lines[1]}'"
echo "PASS"
