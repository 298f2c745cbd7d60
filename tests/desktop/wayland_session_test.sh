#!/usr/bin/env bash
# Starts the program in GNOME's compositor (mutter, headless) as a GNOME
# Wayland session would start it (only WAYLAND_DISPLAY and XDG_SESSION_TYPE,
# plus DISPLAY and XAUTHORITY where XWayland runs) and checks from outside
# where its windows went:
#  - with XWayland the program runs as an X client, and the memo and the
#    calendar stand at their stored places (read from the X server), apart;
#  - without XWayland the compositor places every window itself, so at start
#    the memo shows alone (read through the accessibility bus), the greeting
#    goes to the desktop's notifications, and the stored places survive a quit.
# Exits 77 (skipped, with the reason) where the machine has no compositor.
set -u
dist="$1"
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in mutter Xwayland xwininfo dbus-daemon; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap.sh installs it)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] && [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  skip "the accessibility bus (at-spi2-core, python3-pyatspi) is not installed"
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 || skip "Qt's Wayland platform (qt6-wayland) is not installed"
ui=$(cd "$(dirname "$0")/../support" && pwd)/ui_windows.py

work=$(mktemp -d /tmp/rupa-wayland.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; sleep 0.5; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/program.log" ] && tail -n 20 "$work/program.log"; exit 1; }

cp -a "$dist" "$work/pf"
export HOME=$work/home XDG_CONFIG_HOME=$work/cfg XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
# A user with sample data, made without any display.
QT_QPA_PLATFORM=offscreen timeout 120 "$work/pf/Rupa" --screenshots "$work/shots" >/dev/null 2>&1 ||
  fail "could not make the sample user"
settings=$XDG_CONFIG_HOME/Rupa/settings.reg
# The calendar opens at start at a stored place (400,100 at 15 twips a
# pixel), the memo at its own (20,40).
store_places() {
  sed -i -e '/^"CalTop"=/d' -e '/^"CalLeft"=/d' -e '/^"Top"=/d' -e '/^"Left"=/d' "$settings"
  sed -i 's/^\(\[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data\]\)$/\1\n"CalTop"=" 1500"\n"CalLeft"=" 6000"\n"Top"="600"\n"Left"="300"/' "$settings"
  grep -q '^"CalLeft"=" 6000"' "$settings" || fail "could not store the windows' places"
}
store_places

# A session bus of the test's own, for the compositor and the accessibility bus.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || skip "no session bus could be started"
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
pids+=("$(echo "$bus" | sed -n 2p)")
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

start_compositor() { # name, extra arguments
  mutter --headless --wayland --virtual-monitor 1600x1000 --wayland-display "$1" "${@:2}" >"$work/$1.log" 2>&1 &
  compositor=$!
  pids+=($compositor)
  for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/$1" ] && return 0; sleep 0.2; done
  fail "mutter did not start: $(tail -n 3 "$work/$1.log")"
}
stop_compositor() {
  kill "$compositor" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$compositor" 2>/dev/null || return 0; sleep 0.2; done
}

# Only what a desktop session gives its programs, and the test's own folders.
run_program() { # extra environment assignments
  env -i PATH="$PATH" HOME="$HOME" XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_DATA_HOME="$XDG_DATA_HOME" \
    XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_SESSION_TYPE=wayland LANG=C.UTF-8 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" "$work/pf/Rupa" >"$work/program.log" 2>&1 &
  program=$!
  pids+=($program)
}

stop_program() {
  kill -TERM "$program" 2>/dev/null
  for _ in $(seq 1 100); do kill -0 "$program" 2>/dev/null || return 0; sleep 0.2; done
  fail "the program did not end on SIGTERM"
}

# --- With XWayland, as GNOME starts it -----------------------------------
start_compositor wl-x
display=""
for _ in $(seq 1 50); do
  display=$(grep -o 'Using public X11 display :[0-9]*' "$work/wl-x.log" | grep -o ':[0-9]*$' | head -n 1)
  [ -n "$display" ] && break
  sleep 0.2
done
[ -n "$display" ] || fail "mutter started no XWayland"
xauth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
run_program WAYLAND_DISPLAY=wl-x DISPLAY="$display" XAUTHORITY="$xauth"
place() { # window name -> "x y w h" as the X server has it
  local id
  id=$(DISPLAY=$display XAUTHORITY=$xauth xwininfo -root -tree 2>/dev/null | awk -v n="\"$1\":" '$2 == n {print $1; exit}')
  [ -n "$id" ] || return 1
  DISPLAY=$display XAUTHORITY=$xauth xwininfo -id "$id" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^ *Width/ {w=$NF} /^ *Height/ {h=$NF}
         /Map State: IsViewable/ {v=1} END {if (v) print x, y, w, h}'
}
memo="" calendar=""
for _ in $(seq 1 80); do
  memo=$(place "伝言メモ") && calendar=$(place "何でございましょう") && [ -n "$memo" ] && [ -n "$calendar" ] && break
  sleep 0.5
done
[ -n "$memo" ] || fail "the memo did not show as an X window through XWayland"
[ -n "$calendar" ] || fail "the calendar did not show as an X window through XWayland"
sleep 1
memo=$(place "伝言メモ"); calendar=$(place "何でございましょう")
read -r mx my mw mh <<<"$memo"; read -r cx cy cw ch <<<"$calendar"
echo "through XWayland: memo at $mx,$my ${mw}x$mh; calendar at $cx,$cy ${cw}x$ch"
[ "$cx,$cy" = "400,100" ] || fail "the calendar is not at its stored place (400,100)"
[ "$mx,$my" = "20,40" ] || fail "the memo is not at its stored place (20,40)"
if [ $((mx + mw)) -gt "$cx" ] && [ $((cx + cw)) -gt "$mx" ] && [ $((my + mh)) -gt "$cy" ] && [ $((cy + ch)) -gt "$my" ]; then
  fail "the memo and the calendar overlap"
fi
stop_program
stop_compositor

# --- Without XWayland -----------------------------------------------------
store_places
start_compositor wl-native --no-x11
# The secretary's lines reach the desktop's notifications (GNOME's shell
# serves them; the bus shows what the program sent).
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$work/notifications.log" 2>&1 &
pids+=($!)
sleep 0.5
run_program WAYLAND_DISPLAY=wl-native
shown=""
for _ in $(seq 1 80); do
  shown=$(/usr/bin/python3 "$ui" 2>/dev/null) && echo "$shown" | grep -q '伝言メモ' && break
  sleep 0.5
done
echo "natively on Wayland, showing: $(echo "$shown" | tr '\n' ' ')"
echo "$shown" | grep -q '伝言メモ' || fail "the memo did not show natively on Wayland"
echo "$shown" | grep -q "何でございましょう" && fail "the calendar opened at start where the compositor may stack it on the memo"
for _ in $(seq 1 40); do grep -q 'string "Rupa"' "$work/notifications.log" && break; sleep 0.5; done
grep -q 'string "Rupa"' "$work/notifications.log" || fail "the greeting did not reach the desktop's notifications"
echo "the greeting as a notification: $(grep -A 4 'string "Rupa"' "$work/notifications.log" | sed -n 4,5p | tr -s ' \n' ' ')"
stop_program
grep -q '^"CalLeft"=" 6000"' "$settings" && grep -q '^"CalTop"=" 1500"' "$settings" ||
  fail "a place the compositor chose was written over the calendar's stored one"
grep -q '^"Left"="300"' "$settings" && grep -q '^"Top"="600"' "$settings" ||
  fail "a place the compositor chose was written over the memo's stored one"
echo "wayland session: through XWayland at the stored places, natively without windows stacked at start"
