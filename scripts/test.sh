#!/usr/bin/env bash
# Builds everything and runs every test. Stops at the first stage that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh test

jobs=$(nproc)
stage() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }

# Line tables only: sanitizer reports still name files and lines, and the heavy Beast units build
# about a fifth faster than with full debug information. Checked builds are optimised less (-O1, as
# the sanitizers advise), which builds faster still; their tests wait on the host, not on its speed.
build() {  # build <folder> <-O level> [cmake options...]
  local folder=$1 level=$2
  shift 2
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$level -g1 -DNDEBUG" "$@" >/dev/null
  cmake --build "$folder" --parallel "$jobs"
}

# Two files at a time: the runner's default on two cores is one.
stage "Script unit tests"
node --test --test-concurrency=2 test/unit/

stage "Host: build and unit tests"
build build/test -O2
ctest --test-dir build/test --output-on-failure --parallel "$jobs"

# The protocol files spend most of their time waiting on the host's timers, so three run at once;
# the lifecycle and durability tests time the host's own waits and run alone.
stage "Host: protocol, lifecycle and durability tests"
VESTROLANDE_EXE=build/test/host/vestrolande node --test --test-concurrency=3 test/protocol/
VESTROLANDE_EXE=build/test/host/vestrolande node --test --test-concurrency=1 test/host/

stage "Host under AddressSanitizer and UndefinedBehaviorSanitizer"
build build/asan -O1 -DVESTROLANDE_SANITIZE=address,undefined
ctest --test-dir build/asan --output-on-failure --parallel "$jobs"
VESTROLANDE_EXE=build/asan/host/vestrolande node --test --test-concurrency=3 test/protocol/

# 4 s each, two at a time, keeps the stage within what CI can spare (coverage levels off within
# seconds from the seeds); bench/fuzz.sh runs them long.
stage "Host fuzz targets, 4 s each from their seeds"
CC=clang CXX=clang++ build build/fuzz -O1 -DVESTROLANDE_TESTS=OFF -DVESTROLANDE_FUZZ=ON
host/fuzz/run.sh build/fuzz -max_total_time=4

stage "Host under ThreadSanitizer: concurrent requests, window watching and shutdown"
build build/tsan -O1 -DVESTROLANDE_SANITIZE=thread -DVESTROLANDE_TESTS=OFF
VESTROLANDE_EXE=build/tsan/host/vestrolande TSAN_OPTIONS=halt_on_error=1 node --test --test-concurrency=1 test/protocol/concurrency.test.js test/host/lifecycle.test.js

stage "Windows executable under Wine"
test/windows/run.sh

# Three at a time: much of a browser test is waiting on the page, the host or a timer.
stage "Browser tests"
npx playwright test --workers=3

printf '\nAll tests passed in %d s.\n' "$SECONDS"
