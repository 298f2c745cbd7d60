# Sourced by the desktop tests: starts a virtual X display with a window
# manager and an accessibility bus on a private session bus, as a screen
# reader's desktop has them. The caller keeps `pids` (killed on exit) and a
# `skip` function; DISPLAY and DBUS_SESSION_BUS_ADDRESS are exported.
#   require_accessible_desktop                  skips the test where a piece is missing
#   start_accessible_desktop [DISPLAY_NUMBER]   (default: the first free from :81)
require_accessible_desktop() {
  for tool in Xvfb icewm xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/bootstrap.sh installs it)"
  done
  [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    skip "the accessibility bus (at-spi2-core, python3-pyatspi) is not installed"
}

start_accessible_desktop() {
  local n=${1:-}
  if [ -z "$n" ]; then
    for n in $(seq 81 120); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
  fi
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  icewm >/dev/null 2>&1 &
  pids+=($!)
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || skip "no session bus could be started"
  export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
  pids+=("$(echo "$bus" | sed -n 2p)")
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
