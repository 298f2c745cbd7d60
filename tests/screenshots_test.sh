#!/usr/bin/env bash
# Runs the program's screenshot mode on a copy of the program folder with
# private settings, as a person checking the windows would, and checks that
# every expected picture was written and is a PNG.
set -euo pipefail
dist="$1"; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dist" "$work/dist"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
"$work/dist/Rupa" --screenshots "$work/shots" --at "2026-12-24 09:00"
for name in "$@"; do
  f="$work/shots/$name"
  [ -s "$f" ] || { echo "missing picture: $name"; exit 1; }
  head -c 8 "$f" | od -An -tx1 | grep -q "89 50 4e 47" || { echo "not a PNG: $name"; exit 1; }
done
# The demo user was made without asking and the program folder holds its folder.
[ -d "$work/dist/demo/BackUp" ] || { echo "no demo user folder"; exit 1; }
grep -q '"UserName"="demo"' "$work/config/Rupa/settings.reg"
echo "screenshots: $# passed, 0 failed"
