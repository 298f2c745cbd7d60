#!/usr/bin/env bash
# Resident memory of the running program around the birthday video.
# A fresh user is made on a window-managed virtual desktop with the faked day
# as birthday (the introduction's default, 1 January), so the calendar opens
# and plays grp/movie/01.avi: an uncompressed AVI this script writes (the
# program folder ships no video). The program's VmRSS and thread count, and
# the VmRSS of the player process it starts for the video, are sampled once a
# second until a while after the second play has ended; the program itself
# should never load the media backend, so both plays should cost it alike.
#   usage: scripts/video-memory.sh [DIST_DIR] [OUT_DIR] [SECONDS_OF_VIDEO]
#   QT_MEDIA_BACKEND=ffmpeg|gstreamer picks the backend (Qt's default otherwise).
# Prints the samples to OUT_DIR/samples.tsv and a summary per play.
set -u
root=$(git rev-parse --show-toplevel 2>/dev/null || pwd)
dist=${1:-$root/build/dist}
out=${2:-$(mktemp -d /tmp/rupa-video-memory.XXXXXX)}; mkdir -p "$out"
secs=${3:-8}
[ -x "$dist/Rupa" ] || { echo "video-memory: no built Rupa in $dist"; exit 2; }
work=$(mktemp -d /tmp/rupa-video-run.XXXXXX)
cp -a "$dist" "$work/pf"
mkdir -p "$work/pf/grp/movie"
# 320x240, 15 frames a second, colour bands that move: every frame differs.
python3 - "$work/pf/grp/movie/01.avi" "$secs" <<'EOF'
import struct, sys
path, secs = sys.argv[1], int(sys.argv[2])
w, h, fps = 320, 240, 15
frames = secs * fps
stride = (w * 3 + 3) & ~3
size = stride * h
def chunk(i, b): return i + struct.pack('<I', len(b)) + b + (b'\0' if len(b) % 2 else b'')
def lst(t, b): return b'LIST' + struct.pack('<I', len(b) + 4) + t + b
movi = bytearray()
for f in range(frames):
    row = bytearray()
    for x in range(w):
        v = (x + f * 4) % 256
        row += bytes((v, (v * 3) % 256, 255 - v))
    row += b'\0' * (stride - w * 3)
    movi += chunk(b'00db', bytes(row) * h)
