# The window under the window manager E2E_WM names (run once for each; see CMakeLists.txt):
# dragged by its background from near the top-left corner, it moves by exactly the pointer's
# movement, past the screen's edges, the grabbed point staying under the pointer, and a drag back
# returns it; a resize from another client and full-screen and maximise requests leave it at 1400
# by 980 under its menu bar, where it was; a double press minimises it where the manager
# minimises windows, and elsewhere leaves it as it was.
source "$(dirname "$0")/harness.sh"

# An empty place of the backdrop, in window coordinates.
GRAB_X=800 GRAB_Y=300
HOME_X=40 HOME_Y=30

e2e_start_display
e2e_start_app "$1"
e2e_menu_height
MENU_H=$E2E_MENU_H HEIGHT=$E2E_OWN_H

at() {
  e2e_window_geometry
  [ "$E2E_WIN_X" -eq "$1" ] && [ "$E2E_WIN_Y" -eq "$2" ]
}
own_size() {
  e2e_window_geometry
  [ "$E2E_WIN_W" -eq 1400 ] && [ "$E2E_WIN_H" -eq "$HEIGHT" ]
}
state() { xprop -id "$E2E_WID" -notype _NET_WM_STATE 2>/dev/null || true; }
wm_state() { xprop -id "$E2E_WID" WM_STATE | sed -n 's/^[[:space:]]*window state: //p'; }
# The pointer is on the grabbed point of the window.
grabbed_point_under_pointer() {
  local x y
  eval "$(xdotool getmouselocation --shell | grep '^[XY]=')"
  x=$X y=$Y
  e2e_window_geometry
  [ $((x - E2E_WIN_X)) -eq "$GRAB_X" ] && [ $((y - E2E_WIN_Y - MENU_H)) -eq "$GRAB_Y" ]
}
where() { echo "window at ($E2E_WIN_X, $E2E_WIN_Y) ${E2E_WIN_W}x$E2E_WIN_H, pointer $(xdotool getmouselocation)"; }
# Moves the pointer onto the grab point, unless it is there already (xdotool's --sync would then
# wait for a move that never comes).
to_grab() {
  local x y
  e2e_window_geometry
  x=$((E2E_WIN_X + GRAB_X)) y=$((E2E_WIN_Y + MENU_H + GRAB_Y))
  [ "$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd,)" = "$x,$y" ] ||
    xdotool mousemove --sync "$x" "$y"
}
# Presses closer than half a second are a double press: keep clear of it between drags.
press_at_grab() {
  sleep 0.6
  to_grab
  xdotool mousedown 1
}

# Placed near the top-left corner, where the screen's edges are close.
xdotool windowmove "$E2E_WID" "$HOME_X" "$HOME_Y"
e2e_wait_until 3 at "$HOME_X" "$HOME_Y" || e2e_fail "not placed at ($HOME_X, $HOME_Y): $(where)"

# ---- dragging

# Left past the screen's edge and down past its bottom, in a person's small steps.
press_at_grab
for ((i = 0; i < 15; i++)); do xdotool mousemove_relative --sync -- -20 13; done
xdotool mousemove_relative --sync -- 0 5
sleep 0.3
e2e_wait_until 3 at $((HOME_X - 300)) $((HOME_Y + 200)) ||
  e2e_fail "dragged by (-300, 200): $(where)"
grabbed_point_under_pointer || e2e_fail "the grabbed point left the pointer: $(where)"
xdotool mouseup 1
sleep 0.3
at $((HOME_X - 300)) $((HOME_Y + 200)) || e2e_fail "moved after the release: $(where)"

# Back in one movement.
press_at_grab
xdotool mousemove_relative --sync -- 300 -200
sleep 0.3
e2e_wait_until 3 at "$HOME_X" "$HOME_Y" || e2e_fail "dragged back by (300, -200): $(where)"
grabbed_point_under_pointer || e2e_fail "the grabbed point left the pointer on the way back: $(where)"
xdotool mouseup 1

# ---- the size

xdotool windowsize "$E2E_WID" 800 600
sleep 0.5
e2e_wait_until 3 own_size || e2e_fail "after xdotool windowsize 800 600: $(where)"
for request in fullscreen fullscreen maximized_vert,maximized_horz; do
  wmctrl -i -r "$E2E_WID" -b add,$request
  sleep 0.5
  e2e_wait_until 3 own_size || e2e_fail "after a $request request: $(where)"
  [[ $(state) == *FULLSCREEN* || $(state) == *MAXIMIZED* ]] && e2e_fail "left $request: $(state)"
  at "$HOME_X" "$HOME_Y" || e2e_fail "moved by a $request request: $(where)"
done

# ---- a double press

case ${E2E_WM:-openbox} in
  i3) minimises=false ;; # i3 has no minimised windows
  *) minimises=true ;;
esac
sleep 0.6
to_grab
xdotool click --repeat 2 --delay 100 1
if $minimises; then
  e2e_wait_until 3 eval '[ "$(wm_state)" = Iconic ]' || e2e_fail "a double press: window state $(wm_state), not Iconic"
else
  sleep 1
  [ "$(wm_state)" = Normal ] || e2e_fail "a double press: window state $(wm_state), not Normal"
  xwininfo -id "$E2E_WID" | grep -q 'Map State: IsViewable' || e2e_fail "a double press hid the window"
  own_size && at "$HOME_X" "$HOME_Y" || e2e_fail "a double press changed the window: $(where)"
  # And the window goes on as before.
  press_at_grab
  xdotool mousemove_relative --sync -- 50 40
  sleep 0.3
  xdotool mouseup 1
  e2e_wait_until 3 at $((HOME_X + 50)) $((HOME_Y + 40)) || e2e_fail "dragged after a double press: $(where)"
fi
