#!/usr/bin/env bash
# A class's results on the school's file server: a real network share (an SFTP server of the test's own
# on the loopback address, no SSH daemon, mounted with sshfs) named as the results folder in each
# computer's settings.
# Ten computers, pc01 … pc10, one after another: a pupil signs in, works Рус2 briefly and leaves
# through Результат, Выход and Нет; the server then holds one log per computer, each with the one
# whole record, and its key tallies beside it, readable by the teacher's group and no one else. Then a
# pupil leaves while the server is gone, and another while it hangs: each trainer still ends at once,
# the record waits in that computer's spool, and the next start after the server is back delivers it,
# exactly once.
# Usage: class_share.sh PATH_TO_VEXAR [WAYLAND_INPUT]
source "$(dirname "$0")/lib/share.bash"

readonly BINARY=$1
ACCOUNT=$(id -un)
readonly ACCOUNT
readonly LEVEL_PATTERN='^ Ру2: зн ([0-9]+) ош ([0-9]+) вр ([0-9]+) сек, скор ([0-9]+) зн / мин;$'
# Seconds from "Выход" to the end of the program: the log is given five, "Нет" follows within a few
# seconds (at once, or once the screen has been read), and the rest is the program's own ending.
readonly EXIT_LIMIT_SECONDS=10

now_ms() {
    date +%s%3N
}

# Each computer is a home of its own: its settings name the share and the computer, and its spool
# lies in its state folder. No system-wide settings are read (XDG_CONFIG_DIRS is an empty folder).
home_of() {
    echo "$E2E_TMP/computers/$1"
}
set_up_computer() {
    local name=$1 home
    home=$(home_of "$name")
    mkdir -p "$home/config/vexar" "$E2E_TMP/system-config"
    printf '[results]\nfolder=%s\nmachine=%s\n' "$E2E_SHARE_MOUNT" "$name" >"$home/config/vexar/vexar.conf"
}
start_computer() {
    # shellcheck disable=SC2034 # read by e2e_launch_trainer
    E2E_HOME=$(home_of "$1") E2E_LOG=""
    e2e_start_trainer "$BINARY" XDG_CONFIG_DIRS="$E2E_TMP/system-config"
}
log_of() {
    echo "$E2E_SHARE/$1-$ACCOUNT.txt"
}
spool_entries() {
    local spool
    spool="$(home_of "$1")/state/vexar/spool"
    find "$spool" -maxdepth 1 -name '*.rec' -type f 2>/dev/null | wc -l
}

# Signs in, opens Рус2, types one sweep over its symbols (at least one is counted, so the level has
# its line), lets its clock count a second and opens the level's results.
work_rus2_to_results() {
    e2e_sign_in_ivanov 15 # the key of "5"
    e2e_open_rus2
    e2e_keys "${E2E_RUSSIAN_SET_KEYS[@]}"
    sleep 1
    e2e_click_twips "$(e2e_free_share "$E2E_WIDTH_TWIPS" 1572 0.9)" "$(e2e_free_share "$E2E_HEIGHT_TWIPS" 492 0.8)" 1572 492
}

# Выход, then Нет on the printing question; the trainer must have ended well within the limit from
# the moment of Выход. With "told" the pupil must first have read on the screen, before Нет, that the
# results are kept on this computer for the next start.
leave_and_expect_end() {
    local clicked
    clicked=$(now_ms)
    e2e_click_exit
    [[ ${1:-} != told ]] || expect_told_kept_for_next_start
    e2e_click_no
    while kill -0 "$E2E_TRAINER_PID" 2>/dev/null && (($(now_ms) - clicked < EXIT_LIMIT_SECONDS * 1000)); do
        sleep 0.1
    done
    if kill -0 "$E2E_TRAINER_PID" 2>/dev/null; then
        # A process whose main thread has ended while another waits in the hung share's file system is
        # a zombie with a live thread: its window may be gone, but it has not ended, and cannot until
        # the share answers (not even SIGKILL ends a thread inside a FUSE request).
        local state
        state=$(ps -L -o stat=,wchan:24= -p "$E2E_TRAINER_PID" | tr -s ' \n' ' ')
        e2e_fail "the trainer is still running ${EXIT_LIMIT_SECONDS} s after Выход (its threads: $state)"
    fi
    local status=0
    wait "$E2E_TRAINER_PID" || status=$?
    E2E_TRAINER_PID=""
    ((status == 0)) || e2e_fail "the trainer ended with status $status"
    echo "ended $(($(now_ms) - clicked)) ms after Выход"
}

