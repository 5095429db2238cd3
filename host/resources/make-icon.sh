#!/usr/bin/env bash
# Builds the executable's icon file: the application icon drawn at the seven sizes of the
# Windows icon group, each kept as a 32-bit PNG inside the .ico.
#   host/resources/make-icon.sh OUTPUT.ico
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

images=()
for size in 16 24 32 48 64 128 256; do
  "$here/../../tools/icons/rasterise.sh" --icon "$size" "$scratch/$size.png"
  images+=("--raw=$scratch/$size.png")
done
icotool --create --output="$output.new" "${images[@]}"
mv "$output.new" "$output"
