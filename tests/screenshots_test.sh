#!/usr/bin/env bash
# Runs the program's screenshot mode, as a person checking the windows would,
# on a copy of the program folder where a real user already lives, and checks
# that every expected picture was written and is a PNG, and that neither the
# program folder with the user's folder nor the settings changed at all.
set -euo pipefail
dist="$1"; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dist" "$work/dist"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen

# An existing user "alice" with a data file, a backup and her settings.
mkdir -p "$work/dist/alice/BackUp" "$work/config/Rupa"
printf '"Ver2.15"\r\n\r\n\r\n"Sch2026/12/25","alice only",0,"",0,"","",0,"0000"\r\n' >"$work/dist/alice/Schedule.his"
cp "$work/dist/alice/Schedule.his" "$work/dist/alice/BackUp/Schedule.his.ba0"
printf '[Setting]\r\nClearTimeLong=45\r\n' >"$work/dist/alice/Rupa.ini"
printf 'Rupa settings 1\n\n[HKEY_CURRENT_USER\\Software\\Kelpo\\Rupa\\Data]\n"UserName"="alice"\n"CalTop"="10"\n' \
  >"$work/config/Rupa/settings.reg"
snapshot() { (cd "$work" && find dist config -print0 | LC_ALL=C sort -z | xargs -0 ls -ld --time-style=+%s.%N |
  awk '{print $1, $5, $6, $7}'; find dist config -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
before=$(snapshot)

rc=0
"$work/dist/Rupa" --screenshots "$work/shots" --at "2026-12-24 09:00" || rc=$?
# Nothing in the program folder or the settings was made, changed or touched.
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "the screenshot mode changed the program folder or the settings:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
fi
[ "$rc" -eq 0 ] || { echo "the screenshot mode exited with $rc"; exit 1; }
for name in "$@"; do
  f="$work/shots/$name"
  [ -s "$f" ] || { echo "missing picture: $name"; exit 1; }
  head -c 8 "$f" | od -An -tx1 | grep -q "89 50 4e 47" || { echo "not a PNG: $name"; exit 1; }
done
echo "screenshots: $# passed, 0 failed"
