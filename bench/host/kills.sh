#!/usr/bin/env bash
# Kills the host at random moments during large saves, 1,000 times by default (CI runs fewer),
# and prints the rounds, the saves that completed and the damaged files found.
#   bench/host/kills.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
bench/host/build.sh
VESTROLANDE_KILL_ROUNDS=${1:-1000} VESTROLANDE_EXE=build/bench/host/vestrolande \
  node --test --test-reporter=spec test/host/durability.test.js
