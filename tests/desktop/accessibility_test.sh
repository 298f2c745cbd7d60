#!/usr/bin/env bash
# The program as a screen reader meets it on an X11 desktop (Xvfb with a
# window manager): through the accessibility bus the calendar's buttons and
# today's cell are named, and once Enter on today opens the schedule editor,
# no control of the editor is without a name.
# Exits 77 (skipped, with the reason) where the machine lacks the pieces.
set -u
dist="$1"
skip() { echo "SKIPPED: $*"; exit 77; }
. "$(dirname "$0")/accessible_desktop.sh"
require_accessible_desktop
check=$(cd "$(dirname "$0")/../support" && pwd)/a11y_check.py

work=$(mktemp -d /tmp/rupa-a11y.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; sleep 0.5; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; tail -n 20 "$work/program.log" 2>/dev/null; exit 1; }

cp -a "$dist" "$work/pf"
export HOME=$work/home XDG_CONFIG_HOME=$work/cfg XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen timeout 120 "$work/pf/Rupa" --screenshots "$work/shots" >/dev/null 2>&1 ||
  fail "could not make the sample user"

start_accessible_desktop

unset QT_QPA_PLATFORM
QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  "$work/pf/Rupa" >"$work/program.log" 2>&1 &
program=$!
pids+=($program)

/usr/bin/python3 "$check" calendar || fail "the calendar as a screen reader reads it"
calendar=$(xdotool search --name "何でございましょう" | head -n 1)
[ -n "$calendar" ] || fail "no calendar window on the display"
xdotool windowactivate --sync "$calendar" >/dev/null 2>&1 || xdotool windowfocus "$calendar"
sleep 0.5
xdotool key Return
/usr/bin/python3 "$check" unnamed "予定をお聞かせください" || fail "the schedule editor as a screen reader reads it"

kill -TERM "$program"
for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program" 2>/dev/null && fail "the program did not end on SIGTERM"
echo "accessibility: the calendar and the schedule editor read by name"
