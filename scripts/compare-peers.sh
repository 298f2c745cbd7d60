#!/usr/bin/env bash
# Rupa beside two light calendar programs from Debian (orage and gsimplecal),
# each started alone on the same virtual desktop (Xvfb with icewm, whose task
# bar has a notification area), taking turns in every round so that a busy
# machine weighs on all of them alike. For each it prints, as the median over
# the rounds:
#   - resident memory (VmRSS) and proportional set size (Pss) once start-up
#     has settled (SETTLE_SECONDS, 20 by default: Rupa's greeting is over);
#   - wake-ups (times a thread was put on a CPU, from schedstat) and CPU time
#     over an idle period right after, with nothing touched.
# Rupa runs from a Release build as the demo user, with its calendar and memo
# open as they come up at start.
#   usage: scripts/compare-peers.sh [--no-build] [ROUNDS] [IDLE_SECONDS]
#   RUPA_BUILD_DIR: the Release build to use (default build, as scripts/run.sh makes it)
#   RUPA_DISPLAY: the virtual display's number (default: the first free from :71)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_it=1
if [ "${1:-}" = "--no-build" ]; then
  build_it=0
  shift
fi
rounds=${1:-5}
idle=${2:-30}
settle=${SETTLE_SECONDS:-20}
build=${RUPA_BUILD_DIR:-build}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

if [ "$build_it" = 1 ]; then
  scripts/bootstrap.sh
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUPA_BUILD_TESTS=OFF -DRUPA_BUILD_BENCH=OFF
  fi
  cmake --build "$build" -j"$(nproc)"
fi
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "compare-peers: $build is not a Release build" >&2
  exit 2
fi
[ -x "$build/dist/Rupa" ] || { echo "compare-peers: no $build/dist/Rupa (build first)" >&2; exit 2; }

# The desktop and the peers, from the distribution's own packages.
for p in xvfb icewm orage gsimplecal; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing_pkgs+=("$p")
  fi
done
if [ -n "${missing_pkgs[*]:-}" ]; then
  echo "compare-peers: installing ${missing_pkgs[*]}"
  "${sudo_cmd[@]}" apt-get update -qq || true
  for p in "${missing_pkgs[@]}"; do
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$p" \
      >/dev/null || echo "compare-peers: $p could not be installed; it is left out"
  done
fi

programs=(rupa)
command -v orage >/dev/null && programs+=(orage) || echo "compare-peers: no orage"
command -v gsimplecal >/dev/null && programs+=(gsimplecal) || echo "compare-peers: no gsimplecal"

work=$(mktemp -d /tmp/rupa-peers.XXXXXX)
xvfb_pid=
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A home of its own: no real user's settings or data are read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

# RUPA_DISPLAY picks the virtual display's number (where others run displays
# of their own); otherwise the first free one from :71 on.
if [ -n "${RUPA_DISPLAY:-}" ]; then
  n=${RUPA_DISPLAY#:}
  if [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; then
    echo "compare-peers: display :$n is taken" >&2
    exit 2
  fi
else
  for n in $(seq 71 99); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
fi
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
icewm >/dev/null 2>&1 &
wm_pid=$!
sleep 2

# Rupa's program folder with the demo user made in it (the picture mode makes
# the demo user when none is stored), then started normally as that user.
cp -a "$root/$build/dist" "$work/rupa"
timeout 120 "$work/rupa/Rupa" --screenshots "$work/shots" >/dev/null 2>&1 || true

# Runs in the background job itself, so that the job's pid is the program's.
start() {
  case $1 in
  rupa) exec "$work/rupa/Rupa" ;;
  orage) exec orage ;;
  gsimplecal) exec gsimplecal ;;
  esac
}

# Per thread of pid: its id, CPU nanoseconds and times put on a CPU.
sched() {
  for t in /proc/"$1"/task/*; do
    read -r cpu _ runs <"$t/schedstat" 2>/dev/null && echo "${t##*/} $cpu $runs"
  done
}
# What the threads did between two of those: a thread that began meanwhile
# counts whole; one that ended meanwhile counts what it did before it ended
# as nothing (the kernel keeps no figures of an ended thread), so Rupa's idle
# helper threads that expire are, if anything, counted short by their last
# wake-up.
sched_delta() {
  awk 'NR == FNR {cpu[$1] = $2; runs[$1] = $3; next}
       {dc += $2 - ($1 in cpu ? cpu[$1] : 0); dr += $3 - ($1 in runs ? runs[$1] : 0)}
       END {printf "%d %d\n", dr, dc}' "$1" "$2"
}

results=$work/results
: >"$results"
for round in $(seq 1 "$rounds"); do
  # A different program first in every round.
  k=$(( (round - 1) % ${#programs[@]} ))
  order=("${programs[@]:k}" "${programs[@]:0:k}")
  for prog in "${order[@]}"; do
    start "$prog" >/dev/null 2>&1 &
    pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "compare-peers: $prog ended by itself (round $round)"
      continue
    fi
    rss=$(awk '/^VmRSS:/ {print $2}' /proc/$pid/status)
    pss=$(awk '/^Pss:/ {print $2}' /proc/$pid/smaps_rollup)
    sched "$pid" >"$work/before"
    sleep "$idle"
    sched "$pid" >"$work/after"
    read -r runs cpu < <(sched_delta "$work/before" "$work/after")
    echo "$prog $rss $pss $runs $cpu" >>"$results"
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
done

echo
echo "Medians over $rounds rounds; idle figures per ${idle} s (${settle} s after start)."
printf '%-12s %10s %10s %10s %12s\n' program "RSS MB" "PSS MB" wake-ups "CPU ms"
for prog in "${programs[@]}"; do
  awk -v p="$prog" '$1 == p' "$results" | sort -k1,1 |
    awk -v p="$prog" '
      function median(a, n,    i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      { n++; rss[n] = $2; pss[n] = $3; wake[n] = $4; cpu[n] = $5 }
      END {
        if (n == 0) { printf "%-12s %10s\n", p, "no runs"; exit }
        printf "%-12s %10.1f %10.1f %10d %12.2f\n", p, median(rss, n) / 1024, median(pss, n) / 1024,
               median(wake, n), median(cpu, n) / 1e6
      }'
done
echo
echo "Every run (program, RSS kB, PSS kB, wake-ups, CPU ns):"
cat "$results"
