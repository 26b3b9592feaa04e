#!/usr/bin/env bash
# The readouts' tick on a Wayland session (headless GNOME Shell, the screen through the desktop
# portal's screen cast) beside the same tick on X11 (Xvfb) and the portal's Screenshot call,
# each screen size in the same run; prints one Markdown table.
# Usage: bench/run_gnome_bench.sh [build folder (default: build)] [ticks (default: 30)]
#        [sizes (default: "1920x1080 3840x2160")]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
ticks=${2:-30}
sizes=${3:-1920x1080 3840x2160}
source "$here/xvfb_display.sh"
require_readouts_bench "$build"
require_tools Xvfb xdotool gnome-shell dbus-run-session

echo "| screen | X11 (Xvfb) tick median ms | GNOME tick median ms | min | max | GNOME tick, the screen changing: median ms | max | ticks/s | portal Screenshot median ms | Screenshot / GNOME tick | colour: X11, GNOME |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
for size in $sizes; do
  start_xvfb "$size"
  xdotool mousemove $((${size%x*} - 120)) 250
  read -r x11 _ _ _ _ _ x11colour < <(dbus-run-session -- "$bench" "$bundle" ticks "$ticks" 2>/dev/null)
  stop_xvfb
  read -r tick least most changing _ changingMost colour shot < <(bash "$here/gnome_ticks.sh" "$bundle" "$bench" "$size" "$ticks")
  awk -v size="$size" -v x11="$x11" -v tick="$tick" -v least="$least" -v most="$most" -v changing="$changing" \
    -v changingMost="$changingMost" -v shot="$shot" -v colours="$x11colour $colour" 'BEGIN {
      slowest = tick > changing ? tick : changing
      rate = 1000 / (slowest > 100 ? slowest : 100)
      printf "| %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.0f | %.1fx | %s |\n", size, x11, tick, least,
        most, changing, changingMost, rate, shot, shot / slowest, colours
    }'
done
