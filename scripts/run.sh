#!/usr/bin/env bash
# Sets up, builds (Release) and starts Rupa. Without a display it runs on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUPA_BUILD_TESTS=OFF -DRUPA_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/dist/Rupa "$@"
fi
# Windows are placed at stored positions, which Wayland does not allow: use XWayland.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=xcb
fi
exec build/dist/Rupa "$@"
