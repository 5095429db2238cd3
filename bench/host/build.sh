#!/usr/bin/env bash
# Builds the host and its benchmarks, optimised, into build/bench, for the scripts beside this one.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install.sh test
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVESTROLANDE_TESTS=OFF -DVESTROLANDE_BENCH=ON >/dev/null
cmake --build build/bench --parallel "$(nproc)" >/dev/null
