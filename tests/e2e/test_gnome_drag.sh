# The window on a Wayland session (headless GNOME Shell, the program through XWayland): a double
# press on its background minimises it; dragged by its background from near the top-left corner in
# a person's small steps, it moves by exactly the pointer's movement, past the screen's left edge,
# the grabbed point staying under the pointer, and a drag back returns it. (The double press comes
# first: after a drag that GNOME has taken over, XWayland holds the button down until the next
# press, which it swallows.)
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/gnome_session.sh"

# An empty place of the backdrop, in window coordinates; where the window starts (GNOME keeps a
# window's top below its top bar, so the drag goes down and past the left edge).
GRAB_X=800 GRAB_Y=300
HOME_X=100 HOME_Y=100
pointer_x=0 pointer_y=0

gnome_start_session 1920x1080
gnome_start_app
read -r _ content_y <<<"$(gnome_a11y_dump --origin)"
e2e_window_geometry
MENU_H=$((content_y - E2E_WIN_Y))
((MENU_H > 0)) || e2e_fail "no menu bar above the content"

at() {
  e2e_window_geometry
  [ "$E2E_WIN_X" -eq "$1" ] && [ "$E2E_WIN_Y" -eq "$2" ]
}
where() { echo "window at ($E2E_WIN_X, $E2E_WIN_Y), pointer at ($pointer_x, $pointer_y)"; }
wm_state() { xprop -id "$E2E_WID" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'; }
pointer_to() {
  pointer_x=$1 pointer_y=$2
  gnome_input move "$1" "$2"
}
# Onto X,Y as a hand comes, the last few pixels inside the window: GNOME 48 gives a window that
# has just shown no button until the pointer has moved within it.
pointer_onto() {
  pointer_to $(($1 - 5)) $(($2 - 5))
  sleep 0.2
  pointer_to "$1" "$2"
  sleep 0.2
}
# The grab point is where the pointer is, measured from where the window is now.
grabbed_point_under_pointer() {
  e2e_window_geometry
  [ $((pointer_x - E2E_WIN_X)) -eq "$GRAB_X" ] && [ $((pointer_y - E2E_WIN_Y - MENU_H)) -eq "$GRAB_Y" ]
}
# Drags by DX,DY from the grab point in STEPS equal steps, then lets go.
drag() {
  local dx=$1 dy=$2 steps=$3 i
  sleep 0.6 # presses closer than half a second are a double press
  e2e_window_geometry
  pointer_onto $((E2E_WIN_X + GRAB_X)) $((E2E_WIN_Y + MENU_H + GRAB_Y))
  gnome_input press
  local from_x=$pointer_x from_y=$pointer_y
  for ((i = 1; i <= steps; i++)); do
    pointer_to $((from_x + dx * i / steps)) $((from_y + dy * i / steps))
    sleep 0.05
  done
  sleep 0.3
}

e2e_window_geometry
pointer_onto $((E2E_WIN_X + GRAB_X)) $((E2E_WIN_Y + MENU_H + GRAB_Y))
gnome_input click
sleep 0.1
gnome_input click
e2e_wait_until 3 eval '[ "$(wm_state)" = Iconic ]' || e2e_fail "a double press: window state $(wm_state), not Iconic"
xdotool windowactivate "$E2E_WID"
e2e_wait_until 3 eval '[ "$(wm_state)" = Normal ]' || e2e_fail "not shown again after minimising: $(wm_state)"

# Near the top-left corner, where GNOME lets it be (it may keep the window a little lower).
xdotool windowmove "$E2E_WID" "$HOME_X" "$HOME_Y"
sleep 0.5
e2e_window_geometry
((E2E_WIN_X < 300 && E2E_WIN_Y < 200)) || e2e_fail "not placed near ($HOME_X, $HOME_Y): $(where)"
HOME_X=$E2E_WIN_X HOME_Y=$E2E_WIN_Y

drag -300 200 15
e2e_wait_until 3 at $((HOME_X - 300)) $((HOME_Y + 200)) || e2e_fail "dragged by (-300, 200): $(where)"
grabbed_point_under_pointer || e2e_fail "the grabbed point left the pointer: $(where)"
gnome_input release
sleep 0.3
at $((HOME_X - 300)) $((HOME_Y + 200)) || e2e_fail "moved after the release: $(where)"

drag 300 -200 10
e2e_wait_until 3 at "$HOME_X" "$HOME_Y" || e2e_fail "dragged back by (300, -200): $(where)"
grabbed_point_under_pointer || e2e_fail "the grabbed point left the pointer on the way back: $(where)"
gnome_input release

