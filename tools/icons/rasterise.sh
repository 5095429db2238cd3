#!/usr/bin/env bash
# Draws the page's two images from their SVG sources with Debian's rsvg-convert (librsvg2-bin).
#   tools/icons/rasterise.sh                    writes ui/assets/vestrolande-icon.png and tarmolin-mark.png
#   tools/icons/rasterise.sh --check            fails when a committed image differs from its source
#   tools/icons/rasterise.sh --icon SIZE FILE   the application icon at SIZE x SIZE pixels (Windows icon group)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
assets="$here/../../ui/assets"

draw() {  # draw <svg> <width> <height> <png>
  rsvg-convert --width "$2" --height "$3" --format png --output "$4" "$here/$1"
}

case "${1:-}" in
  --icon)
    draw vestrolande-icon.svg "$2" "$2" "$3"
    ;;
  --check)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    draw vestrolande-icon.svg 1024 1024 "$scratch/vestrolande-icon.png"
    draw tarmolin-mark.svg 160 131 "$scratch/tarmolin-mark.png"
    status=0
    for image in vestrolande-icon.png tarmolin-mark.png; do
      cmp -s "$scratch/$image" "$assets/$image" || { echo "Out of date (run tools/icons/rasterise.sh): ui/assets/$image"; status=1; }
    done
    exit $status
    ;;
  "")
    mkdir -p "$assets"
    draw vestrolande-icon.svg 1024 1024 "$assets/vestrolande-icon.png"
    draw tarmolin-mark.svg 160 131 "$assets/tarmolin-mark.png"
    ;;
  *)
    echo "usage: $0 [--check | --icon SIZE FILE]" >&2
    exit 2
    ;;
esac
