#!/usr/bin/env bash
# Runs every fuzz target of host/fuzz for at least 10 million executions (or the count given),
# at low priority, two at a time, and prints executions, coverage and crashes per target.
#   bench/fuzz.sh [executions]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh test
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTROLANDE_TESTS=OFF \
  -DVESTROLANDE_FUZZ=ON >/dev/null
cmake --build build/fuzz --parallel "$(nproc)" >/dev/null
# Allocation stacks are not recorded, which nearly halves the time of the JSON targets; a finding
# keeps its input, and running the target on it again gives the report with them.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=0}
started=$SECONDS
nice -n 10 host/fuzz/run.sh build/fuzz "-runs=${1:-10000000}"
echo "All targets ran in $((SECONDS - started)) s."
