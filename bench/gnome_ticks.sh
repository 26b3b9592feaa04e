# The readouts' tick on a headless GNOME Shell (Wayland) of its own, and the desktop portal's
# Screenshot call in the same session; run by run_gnome_bench.sh, with the e2e tests' session
# (tests/e2e/gnome_session.sh).
# Usage: bash bench/gnome_ticks.sh <bundle folder> <readouts_bench> <WxH> <ticks>
# Prints one line: readouts_bench's "ticks" line, then the Screenshot call's median ms.
source "$(dirname "$0")/../tests/e2e/harness.sh"
source "$E2E_DIR/gnome_session.sh"

bench=$2 size=$3 ticks=$4
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || e2e_fail "the size must be WxH, not '$size'"
width=${BASH_REMATCH[1]}

gnome_start_session "$size"
cp "$bench" "$GNOME_DIR/readouts_bench"
chown "$GNOME_USER:" "$GNOME_DIR/readouts_bench"
out="$GNOME_DIR/ticks.out"
gnome_spawn env QT_QPA_PLATFORM=xcb "$GNOME_DIR/readouts_bench" "$GNOME_BUNDLE" ticks "$ticks" \
  >"$out" 2>"$GNOME_DIR/logs/bench.log"
runner=$E2E_LAST_PID
# The first tick asks the user to share the screen. Then the pointer rests where readouts_bench
# shows its patch near the top of the screen.
gnome_share_screen
gnome_input move $((width - 120)) 250
e2e_wait_exit 300 "$runner" || e2e_fail "readouts_bench did not end in 5 minutes"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "readouts_bench failed: $(tail -3 "$GNOME_DIR/logs/bench.log")"

shots=()
for i in $(seq 10); do
  gnome_input screenshot "$GNOME_DIR/shot.png"
  shots+=("${GNOME_REPLY#ok }")
done
median=$(printf '%s\n' "${shots[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "$(cat "$out") $median"
