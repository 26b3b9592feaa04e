# The colour readout on a 7680 by 4320 screen: right in the top rows, in the middle and in the
# last rows, near both sides, where the picture on the clipboard is read as far as the pointer's
# row or to its end; and Ctrl+Q still ends the program at once while the readouts tick.
source "$(dirname "$0")/harness.sh"

COLOUR_AT=(130 803) BOX_AT=(152 767)
# The root: colour A in the top half, B in the bottom half but for C in its right quarter.
COLOUR_A=0A00FF COLOUR_B=00FF00 COLOUR_C=FF8000

label_is() { [ "$(e2e_label_at "$1" "$2")" = "$3" ]; }

e2e_start_display 7680x4320
e2e_start_app "$1"
e2e_content_origin

w=$E2E_SCREEN_W h=$E2E_SCREEN_H
convert -size "${w}x${h}" "xc:#$COLOUR_A" -fill "#$COLOUR_B" -draw "rectangle 0,$((h / 2)) $((w - 1)),$((h - 1))" \
  -fill "#$COLOUR_C" -draw "rectangle $((w * 3 / 4)),$((h / 2)) $((w - 1)),$((h - 1))" -depth 8 \
  "$E2E_TMP/root.png"
display -window root "$E2E_TMP/root.png" || true # ends with 1 even when the root shows it

e2e_click "${BOX_AT[@]}"

# The colour under the pointer at X,Y: the pointer goes there, a few ticks pass, then Shift is
# held, which suspends the capture, so the program answers accessibility at once.
colour_at() {
  local x=$1 y=$2 want=$3 shown
  xdotool mousemove --sync "$x" "$y"
  for _ in 1 2 3 4 5; do
    sleep 0.8
    xdotool keydown shift
    shown=$(e2e_label_at "${COLOUR_AT[@]}")
    xdotool keyup shift
    [ "$shown" = "$want" ] && return 0
  done
  e2e_fail "the colour at $x,$y shows '$shown', not $want"
}

right=$((E2E_WIN_X + E2E_WIN_W))
colour_at $((right + 20)) 3 "$COLOUR_A"
colour_at $((w - 2)) $((h / 2 - 1)) "$COLOUR_A"
colour_at 5 $((h / 2)) "$COLOUR_B"
colour_at $((w * 3 / 4 - 1)) $((h - 1)) "$COLOUR_B"
colour_at $((w * 3 / 4)) $((h - 1)) "$COLOUR_C"
colour_at $((w - 1)) $((h - 1)) "$COLOUR_C"

# Ctrl+Q while the readouts tick.
xdotool mousemove --sync $((w - 1)) $((h - 1))
sleep 0.5
e2e_key ctrl+q
e2e_wait_exit 2 || e2e_fail "still running 2 s after Ctrl+Q"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after Ctrl+Q, not 0"
