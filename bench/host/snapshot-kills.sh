#!/usr/bin/env bash
# Kills the host at random moments while it saves, takes, restores and deletes snapshots, 1,000
# times by default (CI runs fewer), and prints the rounds, the operations that completed and the
# problems found: snapshot files not whole, photos missing or damaged, listings that differ.
#   bench/host/snapshot-kills.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
bench/host/build.sh
VESTROLANDE_SNAPSHOT_KILL_ROUNDS=${1:-1000} VESTROLANDE_EXE=build/bench/host/vestrolande \
  node --test --test-reporter=spec test/host/snapshot-kills.test.js
