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
clang_build() { CC=clang CXX=clang++ build "$@"; }  # libFuzzer comes with clang

# The next stage's build starts while the tests before it mostly wait on the host's timers. It
# runs at the lowest priority, so it takes only the cores they leave idle and their timings hold;
# `ready` waits for it and shows its output (all of it when it failed).
declare -A ahead=()
build_ahead() {  # build_ahead <name> <command...>
  local name=$1
  shift
  mkdir -p build/logs
  ( renice -n 19 "$BASHPID" >/dev/null; "$@" ) >"build/logs/$name.log" 2>&1 &
  ahead[$name]=$!
}
ready() {  # ready <name>
  if ! wait "${ahead[$1]}"; then
    cat "build/logs/$1.log"
    printf 'The %s build failed.\n' "$1" >&2
    exit 1
  fi
  grep -v '^\[' "build/logs/$1.log" || true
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
build_ahead asan build build/asan -O1 -DVESTROLANDE_SANITIZE=address,undefined
VESTROLANDE_EXE=build/test/host/vestrolande node --test --test-concurrency=3 test/protocol/
VESTROLANDE_EXE=build/test/host/vestrolande node --test --test-concurrency=1 test/host/

stage "Host under AddressSanitizer and UndefinedBehaviorSanitizer"
ready asan
build_ahead fuzz clang_build build/fuzz -O1 -DVESTROLANDE_TESTS=OFF -DVESTROLANDE_FUZZ=ON
ctest --test-dir build/asan --output-on-failure --parallel "$jobs"
VESTROLANDE_EXE=build/asan/host/vestrolande node --test --test-concurrency=3 test/protocol/

# 4 s each, two at a time, keeps the stage within what CI can spare (coverage levels off within
# seconds from the seeds); bench/fuzz.sh runs them long.
stage "Host fuzz targets, 4 s each from their seeds"
ready fuzz
host/fuzz/run.sh build/fuzz -max_total_time=4

stage "Host under ThreadSanitizer: concurrent requests, window watching and shutdown"
build build/tsan -O1 -DVESTROLANDE_SANITIZE=thread -DVESTROLANDE_TESTS=OFF
build_ahead mingw test/windows/build.sh
VESTROLANDE_EXE=build/tsan/host/vestrolande TSAN_OPTIONS=halt_on_error=1 node --test --test-concurrency=1 test/protocol/concurrency.test.js test/host/lifecycle.test.js

stage "Windows executable under Wine"
ready mingw
test/windows/run.sh

# Three at a time: much of a browser test is waiting on the page, the host or a timer.
stage "Browser tests"
npx playwright test --workers=3

printf '\nAll tests passed in %d s.\n' "$SECONDS"
