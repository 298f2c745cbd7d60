#!/usr/bin/env bash
# The setup program's screenshot mode writes its four pictures, each a PNG,
# and leaves nothing in the home it was started from.
#   screenshots_test.sh DIST_DIR
set -euo pipefail
dist="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
"$dist/setup" --screenshots "$work/shots"
for f in setup-folder.png setup-options.png setup-copying.png uninstall.png; do
  [ "$(head -c 8 "$work/shots/$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || {
    echo "screenshots_test: $f is missing or not a PNG"; exit 1; }
done
[ -z "$(ls -A "$HOME")" ] || { echo "screenshots_test: the home was changed:"; find "$HOME"; exit 1; }
