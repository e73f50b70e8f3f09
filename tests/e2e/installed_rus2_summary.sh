#!/usr/bin/env bash
# An administrator installs the trainer into a prefix of their own and moves the installed tree
# elsewhere; a pupil works through Russian level 2 on the installed program, and the teacher sums
# up the log with it. The installed program must take its pictures and modules from the tree it is
# in, answer --help and --version on the terminal, and refuse a command line it does not understand
# without opening a window.
# Usage: installed_rus2_summary.sh PATH_TO_VEXAR (in the build folder, which is installed)
source "$(dirname "$0")/lib/x11.bash"

readonly BUILD_DIR=$(dirname "$1")

e2e_start_display
cmake --install "$BUILD_DIR" --prefix "$E2E_TMP/staged" >"$E2E_TMP/install.out" ||
    e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.out")"
mkdir -p "$E2E_TMP/moved"
mv "$E2E_TMP/staged" "$E2E_TMP/moved/prefix"
readonly PREFIX=$E2E_TMP/moved/prefix
readonly VEXAR=$PREFIX/bin/vexar
[[ -x "$VEXAR" ]] || e2e_fail "no bin/vexar in the installed tree"

# The menu entry and the AppStream data are valid as installed.
desktop-file-validate "$PREFIX"/share/applications/*.desktop || e2e_fail "the .desktop entry is not valid"
appstreamcli validate --no-net "$PREFIX"/share/metainfo/*.metainfo.xml >"$E2E_TMP/appstream.out" ||
    e2e_fail "appstreamcli rejects the metainfo: $(cat "$E2E_TMP/appstream.out")"
[[ -f $(ls "$PREFIX"/share/icons/hicolor/scalable/apps/*.svg) ]] || e2e_fail "no scalable icon installed"

# The terminal answers, with no display at all: a window would fail to open there.
version=$(env -u DISPLAY "$VEXAR" --version) || e2e_fail "--version failed"
[[ "$version" =~ ^vexar\ .*[0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "--version says '$version'"
env -u DISPLAY "$VEXAR" --help | grep -q -- '--summary' || e2e_fail "--help does not tell of --summary"
for arguments in "--bogus" "--log" "--log= " "extra-word" "--csv x.csv"; do
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY timeout 10 "$VEXAR" $arguments >"$E2E_TMP/out" 2>"$E2E_TMP/err" || status=$?
    ((status == 2)) || e2e_fail "'vexar $arguments' ended with $status, not 2"
    [[ -s "$E2E_TMP/err" && ! -s "$E2E_TMP/out" ]] || e2e_fail "'vexar $arguments' said nothing on stderr"
done

# A pupil's first start on a display of a size the package has rendered the title screen's pictures
# for (this one) shows them all (its green is mostly the background picture's, not the plain ground)
# without rendering any: nothing goes into the pupil's picture cache.
ls "$PREFIX"/share/vexar/pictures/rendered/*.pixels >/dev/null || e2e_fail "no rendered pictures installed"
e2e_start_trainer "$VEXAR"
e2e_screenshot "$E2E_TMP/first.png"
kill "$E2E_TRAINER_PID"
wait "$E2E_TRAINER_PID" 2>/dev/null || true
plain=$(convert "$E2E_TMP/first.png" -fill black +opaque '#00c000' -fill white -opaque '#00c000' \
    -format '%[fx:mean]' info:)
awk -v p="$plain" 'BEGIN { exit !(p < 0.25) }' || e2e_fail "the first start's title screen is plain green ($plain)"
[[ -z $(find "$E2E_TMP/home/cache" -name '*.pixels' 2>/dev/null) ]] ||
    e2e_fail "the first start rendered pictures the package has: $(ls "$E2E_TMP/home/cache/vexar/pictures")"

# The title screen's background, swapped in the installed tree for a plain magenta one, shows: the
# pictures come from the tree the program is in.
cat >"$PREFIX/share/vexar/pictures/background_title.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff00ff"/></svg>
SVG
e2e_start_trainer "$VEXAR"
e2e_screenshot "$E2E_TMP/title.png"
magenta=$(convert "$E2E_TMP/title.png" -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
    -format '%[fx:mean]' info:)
awk -v m="$magenta" 'BEGIN { exit !(m > 0.2) }' ||
    e2e_fail "the installed tree's title background is not shown (magenta share $magenta)"
grep -q "$PREFIX/.*libvexar_pictures.so" "/proc/$E2E_TRAINER_PID/maps" ||
    e2e_fail "the pictures module was not loaded from the installed tree"

# Level 2 as a pupil works it, and the log it leaves.
e2e_sign_in_ivanov 15 # the key of "5"
e2e_click_twips 4440 8250 612 612 # Русск2 on the title screen
e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1812 0.5)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.15)" 1812 492
e2e_keys "${E2E_RUSSIAN_SET_KEYS[@]}" "${E2E_RUSSIAN_SET_KEYS[@]}"
sleep 2
e2e_leave_rus2
e2e_read_rus2_line

# The teacher's summary of that log, on the terminal and as a PDF drawn by the installed module.
summary=$(env -u DISPLAY "$VEXAR" --summary "$E2E_TMP/vexa.txt" 2>"$E2E_TMP/summary.err") ||
    e2e_fail "--summary failed: $(cat "$E2E_TMP/summary.err")"
row=$(grep '^Иванов ' <<<"$summary") || e2e_fail "no row for Иванов in: $summary"
read -r -a cells <<<"$row"
# Pupil, level, runs, minutes, first, latest and best speed, unit, errors per 100 signs, last day
[[ "${cells[1]} ${cells[2]} ${cells[4]} ${cells[5]} ${cells[6]} ${cells[7]}" == \
    "Ру2 1 $E2E_SPEED $E2E_SPEED $E2E_SPEED зн/мин" ]] ||
    e2e_fail "the summary's row '$row' is not the log's run at $E2E_SPEED зн/мин"
# The record's own figures, in the CSV: pupil, surname, date and time, level, count, unit, errors,
# seconds, speed, best.
csv=$(env -u DISPLAY "$VEXAR" --summary "$E2E_TMP/vexa.txt" --csv - 2>>"$E2E_TMP/summary.err") ||
    e2e_fail "--csv failed: $(cat "$E2E_TMP/summary.err")"
grep -q "^Иванов;Иванов;[0-9: -]*;Ру2;$E2E_COUNT;зн;$E2E_ERRORS;$E2E_SECONDS;$E2E_SPEED;$E2E_SPEED"$'\r'"\$" <<<"$csv" ||
    e2e_fail "the CSV does not hold the log's figures $E2E_COUNT $E2E_ERRORS $E2E_SECONDS $E2E_SPEED: $csv"
env -u DISPLAY LD_DEBUG=files "$VEXAR" --summary "$E2E_TMP/vexa.txt" --pdf "$E2E_TMP/class.pdf" 2>"$E2E_TMP/pdf.err" ||
    e2e_fail "--pdf failed: $(grep -v '^ *[0-9]*:' "$E2E_TMP/pdf.err")"
grep -q "file=$PREFIX/.*libvexar_class_report.so" "$E2E_TMP/pdf.err" ||
    e2e_fail "the report module was not loaded from the installed tree"
pdftotext "$E2E_TMP/class.pdf" - | grep -q 'Иванов' || e2e_fail "the PDF does not hold Иванов's row"
echo "PASS: installed in a moved prefix (title background share $magenta); $E2E_COUNT signs summed up"