# Reads the screen below the printing question's buttons, where the results screen says what became
# of the record, until it says the record waits on this computer for the next start.
expect_told_kept_for_next_start() {
    local tries said=""
    for ((tries = 0; tries < 4; tries++)); do
        e2e_screenshot "$E2E_TMP/told.png"
        convert "$E2E_TMP/told.png" -crop "${E2E_WIDTH}x$((E2E_HEIGHT - 530))+0+530" +repage -resize 300% \
            -colorspace Gray "$E2E_TMP/told-text.png"
        said=$(tesseract "$E2E_TMP/told-text.png" - -l rus --psm 6 2>/dev/null | tr -s ' \n' ' ')
        # The sentence wraps where its path makes it; OCR may read a stray mark at a line's end, and
        # the last letters of a word that ends a line at the label's edge ("сохранены") as others.
        [[ $said == *недоступен*сохранен*компьютере*следующем\ запуске* ]] && return 0
        sleep 0.3
    done
    e2e_fail "the results screen does not say the record is kept for the next start; it reads: $said"
}

# The records in a log as the server holds it: its sign-in lines (0 when there is no file).
records_in() {
    [[ -f "$1" ]] || {
        echo 0
        return
    }
    iconv -f CP1251 -t UTF-8 "$1" | tr -d '\r' | grep -c 'Иванов$' || true
}

