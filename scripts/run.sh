#!/usr/bin/env bash
# Builds the Vestrolande host and starts it. Arguments are passed on to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh app
cmake -S . -B build/app -DCMAKE_BUILD_TYPE=Release -DVESTROLANDE_TESTS=OFF >/dev/null
cmake --build build/app --parallel "$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display here, so Vestrolande serves without a window; open the address below in a browser."
  exec build/app/host/vestrolande -serve
fi
exec build/app/host/vestrolande "$@"
