#!/usr/bin/env bash
# Runs png_bench on its own Xvfb at each screen size, with two kinds of screen, and prints one
# Markdown table: screencapture's owner handing over image/bmp and image/png, beside xclip serving
# the PNG that maim wrote, and maim writing it.
#   desktop: the program's window over a gradient, as a desktop shows mostly flat areas;
#   photo:   random pixels, which no compression shrinks, as a photograph or video at its worst.
# Usage: bench/run_png_bench.sh [build folder (default: build)] [repetitions (default: 10)]
#        [sizes (default: "1920x1080 3840x2160 7680x4320")]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
repetitions=${2:-10}
sizes=${3:-1920x1080 3840x2160 7680x4320}
bench=$build/bench/png_bench
bundle=$build/Brindlex
for needed in "$bench" "$bundle/bin/screencapture" "$bundle/bin/brindlex"; do
  [ -x "$needed" ] || { echo "$0: $needed is missing; build png_bench and the bundle first" >&2; exit 1; }
done
# shellcheck source=bench/xvfb_display.sh
source "$here/xvfb_display.sh"
require_tools Xvfb maim xclip convert display

echo "| screen | content | image/bmp ms | first image/png ms | image/png again ms | first png / bmp | BMP MB | PNG MB | xclip -i of maim's PNG ms | maim's PNG MB | maim -u ms |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for size in $sizes; do
  start_xvfb "$size"
  convert -size "$size" gradient:'#203048-#7090b0' "$work/desktop.png"
  display -window root "$work/desktop.png" || true  # ends with 1 even when the root shows it
  QT_QPA_PLATFORM=xcb "$bundle/bin/brindlex" >/dev/null 2>&1 &
  app=$!
  sleep 3
  "$bench" "$bundle/bin/screencapture" desktop "$repetitions"
  kill "$app"
  wait "$app" 2>/dev/null || true
  convert -size "$size" xc: +noise Random "$work/photo.png"
  display -window root "$work/photo.png" || true
  "$bench" "$bundle/bin/screencapture" photo "$repetitions"
  stop_xvfb
done
