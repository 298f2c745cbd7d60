#!/usr/bin/env bash
# Screenshots of the calendar window on a window-managed virtual desktop:
# the month view of all twelve months of a year and the week view of a past,
# the current and a future week. The program runs on a copy of the program
# folder with fresh settings, at a chosen moment (faketime, which the sanitizer
# build lets in with verify_asan_link_order=0).
#   usage: scripts/calendar-shots.sh [DIST_DIR] [OUT_DIR] [YEAR]
set -u
root=$(git rev-parse --show-toplevel 2>/dev/null || pwd)
dist=${1:-$root/build-test/dist}
out=${2:-$(mktemp -d /tmp/rupa-calendar-shots.XXXXXX)}; mkdir -p "$out"
year=${3:-2026}
[ -x "$dist/Rupa" ] || { echo "calendar-shots: no built Rupa in $dist"; exit 2; }
work=$(mktemp -d /tmp/rupa-calendar-run.XXXXXX)
cp -a "$dist" "$work/pf"
export XDG_CONFIG_HOME=$work/cfg XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
for n in $(seq 71 99); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
sleep 1; HOME=$work icewm >/dev/null 2>&1 & wm=$!; sleep 2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:verify_asan_link_order=0
( faketime -f "@$year-01-15 10:00:00" "$work/pf/Rupa" >"$out/program.log" 2>&1 ) & shell=$!
cleanup() {
  local p; p=$(pgrep -P "$shell" 2>/dev/null | head -n 1); [ -n "$p" ] && kill "$p" 2>/dev/null
  [ -n "${RUPA_SHOTS_KEEP:-}" ] && return
  sleep 1; kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
sleep 6
# A fresh start asks for the user's name first (the focused field): answer it
# and take every default until the calendar opens.
xdotool type --delay 60 "hanako"
for i in $(seq 1 8); do
  xdotool search --name "何でございましょう" >/dev/null 2>&1 && break
  xdotool mousemove 873 685 click 1; sleep 1.5; xdotool key alt+y; sleep 2
done
sleep 3
cal=$(xdotool search --name "何でございましょう" 2>/dev/null | head -n 1)
if [ -z "$cal" ]; then
  xy=$(xwininfo -root -tree 2>/dev/null | awk '/YXTrayEmbedder/{e=1; next} e && /"Rupa"/ {split($NF,a,"+"); split($(NF-1),s,"x"); sub(/\+.*/,"",s[2]); print a[2]+int(s[1]/2), a[3]+int(s[2]/2); exit} e && /0x[0-9a-f]+ /{e=0}')
  [ -n "$xy" ] || { import -window root "$out/no-tray.png"; echo "calendar-shots: no tray icon"; exit 1; }
  set -- $xy; xdotool mousemove "$1" "$2" click --repeat 2 --delay 120 1; sleep 2
  cal=$(xdotool search --name "何でございましょう" 2>/dev/null | head -n 1)
fi
[ -n "$cal" ] || { import -window root "$out/no-calendar.png"; echo "calendar-shots: the calendar did not open"; exit 1; }
shot() { # name: the calendar window alone, after the pointer has left it
  xdotool mousemove 1500 950; sleep 0.8
  eval "$(xdotool getwindowgeometry --shell "$cal")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png" 2>/dev/null
}
key() { xdotool windowactivate --sync "$cal" 2>/dev/null; xdotool key --window "$cal" "$@"; sleep 1.2; }
key Home
for m in $(seq 1 12); do
  shot "month-$(printf %02d "$m")"
  [ "$m" -lt 12 ] && key Next
done
key F2 # back to today's month
# A selection being dragged in the month view (January of the year: the
# 1st is a Thursday in 2026): press on the 12th, move over the 13th to the
# 14th and take the picture while the button is still held.
shot_held() { eval "$(xdotool getwindowgeometry --shell "$cal")"; import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png" 2>/dev/null; }
first=$(( $(date -d "$year-01-01" +%w) + 1 )) # the 1st's column, Sunday first, 1..7
cell_xy() { local c=$(( $1 + first - 2 )); echo $(( X + 10 + 33 * (c % 7) + 16 )) $(( Y + 55 + 30 * (c / 7) + 15 )); }
eval "$(xdotool getwindowgeometry --shell "$cal")"
xdotool mousemove $(cell_xy 12); sleep 0.5; xdotool mousedown 1; sleep 0.3
for d in 13 14; do xdotool mousemove $(cell_xy $d); sleep 0.4; done
sleep 0.6; shot_held month-drag
xdotool mouseup 1; sleep 1.5
import -window root "$out/after-drag-desktop.png" 2>/dev/null
# The schedule editor the release opens (when it is built in) goes again
# without touching the calendar.
for w in $(xdotool search --name "をお聞かせください" 2>/dev/null); do xdotool windowclose "$w" 2>/dev/null; done
sleep 1
# The week button of the toolbox, which slides in under the pointer.
eval "$(xdotool getwindowgeometry --shell "$cal")"
xdotool mousemove $((X + WIDTH - 217 + 122)) $((Y + 20)); sleep 1.2
xdotool click 1; sleep 1.5
shot week-current
key Prior; key Prior
shot week-past
key F2; key Next; key Next
shot week-future
echo "calendar-shots: screenshots in $out"
