# The live readouts on a Wayland session (headless GNOME Shell): the colour comes from the desktop
# portal's screen cast, right over a native Wayland window, over an X window and over the native
# window seen through the program's clear area; X and Y come from the stream's cursor, right
# over the native window too. The first capture brings the portal's dialog, answered as a person
# would; the token it gives is kept, so a second run of the program starts without it. Ctrl+Q
# ends the program with 0 and the screen cast with it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/gnome_session.sh"

# Points inside the labels and the box, in window coordinates.
X_AT=(100 785) Y_AT=(140 785) COLOUR_AT=(130 803) BOX_AT=(152 767)
NATIVE=12AB34 X11=AA5511

label_is() { [ "$(gnome_label_at "$1" "$2")" = "$3" ]; }
expect_label() {
  e2e_wait_until 3 label_is "$1" "$2" "$3" ||
    e2e_fail "$4 shows '$(gnome_label_at "$1" "$2")', not '$3'"
}
box_checked() { gnome_a11y_dump --roles 'check box' --at "${BOX_AT[0]},${BOX_AT[1]}" --field checked --first; }
# (The first click into a window that has just shown may come before the pointer has entered it:
# once more, then.)
tick_readouts() {
  gnome_click "${BOX_AT[@]}"
  [ "$(box_checked)" = True ] || gnome_click "${BOX_AT[@]}"
  [ "$(box_checked)" = True ] || e2e_fail "the readouts box is not ticked after a click"
}
# The pointer to X,Y on the screen: the readouts show it, and the colour there.
expect_readouts_at() {
  gnome_input move "$1" "$2"
  expect_label "${X_AT[@]}" "$1" "X over $4"
  expect_label "${Y_AT[@]}" "$2" "Y over $4"
  expect_label "${COLOUR_AT[@]}" "$3" "the colour over $4"
}
quit_with_ctrl_q() {
  gnome_click "${COLOUR_AT[@]}" # the window has the keyboard
  gnome_input keydown Control_L
  gnome_input key q
  gnome_input keyup Control_L
  e2e_wait_exit 5 || e2e_fail "still running 5 s after Ctrl+Q"
  [ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after Ctrl+Q, not 0"
}
no_cast() { [ -z "$(gnome_pipewire_clients screencapture)" ]; }

gnome_start_session 1920x1080
gnome_colour_window "$NATIVE" wayland fullscreen
gnome_start_app
# The X window right of the program's, which the program's window leaves uncovered.
gnome_colour_window "$X11" x11 400x300
xwin=$(xdotool search --name "colour $X11" | head -1)
xdotool windowmove "$xwin" $((E2E_WIN_X + E2E_WIN_W + 50)) 600
e2e_window_geometry "$xwin" # of the X window: E2E_WIN_* are read again below
x_spot=("$((E2E_WIN_X + E2E_WIN_W / 2))" "$((E2E_WIN_Y + E2E_WIN_H / 2))")
e2e_window_geometry
((x_spot[0] > E2E_WIN_X + E2E_WIN_W)) || e2e_fail "the X window lies under the program's window"
native_spot=("$((E2E_WIN_X + E2E_WIN_W + 100))" 300)
# Window coordinates between the rulers, where the program's window is clear.
read -r origin_x origin_y <<<"$(gnome_a11y_dump --origin)"
clear_spot=("$((origin_x + 700))" "$((origin_y + 400))")

# The first capture asks the user, who shares the screen and has it remembered.
tick_readouts
gnome_share_screen
token="$GNOME_DIR/home/.local/state/brindlex/screencast-token"
e2e_wait_until 3 test -s "$token" || e2e_fail "no restore token kept after the dialog"
[ "$(stat -c %a "$token")" = 600 ] || e2e_fail "the token file has mode $(stat -c %a "$token"), not 600"

expect_readouts_at "${native_spot[@]}" "$NATIVE" "the native window"
expect_readouts_at "${x_spot[@]}" "$X11" "the X window"
expect_readouts_at "${clear_spot[@]}" "$NATIVE" "the native window through the clear area"
[ -n "$(gnome_pipewire_clients screencapture)" ] || e2e_fail "no screen cast while the readouts tick"

# Ctrl+Q ends the program, and the screen cast a moment later.
quit_with_ctrl_q
e2e_wait_until 4 no_cast || e2e_fail "the screen cast still runs 4 s after the program ended"

# A second run starts without the dialog.
gnome_start_app
tick_readouts
gnome_input move "${native_spot[@]}"
for _ in $(seq 10); do
  gnome_dialog_showing && e2e_fail "the second run brought the portal's dialog back"
  sleep 0.2
done
expect_readouts_at "${native_spot[@]}" "$NATIVE" "the native window in the second run"
quit_with_ctrl_q
[ ! -s "$E2E_APP_ERR" ] || e2e_fail "the program wrote to stderr: $(head -3 "$E2E_APP_ERR")"