avih = struct.pack('<14I', 1000000 // fps, size * fps, 0, 0x10, frames, 0, 1, size, w, h, 0, 0, 0, 0)
strh = b'vids' + b'DIB ' + struct.pack('<IHHIIIIIIIIhhhh', 0, 0, 0, 0, 1, fps, 0, frames, size, 0xffffffff, 0, 0, 0, w, h)
strf = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, size, 0, 0, 0, 0)
hdrl = lst(b'hdrl', chunk(b'avih', avih) + lst(b'strl', chunk(b'strh', strh) + chunk(b'strf', strf)))
body = b'AVI ' + hdrl + lst(b'movi', bytes(movi))
open(path, 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
EOF
export XDG_CONFIG_HOME=$work/cfg XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
for n in $(seq 81 99); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
sleep 1; HOME=$work icewm >/dev/null 2>&1 & wm=$!; sleep 2
# The faked clock is preloaded rather than started through its wrapper, so that
# $! is the program itself. Only the wall clock is faked: the media pipeline
# times its frames by the monotonic clock, and a faked one stalls it on the
# first frame. Its fix for timed waits on the monotonic clock is turned off:
# it makes them end early, and the media pipeline (in the player process,
# which inherits the preload) then fails at start or in mid-play.
ft=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$ft" ] || { echo "video-memory: libfaketime is missing (apt-get install faketime)"; exit 2; }
FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_FORCE_MONOTONIC_FIX=0 LD_PRELOAD=$ft FAKETIME="@2026-01-01 09:00:00" "$work/pf/Rupa" >"$out/program.log" 2>&1 & pid=$!
cleanup() { kill "$sampler" "$pid" 2>/dev/null; sleep 1; kill "$wm" "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
status() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status" 2>/dev/null; }
# The video plays in a player process the program starts: its own memory is
# sampled beside the program's, and whether the program itself ever maps the
# media backend's plugins is noted.
players() { cat /proc/"$pid"/task/*/children 2>/dev/null; }
( printf 'second\trss_kb\tthreads\tplayer_rss_kb\tbackend_in_program\n'
  while kill -0 "$pid" 2>/dev/null; do
    p=0; for c in $(players); do p=$((p + $(status "$c" VmRSS || echo 0))); done
    b=$(grep -c 'plugins/multimedia/' "/proc/$pid/maps" 2>/dev/null)
    printf '%s\t%s\t%s\t%s\t%s\n' "$(date +%s)" "$(status "$pid" VmRSS)" "$(status "$pid" Threads)" "$p" "${b:-0}"
    sleep 1
  done
) >"$out/samples.tsv" & sampler=$!
: >"$out/plays.tsv" # the second each play is asked for (the calendar plays 2 s after it opens)
calendar() { xdotool search --onlyvisible --name "何でございましょう" 2>/dev/null | head -n 1; }
# Waits up to $1 quarter seconds for the calendar to show; notes the second it did.
shown() {
  for _ in $(seq 1 "$1"); do [ -n "$(calendar)" ] && { date +%s >>"$out/plays.tsv"; return 0; }; sleep 0.25; done
  return 1
}
sleep 6
# The introduction: a name, then every default (its birthday is 1 January).
xdotool type --delay 60 "hanako"
ok=
for i in $(seq 1 8); do
  xdotool mousemove 873 685 click 1; sleep 1.5; xdotool key alt+y
  shown 10 && { ok=1; break; }
done
[ -n "$ok" ] || { import -window root "$out/no-calendar.png"; echo "video-memory: the calendar did not open"; exit 1; }
sleep $((2 + secs / 2)); import -window root "$out/playing-1.png" 2>/dev/null
sleep $((secs / 2 + 32))
# Closed and opened again, the calendar plays the video once more.
cal=$(calendar); xdotool windowactivate --sync "$cal" 2>/dev/null; xdotool key --window "$cal" Escape; sleep 3
if [ -n "$(calendar)" ]; then
  echo "video-memory: the calendar did not close on Escape; no second play"
else
  # A double click on the tray icon; the first may only focus the task bar.
  ok=
  for i in 1 2 3; do
    xy=$(xwininfo -root -tree 2>/dev/null | awk '/YXTrayEmbedder/{e=1; next} e && /"Rupa"/ {split($NF,a,"+"); split($(NF-1),s,"x"); sub(/\+.*/,"",s[2]); print a[2]+int(s[1]/2), a[3]+int(s[2]/2); exit} e && /0x[0-9a-f]+ /{e=0}')
    [ -n "$xy" ] && { set -- $xy; xdotool mousemove "$1" "$2" click --repeat 2 --delay 120 1; }
    shown 12 && { ok=1; break; }
  done
  [ -n "$ok" ] || echo "video-memory: the calendar did not open again from the tray icon"
  sleep $((2 + secs / 2)); import -window root "$out/playing-2.png" 2>/dev/null
  sleep $((secs / 2 + 32))
fi
kill "$sampler" 2>/dev/null
# Per play: the last sample before it starts, the peak while it plays, and 10 s
# and 30 s after its end (start + 2 s + its length, plus a second of slack).
awk -F'\t' -v secs="$secs" 'FNR == NR {play[++p] = $1; next}
  FNR == 1 {next}
  {for (t = last + 1; last && t < $1; t++) rss[t] = rss[last]; rss[$1] = $2; last = $1 # a late sample fills the gap
   if ($4 > player) player = $4; if ($5 > 0) backend = 1}
  END {
    if (!p) print "no play"
    for (i = 1; i <= p; i++) {
      s = play[i] + 1; e = s + 1 + secs + 1; peak = 0
      for (t = s; t <= e; t++) if (rss[t] > peak) peak = rss[t]
      b = rss[play[i]]
      printf "play %d: before %d kB, peak %d kB, +10 s %s kB, +30 s %s kB (ratio %.2f)\n", i, b, peak,
             rss[e + 10], rss[e + 30], b ? rss[e + 30] / b : 0
    }
    printf "player process: peak %d kB; media backend in the program: %s\n", player, backend ? "yes" : "no"
  }' "$out/plays.tsv" "$out/samples.tsv"
echo "video-memory: samples and screenshots in $out"
