#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a scratch root
# and checks what it holds; then starts rupa-cli from it as a new user with an
# empty home: the user's own program folder is laid out from the shared one,
# a second start leaves the user's files alone, and a newer package's files
# reach it. Checkers that are not installed are named and skipped.
#   package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/rupa_*.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(basename "$deb")" = "rupa_${version}_$(dpkg --print-architecture).deb" ] || fail "package named $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' || fail "no dependencies computed from the programs"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/lib/rupa/Rupa usr/lib/rupa/rupa-cli usr/lib/rupa/shared-folder.txt usr/lib/rupa/help/index.html \
         usr/lib/rupa/grp/back.bmp usr/lib/rupa/NatKyu.his usr/share/applications/rupa.desktop \
         usr/share/icons/hicolor/32x32/apps/rupa.png usr/share/metainfo/app.rupa.Rupa.metainfo.xml \
         usr/share/doc/rupa/copyright usr/share/doc/rupa/changelog.gz; do
  [ -e "$root/$f" ] || fail "$f is missing"
done
[ "$(readlink "$root/usr/bin/Rupa")" = ../lib/rupa/Rupa ] || fail "Rupa is not on the PATH"
[ "$(readlink "$root/usr/bin/rupa-cli")" = ../lib/rupa/rupa-cli ] || fail "rupa-cli is not on the PATH"
if dpkg-deb -c "$deb" | grep -E '/(setup|SETUP\.INF|user\.dat)$'; then fail "files of a build's own use are shipped"; fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/rupa.desktop" || fail "the menu entry does not validate"
else
  echo "package_test: desktop-file-validate is missing; the menu entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/app.rupa.Rupa.metainfo.xml" ||
    fail "the AppStream data does not validate"
else
  echo "package_test: appstreamcli is missing; the AppStream data is not validated"
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian reports an error"
else
  echo "package_test: lintian is missing; the package is not checked by it"
fi

# A new user with an empty home.
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
mine="$HOME/.local/share/Rupa"
"$root/usr/bin/rupa-cli" holidays 2026 >"$work/first.txt"
grep -q '2026-01-01' "$work/first.txt" || fail "rupa-cli did not read the holidays: $(cat "$work/first.txt")"
[ "$(readlink "$mine/rupa-cli")" = "$root/usr/lib/rupa/rupa-cli" ] || fail "the program is not linked into $mine"
[ -f "$mine/NatKyu.his" ] && [ ! -L "$mine/NatKyu.his" ] || fail "the holiday file is not the user's own copy"
[ -e "$mine/shared-folder.txt" ] && fail "the mark of the shared folder was laid out"

# The user's files; a second start changes nothing.
mkdir -p "$mine/alice"
printf 'alice\r\n' >"$mine/alice/Schedule.his"
printf 'changed by the user\r\n' >"$mine/Official.you"
snapshot() { (cd "$mine" && find . -print0 | LC_ALL=C sort -z | xargs -0 ls -ld --time-style=+%s.%N |
  awk '{print $1, $5, $6, $7, $8, $9}'; find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
before=$(snapshot)
"$root/usr/bin/rupa-cli" version >/dev/null
[ "$before" = "$(snapshot)" ] || { diff <(echo "$before") <(snapshot); fail "a second start changed the user's folder"; }

# A newer package: its shipped files arrive, the user's stay.
chmod -R u+w "$root/usr/lib/rupa"
printf 'newer\r\n' >"$root/usr/lib/rupa/Schedul2.his"
printf 'newer\r\n' >"$root/usr/lib/rupa/Official.you"
cp "$root/usr/lib/rupa/grp/back.bmp" "$root/usr/lib/rupa/grp/new.bmp"
"$root/usr/bin/rupa-cli" version >/dev/null
[ "$(cat "$mine/Schedul2.his")" = $'newer\r' ] || fail "a newer shipped file did not reach the user's folder"
[ "$(cat "$mine/Official.you")" = $'changed by the user\r' ] || fail "a file the user changed was replaced"
[ -L "$mine/grp/new.bmp" ] || fail "a newly shipped picture was not linked"
[ "$(cat "$mine/alice/Schedule.his")" = $'alice\r' ] || fail "the user's folder was touched"
echo "package_test: the package and the per-user program folder are as they should be"
