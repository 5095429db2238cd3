#!/usr/bin/env bash
# Installs what Vestrolande needs on a Debian machine, as root. Idempotent: packages already
# present are not fetched again, and npm runs only when package-lock.json changed.
#   scripts/install.sh app    what building and running the app needs
#   scripts/install.sh test   that, and everything the tests and benchmarks need
#   scripts/install.sh bench  that, and the peers some benchmarks compare against (OpenCV's GrabCut,
#                             a background-removal model), the textures the cut-out's
#                             composites are drawn on, and the solver that finds a trip's
#                             least suitcase
set -euo pipefail
cd "$(dirname "$0")/.."

purpose=${1:-app}
packages=(cmake g++ make libboost-dev nlohmann-json3-dev zlib1g-dev chromium xdg-utils)
if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 icoutils
    clang lld
    librsvg2-bin fonttools wrk
  )
  command -v node >/dev/null || packages+=(nodejs npm)
fi
# The cut-out benchmark runs OpenCV's GrabCut under Debian's own Python as a peer to beat, and
# draws composites on real textures: GIMP's patterns and two desktops' wallpapers. Neither the
# app nor the tests use them.
if [ "$purpose" = bench ]; then
  packages+=(python3-opencv python3-numpy gimp-data gnome-backgrounds mate-backgrounds)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
  node_major=$(node -p 'process.versions.node.split(".")[0]')
  if [ "$node_major" -lt 20 ]; then
    echo "The browser tests need Node.js 20 or later, and this machine has $(node --version). Install a newer Node.js, then run this again." >&2
    exit 1
  fi
  # Playwright drives Debian's Chromium; it must never download a browser of its own.
  export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
  if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.vestrolande-lock; then
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.vestrolande-lock
  fi
fi

# The cut-out benchmark's second peer, a background-removal model run with onnxruntime-node, in
# a folder of its own: it is no dependency of the app nor of the tests. Its install scripts would
# fetch image libraries it is not asked to use, so they do not run.
# The trips benchmark's mixed-integer solver (HiGHS compiled to WebAssembly), likewise apart.
if [ "$purpose" = bench ]; then
  for peer in bench/ml-peer bench/least-suitcase; do
    if [ ! -f "$peer/node_modules/.package-lock.json" ] || ! cmp -s "$peer/package-lock.json" "$peer/node_modules/.vestrolande-lock"; then
      (cd "$peer" && npm ci --ignore-scripts --no-audit --no-fund)
      cp "$peer/package-lock.json" "$peer/node_modules/.vestrolande-lock"
    fi
  done
fi
