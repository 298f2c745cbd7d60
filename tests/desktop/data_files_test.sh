#!/usr/bin/env bash
# The schedule data-file manager end to end on an X11 desktop (Xvfb with a
# window manager), driven as a user drives it through the accessibility bus
# and the keyboard: a new file, a merge, a divide with each of the three ways
# of keeping what is cut off, a move to another folder, a file added back as
# an existing one, a new order, then "これで頼む". After the program has
# started its data again, every record that was there before is there exactly
# once, in the file the steps put it in (rupa-cli records before and after),
# the restarted program lists the same counts, and the new files are CP932
# with CR LF line ends.
# Exits 77 (skipped, with the reason) where the machine lacks the pieces.
set -u
dist="$1"
skip() { echo "SKIPPED: $*"; exit 77; }
. "$(dirname "$0")/accessible_desktop.sh"
require_accessible_desktop
drive=$(cd "$(dirname "$0")/../support" && pwd)/data_files_drive.py
started=$(date +%s)

work=$(mktemp -d /tmp/rupa-files.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; sleep 0.5; rm -rf "$work"; }
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  command -v import >/dev/null && import -window root "/tmp/rupa-files-failed.png" 2>/dev/null &&
    echo "(the screen: /tmp/rupa-files-failed.png)"
  tail -n 20 "$work/program.log" 2>/dev/null
  exit 1
}

cp -a "$dist" "$work/pf"
export HOME=$work/home XDG_CONFIG_HOME=$work/cfg XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/moved"; chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen timeout 120 "$work/pf/Rupa" --screenshots "$work/shots" >/dev/null 2>&1 ||
  fail "could not make the sample user"
user=$work/pf/demo
[ -f "$user/Schedule.his" ] || fail "the sample user has no schedule file"
/usr/bin/python3 "$drive" prepare "$work/pf" || fail "could not write the shared file"
cli() { ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$work/pf/rupa-cli" records; }
cli >"$work/before.txt" 2>"$work/cli.log" || fail "rupa-cli records before: $(cat "$work/cli.log")"

start_accessible_desktop "${RUPA_TEST_DISPLAY:-}"

unset QT_QPA_PLATFORM
QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  "$work/pf/Rupa" >"$work/program.log" 2>&1 &
program=$!
pids+=($program)

/usr/bin/python3 "$drive" drive "$work/moved" || fail "driving the data-file manager"
/usr/bin/python3 "$drive" shown "$work/shown.txt" || fail "the manager after the restart"
/usr/bin/python3 "$(dirname "$drive")/a11y_check.py" unnamed 予定のデータファイルの設定 ||
  fail "the data-file manager as a screen reader reads it"
cli >"$work/after.txt" 2>"$work/cli.log" || fail "rupa-cli records after: $(cat "$work/cli.log")"
/usr/bin/python3 "$drive" compare "$work/before.txt" "$work/after.txt" "$work/shown.txt" ||
  fail "the records after the steps"

# The files the steps made, as other computers sharing them read them.
/usr/bin/python3 "$drive" bytes "$work/moved/newdata.his" 共用の先の予定 共用の誕生日会 共用のメモ || fail "the moved file"
/usr/bin/python3 "$drive" bytes "$user/yearly.his" 入社記念日 || fail "the file of yearly schedules"
/usr/bin/python3 "$drive" bytes "$user/oldones.his" 共用の古い会議 || fail "the file of cut-off schedules"
/usr/bin/python3 "$drive" list "$user/FLocate.dat" || fail "the list of schedule files"
[ ! -e "$user/newdata.his" ] || fail "the moved file is still where it was"
[ ! -e "$work/pf/Schedul2.his" ] || fail "the merged file was not deleted"
leftovers=$(find "$work/pf" "$work/moved" -name '.*.tmp' | head -n 3)
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
grep -aqE 'ERROR: AddressSanitizer|runtime error:' "$work/program.log" && fail "a sanitizer report"

kill -TERM "$program"
for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program" 2>/dev/null && fail "the program did not end on SIGTERM"
echo "data files: every record once after add, merge, three divides, move, reorder and restart ($(($(date +%s) - started)) s)"
