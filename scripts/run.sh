#!/usr/bin/env bash
# Builds the Vestrolande host and starts it. Arguments are passed on to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh app
echo "Building the Vestrolande host in build/app (the first build takes a few minutes; later ones are quick)..."
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=Release -DVESTROLANDE_TESTS=OFF >/dev/null
cmake --build build/app --parallel "$(nproc)" >/dev/null
if [ $# -eq 0 ]; then
  # Chromium-family browsers refuse to run as root, and the app window is never opened
  # without the browser's sandbox; without a display there is no window to open at all.
  reason=""
  [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && reason="there is no display"
  [ "$(id -u)" = 0 ] && reason="browsers do not open windows for root"
  if [ -n "$reason" ]; then
    echo "Vestrolande serves without a window because $reason; open the address below in a browser on this machine."
    exec build/app/host/vestrolande -serve
  fi
fi
exec build/app/host/vestrolande "$@"
