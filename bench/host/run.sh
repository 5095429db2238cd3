#!/usr/bin/env bash
# Benchmarks of the host: prints figures; never fails on a number.
set -euo pipefail
cd "$(dirname "$0")/../.."
bench/host/build.sh

node bench/host/measure.js build/bench/host/vestrolande

data=$(mktemp -d)
build/bench/host/vestrolande -serve -data "$data" > "$data.out" &
host=$!
trap 'kill $host 2>/dev/null; rm -rf "$data" "$data.out"' EXIT
until [ -s "$data/instance.json" ]; do sleep 0.05; done
export VESTROLANDE_PORT VESTROLANDE_TOKEN
VESTROLANDE_PORT=$(sed -E 's/.*"port":([0-9]+).*/\1/' "$data/instance.json")
VESTROLANDE_TOKEN=$(sed -E 's/.*"token":"([0-9a-f]+)".*/\1/' "$data/instance.json")

echo
echo "Round trips on loopback, side by side (target: ping under 3 x the bare round trip):"
build/bench/bench/host/host_round_trip --benchmark_min_time=1 2>/dev/null | grep -E '_(median|mean)'

echo
echo "Ping throughput under load (wrk, 2 threads, 16 connections, 5 s):"
wrk -t2 -c16 -d5s -s bench/host/ping.lua "http://127.0.0.1:$VESTROLANDE_PORT/api" | grep -E 'Requests/sec|Latency|requests in'
