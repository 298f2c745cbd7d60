#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Rupa needs.
# Idempotent: the package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libical-dev
  clang clang-format
  xvfb xauth
  qt6-wayland mutter xwayland dbus at-spi2-core python3-pyatspi x11-utils icewm xdotool
  desktop-file-utils
  radicale qtkeychain-qt6-dev gnome-keyring
  libglib2.0-bin gsettings-desktop-schemas dconf-gsettings-backend
  gstreamer1.0-plugins-good
  espeak-ng sox
  fonts-noto-cjk fonts-liberation2 fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "bootstrap: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
