#!/usr/bin/env bash
# Runs every fuzz target of a build made with -DVESTROLANDE_FUZZ=ON, two at a time, from its
# committed seeds and with its dictionary, and prints per target the executions, the coverage
# reached and the crashes found. New inputs go to a scratch folder, never into the repository.
#   host/fuzz/run.sh <build folder> <libFuzzer limit>    e.g. -max_total_time=20 or -runs=10000000
# Exits non-zero when a target crashed or broke a property; its input is kept under
# <build folder>/fuzz-findings/<time of the run>/ (a mended one belongs in host/fuzz/corpus/<target>/).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1
limit=$2
parallel=${VESTROLANDE_FUZZ_JOBS:-2}
findings="$build/fuzz-findings/$(date +%Y%m%d-%H%M%S)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"

dictionary() {
  case $1 in
    http_request|url_path) echo host/fuzz/dict/http.dict ;;
    api_request|save_check) echo host/fuzz/dict/json.dict ;;
    link_check) echo host/fuzz/dict/link.dict ;;
  esac
}

run_one() {
  local name=$1 dict options=()
  dict=$(dictionary "$name")
  [ -n "$dict" ] && options+=("-dict=$dict")
  mkdir -p "$scratch/$name"
  "$build/host/fuzz/${name}_fuzz" "$limit" "${options[@]}" -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$scratch/$name" "host/fuzz/corpus/$name" \
    >"$scratch/$name.log" 2>&1 && echo 0 >"$scratch/$name.status" || echo $? >"$scratch/$name.status"
}
export -f run_one dictionary
export build limit scratch findings

targets=$(ls host/fuzz/corpus)
printf '%s\n' $targets | xargs -P "$parallel" -I{} bash -c 'run_one {}'

failed=0
printf '%-22s %14s %10s %10s %8s  %s\n' target executions coverage features crashes time
for name in $targets; do
  log="$scratch/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  seconds=$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$log" | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  crashes=$(ls "$findings" | grep -cE "^$name-(crash|leak|timeout|oom)-" || true)
  printf '%-22s %14s %10s %10s %8s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$crashes" "${seconds:-?} s"
  if [ "$(cat "$scratch/$name.status")" != 0 ]; then
    failed=1
    echo "--- $name failed; the end of its log:"
    grep -vE '^#[0-9]+' "$log" | tail -40
  fi
done
exit $failed
