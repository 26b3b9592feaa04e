# The live readouts beside a clipboard manager that keeps every picture (as xfce4-clipman does):
# while the readouts tick, clipboard_probe fetches the image/png of each new picture; every PNG it
# gets is one that libpng decodes to the screen's colour under the pointer, the readouts go on
# showing the colour under the pointer, and the capture's clipboard owners do not pile up.
# (How many ticks a second the readouts keep meanwhile is bench/run_manager_bench.sh's to measure.)
source "$(dirname "$0")/harness.sh"

probe=${CLIPBOARD_PROBE:?CLIPBOARD_PROBE must name the built clipboard_probe}
COLOUR_AT=(130 803) BOX_AT=(152 767)
COLOUR_A=0A00FF COLOUR_B=00FF00

colour_is() { [ "$(e2e_label_at "${COLOUR_AT[@]}")" = "$1" ]; }

e2e_start_display
e2e_start_app "$1"
e2e_content_origin

# Colour A in the top half of the root and B in the bottom half, right of the window.
e2e_root_halves "$COLOUR_A" "$COLOUR_B"
ax=$E2E_A_X ay=$E2E_A_Y by=$E2E_B_Y

e2e_click "${BOX_AT[@]}"
xdotool mousemove --sync "$ax" "$ay"
e2e_wait_until 3 colour_is "$COLOUR_A" || e2e_fail "the colour over A is '$(e2e_label_at "${COLOUR_AT[@]}")'"

"$probe" manager 5 "$ax" "$ay" "$COLOUR_A" >"$E2E_TMP/manager.out" ||
  e2e_fail "the manager got a PNG that is not the screen: $(cat "$E2E_TMP/manager.out")"
fetched=$(sed -n 's/^fetched //p' "$E2E_TMP/manager.out")
((fetched > 0)) || e2e_fail "the manager fetched no PNG: $(tr '\n' ' ' <"$E2E_TMP/manager.out")"
e2e_log "manager: $(tr '\n' ' ' <"$E2E_TMP/manager.out")"

# The readouts still follow the pointer.
xdotool mousemove --sync "$ax" "$by"
e2e_wait_until 3 colour_is "$COLOUR_B" || e2e_fail "after the manager the colour over B is '$(e2e_label_at "${COLOUR_AT[@]}")'"
n=$(e2e_processes screencapture | grep -c . || true)
((n <= 2)) || e2e_fail "$n screencapture processes beside the manager"

e2e_key ctrl+q
e2e_wait_exit 5 || e2e_fail "still running 5 s after Ctrl+Q"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after Ctrl+Q, not 0"
