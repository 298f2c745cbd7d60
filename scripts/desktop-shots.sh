#!/usr/bin/env bash
# Runs the built program as a new user would meet it, on a virtual desktop
# with a window manager whose task bar has a notification area (Xvfb 1600x1000
# and icewm), and takes screenshots of the whole screen along the way: the
# introduction, the greeting and the first start after it, a second copy
# started while the first runs, the tray menu and the farewell. windows.txt
# lists the managed windows and their task-bar states.
# The program runs on a copy of the program folder with fresh settings.
#   usage: scripts/desktop-shots.sh [DIST_DIR] [OUT_DIR] [corner]
# With "corner" the calendar is moved into the lower right corner before
# quitting, so that the farewell has to find room beside it; otherwise the
# calendar is closed and the farewell comes in the speech balloon itself.
# Prints the exit code of the program after quitting from the tray menu and
# fails when it is not 0 or a sanitizer reported a fault.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${1:-$root/build-test/dist}
out=${2:-$(mktemp -d /tmp/rupa-shots.XXXXXX)}
mode=${3:-}
[ -x "$dist/Rupa" ] || { echo "desktop-shots: no built Rupa in $dist"; exit 2; }
mkdir -p "$out"
need=
for tool in Xvfb xdotool icewm xwininfo xprop import; do command -v "$tool" >/dev/null || need=1; done
if [ -n "$need" ]; then
  apt-get install -y -qq xvfb xdotool icewm x11-utils imagemagick >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq xvfb xdotool icewm x11-utils imagemagick >/dev/null 2>&1; }
fi
work=$(mktemp -d /tmp/rupa-shots-run.XXXXXX)
cp -a "$dist" "$work/pf"
export XDG_CONFIG_HOME=$work/cfg XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
for n in $(seq 71 99); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
sleep 1; HOME=$work icewm >/dev/null 2>&1 & wm=$!; sleep 2
( "$work/pf/Rupa" >"$out/program.log" 2>&1; echo $? >"$work/rc" ) 2>/dev/null & shell=$!
cleanup() {
  local p; p=$(pgrep -P "$shell" 2>/dev/null | head -n 1); [ -n "$p" ] && kill -9 "$p" 2>/dev/null
  kill "$wm" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
shot() { import -window root "$out/$1.png" 2>/dev/null; }
# Which windows the window manager manages and how they are typed: windows with
# _NET_WM_STATE_SKIP_TASKBAR get no task-bar button.
clients() {
  echo "# $1: managed windows"
  for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed 's/.*# //; s/,/ /g'); do
    echo "== $id $(xprop -id "$id" WM_NAME WM_CLASS _NET_WM_PID _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR 2>/dev/null | tr '\n' ' ')"
  done
}
sleep 5; shot 1-introduction
# The introduction: a name, Enter (the default button), Enter on the question, Enter on page 2.
xdotool type --delay 60 taro; sleep 0.5; xdotool key Return; sleep 1.5; shot 2-name-question
xdotool key Return; sleep 1.5; shot 3-introduction-page2
xdotool key Return; sleep 2.5; shot 4-greeting; greeting_clients=$(clients greeting)
# A message box of the first start (a missing data file of a bare build) is answered and kept.
for i in 1 2 3 4; do
  xprop -id "$(xdotool getactivewindow 2>/dev/null)" _NET_WM_STATE 2>/dev/null | grep -q MODAL || break
  shot "4-message-$i"; xdotool key Return; sleep 2
done
sleep 4; shot 4-first-start
{ echo "$greeting_clients"; clients first-start; } >"$out/windows.txt"
xy=$(xwininfo -root -tree 2>/dev/null | awk '/YXTrayEmbedder/{e=1; next} e && /"Rupa"/ {split($NF,a,"+"); split($(NF-1),s,"x"); sub(/\+.*/,"",s[2]); print a[2]+int(s[1]/2), a[3]+int(s[2]/2); exit} e && /0x[0-9a-f]+ /{e=0}')
if [ -z "$xy" ]; then echo "desktop-shots: no tray icon in the notification area (see $out)"; exit 1; fi
set -- $xy
echo "# tray icon centre: $xy" >>"$out/windows.txt"

# Put the memo and the calendar away: the memo by its "メモをはがす。" line, the calendar by Escape.
calendar() { xdotool search --name '何でございましょう' 2>/dev/null | head -n 1; }
memo=$(xdotool search --name '伝言メモ' 2>/dev/null | head -n 1)
if [ -n "$memo" ]; then
  eval "$(xdotool getwindowgeometry --shell "$memo")"
  xdotool mousemove $((X + 30)) $((Y + HEIGHT - 8)) click 1; sleep 1
fi
cal=$(calendar); [ -n "$cal" ] && { xdotool windowactivate --sync "$cal" 2>/dev/null; xdotool key Escape; sleep 1.5; }
xdotool mousemove 800 600; sleep 0.5; shot 5-put-away
# A second copy while the first runs: the first brings its memo and calendar
# forward, the second says it cannot run twice and ends when that box is answered.
( "$work/pf/Rupa" >"$out/second-copy.log" 2>&1; echo $? >"$work/rc2" ) 2>/dev/null &
sleep 5; shot 6-second-copy
clients second-copy >>"$out/windows.txt"
for i in 1 2 3; do
  [ -s "$work/rc2" ] && break
  box=$(xdotool search --name '^Rupa$' 2>/dev/null | tail -n 1)
  [ -n "$box" ] && xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return; sleep 2
done
for i in $(seq 1 40); do [ -s "$work/rc2" ] && break; sleep 0.25; done
shot 7-first-forward
[ -s "$work/rc2" ] || { echo "desktop-shots: the second copy is still running (see $out)"; exit 1; }
echo "# second copy ended with exit code $(cat "$work/rc2")" >>"$out/windows.txt"

cal=$(calendar)
if [ "$mode" = corner ] && [ -n "$cal" ]; then
  # The calendar where the tray is: the farewell in its tip goes beside it.
  eval "$(xdotool getwindowgeometry --shell "$cal")"
  xdotool windowmove "$cal" $((1600 - WIDTH)) $((1000 - 30 - HEIGHT)); sleep 1
  xdotool mousemove "$1" "$2" click 3; sleep 1; shot 8-menu
  xdotool key Up Return; sleep 1.5; shot 9-farewell
else
  # The calendar closed again, the farewell comes in the speech balloon itself.
  [ -n "$cal" ] && { xdotool windowactivate --sync "$cal" 2>/dev/null; xdotool key Escape; sleep 1.5; }
  xdotool mousemove "$1" "$2" click 3; sleep 1; shot 8-menu
  # The farewell without its buttons stays a third of a tenth of a second per character.
  xdotool key Up Return; sleep 0.4; shot 9-farewell
fi
clients farewell >>"$out/windows.txt"
for i in $(seq 1 100); do [ -s "$work/rc" ] && break; sleep 0.25; done
shot 10-after-quit
[ -s "$work/rc" ] || { echo "desktop-shots: still running 25 s after quitting from the tray menu (see $out)"; exit 1; }
rc=$(cat "$work/rc")
if grep -aqE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out/program.log" "$out/second-copy.log"; then
  echo "desktop-shots: sanitizer report in $out/program.log or second-copy.log (exit code $rc)"; exit 1
fi
echo "desktop-shots: exit code $rc after quitting from the tray menu; screenshots in $out"
[ "$rc" = 0 ]
