#!/usr/bin/env bash
# The readouts beside a clipboard manager that keeps every picture: readouts_bench runs the
# window's own timer (every 100 ms, the pointer in the last rows) on an Xvfb of its own at each
# size; its ticks are counted as new owners of the clipboard, for 10 s alone and then for 10 s
# while clipboard_probe fetches the image/png of every new picture, as xfce4-clipman does. The
# clipboard owner's resident memory is read at the start of the manager's 10 s, after 2 s of them
# and at their end. Prints one Markdown table; fails when a size misses 95 ticks in either 10 s,
# or the owner's memory grows by more than 10 % after the manager's first 2 s.
# Usage: bench/run_manager_bench.sh [build folder (default: build)]
#        [sizes (default: "1920x1080 3840x2160")]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
sizes=${2:-1920x1080 3840x2160}
probe=$build/tests/e2e/clipboard_probe
# shellcheck source=bench/xvfb_display.sh
source "$here/xvfb_display.sh"
require_readouts_bench "$build"
[ -x "$probe" ] || { echo "$0: $probe is missing; build the tests first" >&2; exit 1; }
require_tools Xvfb dbus-run-session

owner_pid() {
  local pid
  for pid in $(pgrep -x screencapture); do
    { tr "\0" "\n" <"/proc/$pid/environ" | grep -qx "DISPLAY=$DISPLAY"; } 2>/dev/null && echo "$pid"
  done
  return 0
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
value() { sed -n "s/^$1 //p" "$2"; }

failures=0
echo "| screen | ticks in 10 s alone | ticks in 10 s with the manager | PNGs the manager fetched | refused | owner's RSS at the manager's start KiB | after 2 s | at its end |"
echo "|---|---|---|---|---|---|---|---|"
for size in $sizes; do
  start_xvfb "$size"
  dbus-run-session -- "$bench" "$bundle" run 25 2> >(grep -v -e XDG_RUNTIME_DIR -e "Failed to set fd limit" >&2) &
  readouts=$!
  sleep 3  # the program's start and the owner's
  "$probe" owners 10 >"$work/alone"
  owner=$(owner_pid)
  [ "$(wc -w <<<"$owner")" = 1 ] || { echo "$0: not one clipboard owner on $DISPLAY: $owner" >&2; exit 1; }
  "$probe" manager 10 >"$work/managed" &
  manager=$!
  start_rss=$(rss_kib "$owner")
  sleep 2
  early_rss=$(rss_kib "$owner")
  wait "$manager"
  end_rss=$(rss_kib "$owner")
  [ "$(owner_pid)" = "$owner" ] || echo "$0: the owner changed during the run on $DISPLAY" >&2
  wait "$readouts"
  alone=$(value pictures "$work/alone") managed=$(value pictures "$work/managed")
  echo "| $size | $alone | $managed | $(value fetched "$work/managed") | $(value refused "$work/managed") | $start_rss | $early_rss | $end_rss |"
  ((alone >= 95 && managed >= 95)) || { echo "FAIL: fewer than 95 ticks in 10 s at $size" >&2; failures=$((failures + 1)); }
  ((end_rss * 100 <= early_rss * 110)) || { echo "FAIL: the owner's memory grew at $size" >&2; failures=$((failures + 1)); }
  stop_xvfb
done
((failures == 0))
