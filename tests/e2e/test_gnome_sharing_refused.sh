# A user who cancels the portal's screen-sharing dialog is not asked again by the readouts' next
# ticks: no dialog and no line on stderr for the next 3 s, and the colour keeps its value. Once
# the readouts have been switched off for a moment and on again, the dialog comes once more.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/gnome_session.sh"

COLOUR_AT=(130 803) BOX_AT=(152 767)

box_checked() { gnome_a11y_dump --roles 'check box' --at "${BOX_AT[0]},${BOX_AT[1]}" --field checked --first; }
# (The first click into a window that has just shown may come before the pointer has entered it:
# once more, then.)
click_box() {
  gnome_click "${BOX_AT[@]}"
  [ "$(box_checked)" = "$1" ] || gnome_click "${BOX_AT[@]}"
  [ "$(box_checked)" = "$1" ] || e2e_fail "the readouts box is not $1 after a click"
}

gnome_start_session 1920x1080
gnome_colour_window 12AB34 wayland fullscreen
gnome_start_app
native=("$((E2E_WIN_X + E2E_WIN_W + 100))" 300) # right of the program's window
gnome_input move "${native[@]}"

click_box True
gnome_cancel_sharing
colour=$(gnome_label_at "${COLOUR_AT[@]}")
for _ in $(seq 15); do
  gnome_dialog_showing && e2e_fail "the dialog came back within 3 s of being cancelled"
  sleep 0.2
done
[ "$(box_checked)" = True ] || e2e_fail "the readouts stopped ticking"
[ "$(gnome_label_at "${COLOUR_AT[@]}")" = "$colour" ] ||
  e2e_fail "the colour changed from $colour to $(gnome_label_at "${COLOUR_AT[@]}") after the dialog was cancelled"
[ ! -s "$E2E_APP_ERR" ] || e2e_fail "the program wrote to stderr: $(head -3 "$E2E_APP_ERR")"

# Off, a pause, and on again: the user is asked once more, and may share now.
click_box False
sleep 2.5
click_box True
gnome_share_screen
gnome_input move "${native[@]}" # the dialog had the pointer
e2e_wait_until 3 eval '[ "$(gnome_label_at "${COLOUR_AT[@]}")" = 12AB34 ]' ||
  e2e_fail "the colour shows $(gnome_label_at "${COLOUR_AT[@]}") once the screen is shared, not 12AB34"
