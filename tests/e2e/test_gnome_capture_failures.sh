# screencapture on a Wayland session fails cleanly, at once and with one line, where it cannot
# take the screen: no screen-sharing portal on the session bus, no session bus and an X server
# that keeps its pixels; and when PipeWire goes away while the readouts tick, the window keeps
# answering and Ctrl+Q ends it.
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/gnome_session.sh"

BOX_AT=(152 767) X_AT=(100 785)

# Runs the bundle's screencapture in the session with VAR=VALUE changes; it must end with 1
# within 2 s, having said one line that holds TEXT.
expect_clean_failure() {
  local text=$1 status=0 started=$SECONDS
  shift
  gnome_run env "$@" "$GNOME_BUNDLE/bin/screencapture" -c -x 2>"$E2E_TMP/err" || status=$?
  ((SECONDS - started <= 2)) || e2e_fail "screencapture took $((SECONDS - started)) s to fail ($*)"
  [ "$status" = 1 ] || e2e_fail "screencapture ended with $status, not 1 ($*)"
  [ "$(wc -l <"$E2E_TMP/err")" = 1 ] && grep -q "$text" "$E2E_TMP/err" ||
    e2e_fail "screencapture said '$(cat "$E2E_TMP/err")', not one line about $text ($*)"
}

gnome_start_session 1920x1080
gnome_colour_window 12AB34 wayland fullscreen

# A session bus with no portal on it (nothing to start one either).
cat >"$GNOME_DIR/bare-bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:path=$GNOME_DIR/run/bare_bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>
CONF
chmod 644 "$GNOME_DIR/bare-bus.conf"
gnome_spawn dbus-daemon --config-file="$GNOME_DIR/bare-bus.conf" --nofork --nopidfile
e2e_wait_until 10 test -S "$GNOME_DIR/run/bare_bus" || e2e_fail "the bare bus did not start"
expect_clean_failure "no screen-sharing portal" DBUS_SESSION_BUS_ADDRESS="unix:path=$GNOME_DIR/run/bare_bus"
# No session bus at all: XWayland is all there is, and it does not hand over the screen.
expect_clean_failure "did not hand over the screen's pixels" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
  WAYLAND_DISPLAY= XDG_SESSION_TYPE=x11

# The readouts tick on a shared screen; then PipeWire goes away.
box_checked() { gnome_a11y_dump --roles 'check box' --at "${BOX_AT[0]},${BOX_AT[1]}" --field checked --first; }

gnome_start_app
gnome_click "${BOX_AT[@]}"
[ "$(box_checked)" = True ] || gnome_click "${BOX_AT[@]}" # a first click may come before the pointer
gnome_share_screen
gnome_input move 1700 300
e2e_wait_until 3 eval '[ "$(gnome_label_at "${X_AT[@]}")" = 1700 ]' || e2e_fail "the readouts do not follow the pointer"
# Without PipeWire, Mutter ends the input helper's session too: from here on the keys come
# through XWayland's XTEST, which reaches X windows, to the window made active first.
gnome_click 130 803
pipewire=$(pgrep -u "$GNOME_USER" -x pipewire)
kill "$pipewire"
# The window answers at once all along, while each tick's capture fails.
for _ in $(seq 6); do
  e2e_wait_until 2 gnome_label_at "${X_AT[@]}" >/dev/null || e2e_fail "the window does not answer with PipeWire gone"
  sleep 0.5
done
[ "$(box_checked)" = True ] || e2e_fail "the readouts stopped with PipeWire gone"
e2e_key ctrl+q
e2e_wait_exit 3 || e2e_fail "still running 3 s after Ctrl+Q with PipeWire gone"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "exit status $E2E_STATUS after Ctrl+Q, not 0"
[ ! -s "$E2E_APP_ERR" ] || e2e_fail "the program wrote to stderr: $(head -3 "$E2E_APP_ERR")"