# The log as the server holds it is one whole record of Рус2: Windows-1251, every line ended by CR LF,
# the sign-in line (the moment, then the surname) and one level line; and only the owner may write it
# and only the group read it besides.
check_one_rus2_record() {
    local file=$1 lines
    [[ -f "$file" ]] || e2e_fail "the share has no $(basename "$file"): $(find "$E2E_SHARE" -mindepth 1 -printf '%f ')"
    iconv -f CP1251 -t UTF-8 "$file" >"$E2E_TMP/record.utf8" || e2e_fail "$file is not Windows-1251"
    local line_feeds carriage_returns line_ends
    line_feeds=$(tr -cd '\n' <"$file" | wc -c)
    carriage_returns=$(tr -cd '\r' <"$file" | wc -c)
    line_ends=$(LC_ALL=C grep -c $'\r$' "$file" || true)
    [[ $line_feeds -eq $carriage_returns && $line_ends -eq $line_feeds && "$(tail -c 1 "$file" | od -An -tx1)" == " 0a" ]] ||
        e2e_fail "$(basename "$file") does not end every line with CR LF: $(od -c "$file" | head -20)"
    mapfile -t lines < <(tr -d '\r' <"$E2E_TMP/record.utf8")
    [[ ${#lines[@]} -eq 2 ]] ||
        e2e_fail "$(basename "$file") holds ${#lines[@]} lines, not one sign-in line and one level line: $(cat -A "$E2E_TMP/record.utf8")"
    [[ "${lines[0]}" =~ ^[0-9].*[0-9]Иванов$ ]] ||
        e2e_fail "$(basename "$file"): the first line is not the moment and the surname: ${lines[0]}"
    [[ "${lines[1]}" =~ $LEVEL_PATTERN ]] || e2e_fail "$(basename "$file"): not a level 2 line: '${lines[1]}'"
    ((BASH_REMATCH[1] >= 1)) || e2e_fail "$(basename "$file"): no sign counted on Рус2: ${lines[1]}"
    local mode
    mode=$(stat -c %a "$file")
    [[ $mode == 640 ]] || e2e_fail "$(basename "$file") has mode $mode, not 640"
}

# The key tallies beside the log: one record of the same run, UTF-8, its first line the log's own
# behind the format's marker, and a line for the Russian levels; as private as the log.
check_one_key_record() {
    local log=$1 file="${1%.txt}.keys" lines
    [[ -f "$file" ]] || e2e_fail "the share has no $(basename "$file") beside $(basename "$log")"
    mapfile -t lines < <(tr -d '\r' <"$file")
    [[ ${#lines[@]} -eq 2 ]] ||
        e2e_fail "$(basename "$file") holds ${#lines[@]} lines, not one record: $(cat -A "$file")"
    [[ "${lines[0]}" == "vexar-keys 1 $(iconv -f CP1251 -t UTF-8 "$log" | tr -d '\r' | head -1)" ]] ||
        e2e_fail "$(basename "$file"): the first line is not the log record's: ${lines[0]}"
    [[ "${lines[1]}" =~ ^Ру:( [^ ] [0-9]+/[0-9]+)+$ ]] ||
        e2e_fail "$(basename "$file"): not a tally of Рус2's keys: '${lines[1]}'"
    [[ $(stat -c %a "$file") == 640 ]] || e2e_fail "$(basename "$file") has mode $(stat -c %a "$file"), not 640"
}

# Starts the computer again with the server back and waits for its spooled record to reach the share.
expect_delivered_at_next_start() {
    local name=$1 waits
    start_computer "$name"
    for ((waits = 0; waits < 150; waits++)); do
        (($(spool_entries "$name") == 0 && $(records_in "$(log_of "$name")") >= 1)) && break
        sleep 0.1
    done
    (($(spool_entries "$name") == 0)) || e2e_fail "$name: the spool still holds $(spool_entries "$name") entries at the next start"
    check_one_rus2_record "$(log_of "$name")"
    check_one_key_record "$(log_of "$name")"
}

e2e_start_display
e2e_start_share
# The trainers run under the strictest mask: a mode given only at the file's making would come out as
# 0600, so a log of mode 0640 shows that the trainer set its mode past the mask (the server adds no
# mask of its own).
umask 077
started=$(now_ms)

# Ten computers, one after another.
expected=()
for number in 01 02 03 04 05 06 07 08 09 10; do
    set_up_computer "pc$number"
    start_computer "pc$number"
    work_rus2_to_results
    leave_and_expect_end
    expected+=("pc$number-$ACCOUNT.txt")
done
found=$(find "$E2E_SHARE" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
[[ "$found" == "$(printf '%s\n' "${expected[@]}" "${expected[@]/%.txt/.keys}" | sort)" ]] ||
    e2e_fail "the share holds, instead of a log and its key tallies per computer: $found"
for file in "${expected[@]}"; do
    check_one_rus2_record "$E2E_SHARE/$file"
    check_one_key_record "$E2E_SHARE/$file"
done
echo "ten computers: $((($(now_ms) - started) / 1000)) s"

# The server is gone while a pupil leaves: the record stays on the computer, and the next start after
# the server is back brings it to the share.
set_up_computer pc11
start_computer pc11
work_rus2_to_results
e2e_stop_share_server
e2e_share_mounted || e2e_fail "the share came unmounted when its server stopped"
leave_and_expect_end told
(($(records_in "$(log_of pc11)") == 0)) || e2e_fail "a record reached the share with its server stopped"
(($(spool_entries pc11) == 2)) ||
    e2e_fail "the spool holds $(spool_entries pc11) entries, not the record and its key tallies, with the server gone"
e2e_restart_share
expect_delivered_at_next_start pc11
kill "$E2E_TRAINER_PID"
wait "$E2E_TRAINER_PID" 2>/dev/null || true
E2E_TRAINER_PID=""

# The server hangs while a pupil leaves: the same, and the record is still there once only a while
# after the hung server went on.
set_up_computer pc12
start_computer pc12
work_rus2_to_results
e2e_freeze_share
leave_and_expect_end
(($(records_in "$(log_of pc12)") == 0)) || e2e_fail "a record reached the hung share"
(($(spool_entries pc12) == 2)) ||
    e2e_fail "the spool holds $(spool_entries pc12) entries, not the record and its key tallies, with the server hung"
e2e_thaw_share
expect_delivered_at_next_start pc12
sleep 3
check_one_rus2_record "$(log_of pc12)"
check_one_key_record "$(log_of pc12)"
(($(spool_entries pc12) == 0)) || e2e_fail "the spool holds $(spool_entries pc12) entries again"
kill "$E2E_TRAINER_PID"
wait "$E2E_TRAINER_PID" 2>/dev/null || true
E2E_TRAINER_PID=""

echo "PASS: ten computers' records on the share, and the records of a gone and of a hung server delivered once ($((($(now_ms) - started) / 1000)) s)"
