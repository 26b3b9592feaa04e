# A headless GNOME Shell session on Wayland for the end-to-end tests, sourced after harness.sh:
#
#   source "$(dirname "$0")/harness.sh"
#   source "$(dirname "$0")/gnome_session.sh"
#   gnome_start_session 1920x1080           # the session; DISPLAY is its XWayland
#   gnome_colour_window 12AB34 wayland fullscreen
#   gnome_start_app                         # the bundle's brindlex in the session: E2E_APP_PID ...
#   gnome_input move 500 300                # the pointer, keys and clicks as a person's
#   [ "$(gnome_label_at 100 785)" = 500 ]
#
# The session runs as an unprivileged user, as GNOME Shell wants: a user made for the test (and
# removed after it) when the tests run as root, as in CI; the current user otherwise. It has its
# own runtime folder, home and XDG folders in the test's scratch folder, a private session bus
# and a private "system bus" (the shell dies at start without one), then gnome-shell --headless
# with a virtual monitor, XWayland (started by the shell), PipeWire with WirePlumber, and the
# desktop portal with its GNOME backend (started by the session bus). The program runs from a copy
# of the bundle that the user can read. Input goes through Mutter's RemoteDesktop interface
# (gnome_remote.py: also a drag's held button), which shows the screen as Mutter's own screen
# cast sees it too (gnome_frame); the portal's dialog is answered through it, as a person would,
# by what accessibility tells of the dialog (portal_dialog.py). A failing test leaves Mutter's
# picture in <build>/e2e-failures/<test>.png. At exit every process is ended by the harness (they
# carry the run's tag) and the user is removed. Works with GNOME 43 (Debian 12) and 48 (Debian 13).

# Where GNOME Shell, PipeWire or the portal is not installed the test is skipped (status 77),
# but with CI=true: scripts/deps installs them there.

# shellcheck disable=SC2034  # GNOME_* variables set here are read by the tests

GNOME_DIR=""        # the session's folder: home, runtime folder, logs, the bundle's copy
GNOME_USER=""
GNOME_BUNDLE=""     # the copy of the bundle the session's user runs
GNOME_ENV=()        # the session's environment, for gnome_run
GNOME_AS_USER=()    # what runs a command as the session's user
GNOME_REMOTE_IN=""  # file descriptors of the input helper
GNOME_REMOTE_OUT=""
GNOME_SHELL_PID=""

# Runs a command in the session, as its user, with its environment only.
gnome_run() {
  "${GNOME_AS_USER[@]}" env -i "${GNOME_ENV[@]}" "$@"
}

# Starts a command in the session in the background, ended with the others at exit.
gnome_spawn() {
  e2e__start "${GNOME_AS_USER[@]}" env -i "${GNOME_ENV[@]}" "$@"
}

gnome__env() { # sets NAME=VALUE in the session's environment
  local i
  for i in "${!GNOME_ENV[@]}"; do
    if [[ ${GNOME_ENV[i]} == "${1%%=*}="* ]]; then
      GNOME_ENV[i]=$1
      return
    fi
  done
  GNOME_ENV+=("$1")
}

gnome__make_user() {
  if [ "$(id -u)" -ne 0 ]; then
    GNOME_USER=$(id -un)
    GNOME_AS_USER=()
    return
  fi
  GNOME_USER="brindlex-e2e-$$"
  useradd --system --no-create-home --home-dir "$GNOME_DIR/home" --shell /usr/sbin/nologin \
    --user-group "$GNOME_USER" || e2e_fail "cannot make the session's user $GNOME_USER"
  e2e_at_exit userdel "$GNOME_USER"
  GNOME_AS_USER=(setpriv "--reuid=$GNOME_USER" "--regid=$GNOME_USER" --clear-groups)
}

gnome__bus_name() { # true once NAME is owned on the session bus
  gnome_run dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

gnome__x_ready() { xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; }

gnome__installed() { # what the session needs, from Debian's packages
  local program
  for program in gnome-shell Xwayland pipewire wireplumber pw-dump /usr/libexec/xdg-desktop-portal \
    /usr/libexec/xdg-desktop-portal-gnome; do
    command -v "$program" >/dev/null || { echo "no $program"; return 1; }
  done
  /usr/bin/python3 -c 'import gi
gi.require_version("Gtk", "4.0")
gi.require_version("Gst", "1.0")
from gi.repository import Gst
Gst.init(None)
assert Gst.ElementFactory.find("pipewiresrc") and Gst.ElementFactory.find("pngenc")' 2>/dev/null ||
    { echo "no GTK 4 or GStreamer's PipeWire and PNG elements for Python"; return 1; }
}
if [ "${CI:-}" != true ] && ! why=$(gnome__installed); then
  echo "skipped: $why (GNOME Shell, PipeWire and the desktop portal are Debian's gnome-shell, xwayland," \
    "pipewire, pipewire-bin, wireplumber, xdg-desktop-portal, xdg-desktop-portal-gnome, gir1.2-gtk-4.0," \
    "gir1.2-gstreamer-1.0, gstreamer1.0-pipewire, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good)"
  exit 77
fi

# Has the session bus start the service NAME, as anything in the session that calls it would
# (the shell itself may have done so already): waits, on a busy machine long, until it runs.
gnome__start_service() {
  gnome_run dbus-send --session --print-reply --reply-timeout=60000 --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.StartServiceByName "string:$1" uint32:0 >/dev/null 2>&1 || true
  gnome__bus_name "$1" || e2e_fail "the session bus did not start $1: $(tail -3 "$GNOME_DIR/logs/bus.log")"
}

# Starts the session on a virtual monitor of WxH (default 1920x1080) and returns once the shell,
# XWayland, PipeWire, the portal and the input helper are up and the shell shows its desktop.
# Exports DISPLAY and XAUTHORITY (the session's XWayland, for X tools run here), sets
# GNOME_SCREEN_W and GNOME_SCREEN_H.
gnome_start_session() {
  local size=${1:-1920x1080}
  [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || e2e_fail "gnome_start_session: size must be WxH, not '$size'"
  GNOME_SCREEN_W=${BASH_REMATCH[1]} GNOME_SCREEN_H=${BASH_REMATCH[2]}
  # The user must reach its folder inside the scratch folder.
  chmod 711 "$E2E_TMP"
  # XWayland's sockets go where every X server's do; the shell will not make the folder itself.
  [ -d /tmp/.X11-unix ] || [ "$(id -u)" -ne 0 ] || mkdir -m 1777 /tmp/.X11-unix
  GNOME_DIR="$E2E_TMP/gnome"
  mkdir -m 700 "$GNOME_DIR"
  gnome__make_user
  local run="$GNOME_DIR/run" home="$GNOME_DIR/home"
  mkdir -m 700 "$run" "$home" "$GNOME_DIR/logs"
  # The bundle and the helpers where the user can read them (a clone may sit under /root).
  GNOME_BUNDLE="$GNOME_DIR/bundle"
  cp -r "$E2E_BUNDLE" "$GNOME_BUNDLE"
  cp "$E2E_DIR/gnome_remote.py" "$E2E_DIR/colour_window.py" "$E2E_DIR/a11y.py" "$E2E_DIR/portal_dialog.py" \
    "$GNOME_DIR/"
  chown -R "$GNOME_USER:" "$GNOME_DIR"

  GNOME_ENV=(HOME="$home" USER="$GNOME_USER" LOGNAME="$GNOME_USER" PATH=/usr/local/bin:/usr/bin:/bin
    LANG=C.UTF-8 XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$run/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/system_bus"
    XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
    WAYLAND_DISPLAY="brindlex-$$" E2E_RUN_ID="$E2E_RUN_ID")
  local logs="$GNOME_DIR/logs"
  gnome_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/bus" >"$logs/bus.log" 2>&1
  gnome_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$run/system_bus" \
    >"$logs/system_bus.log" 2>&1
  e2e_wait_until 10 test -S "$run/bus" -a -S "$run/system_bus" || e2e_fail "the session's buses did not start"

  gnome_spawn gnome-shell --headless --wayland --wayland-display "brindlex-$$" \
    --virtual-monitor "$size" >"$logs/shell.log" 2>&1
  GNOME_SHELL_PID=$E2E_LAST_PID
  # shellcheck disable=SC2016  # expanded at each try
  e2e_wait_until 60 eval 'gnome__bus_name org.gnome.Mutter.RemoteDesktop || ! e2e__alive $GNOME_SHELL_PID' || true
  gnome__bus_name org.gnome.Mutter.RemoteDesktop ||
    e2e_fail "GNOME Shell did not start: $(tail -5 "$logs/shell.log")"
  # Wayland clients that come before the shell has finished starting may be cut off.
  e2e_wait_until 60 grep -q "GNOME Shell started" "$logs/shell.log" ||
    e2e_fail "GNOME Shell did not finish starting: $(tail -5 "$logs/shell.log")"
  local display
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$logs/shell.log" | head -1)
  [ -n "$display" ] || e2e_fail "GNOME Shell named no X display: $(tail -5 "$logs/shell.log")"
  export DISPLAY=$display
  local auth=("$run"/.mutter-Xwaylandauth.*)
  [ -e "${auth[0]}" ] || e2e_fail "GNOME Shell made no X authority file in $run"
  export XAUTHORITY=${auth[0]}
  gnome__env DISPLAY="$DISPLAY"
  gnome__env XAUTHORITY="$XAUTHORITY"

  gnome_spawn pipewire >"$logs/pipewire.log" 2>&1
  e2e_wait_until 10 test -S "$run/pipewire-0" || e2e_fail "PipeWire did not start: $(tail -3 "$logs/pipewire.log")"
  gnome_spawn wireplumber >"$logs/wireplumber.log" 2>&1
  gnome__start_service org.freedesktop.impl.portal.desktop.gnome
  gnome__start_service org.freedesktop.portal.Desktop

  # Our ends opened read-write first, so that opening the helper's ends does not wait. (Its
  # input is redirected on the command itself: a background command's would be /dev/null.)
  mkfifo "$GNOME_DIR/remote.in" "$GNOME_DIR/remote.out"
  exec {GNOME_REMOTE_IN}<>"$GNOME_DIR/remote.in" {GNOME_REMOTE_OUT}<>"$GNOME_DIR/remote.out"
  "${GNOME_AS_USER[@]}" env -i "${GNOME_ENV[@]}" /usr/bin/python3 "$GNOME_DIR/gnome_remote.py" \
    <"$GNOME_DIR/remote.in" >"$GNOME_DIR/remote.out" 2>"$logs/remote.log" &
  E2E_PIDS+=("$!")
  local ready=""
  read -r -t 30 ready <&"$GNOME_REMOTE_OUT" || true
  [ "$ready" = "ok ready" ] || e2e_fail "the input helper did not start: $(tail -3 "$logs/remote.log")"
  # The shell starts in the Overview.
  gnome_input key Escape
  e2e_wait_until 30 gnome__x_ready || e2e_fail "XWayland did not come up on $DISPLAY"
  sleep 1 # the Overview's closing animation
}

gnome__send() { # one command to the input helper; its answer in GNOME_REPLY, status 0 for "ok"
  GNOME_REPLY=""
  echo "$*" >&"$GNOME_REMOTE_IN"
  read -r -t 30 GNOME_REPLY <&"$GNOME_REMOTE_OUT" || true
  [[ $GNOME_REPLY == ok* ]]
}

# Sends one command to the input helper (see gnome_remote.py) and fails the test if it fails.
gnome_input() {
  gnome__send "$@" ||
    e2e_fail "gnome_input $*: ${GNOME_REPLY:-no answer} $(tail -3 "$GNOME_DIR/logs/remote.log")"
}

gnome__frame() { # the screen as Mutter's screen cast sees it into FILE; status 1 when it cannot
  local own="$GNOME_DIR/frame.png"
  gnome__send frame "$own" && cp "$own" "$1"
}

# Saves the screen as Mutter's screen cast sees it (the pointer drawn in) as PNG.
gnome_frame() {
  gnome__frame "${1:?gnome_frame: file}" ||
    e2e_fail "no picture from Mutter's screen cast: ${GNOME_REPLY:-no answer} $(tail -3 "$GNOME_DIR/logs/remote.log")"
}

# The colour of the screen at X,Y as Mutter's screen cast sees it (RRGGBB).
gnome_colour_at() {
  gnome_frame "$E2E_TMP/colour.png"
  convert "$E2E_TMP/colour.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6
}

# Shows a window of one colour (RRGGBB) as a native Wayland client ("wayland") or through
# XWayland ("x11"), of the size WxH or "fullscreen". Returns once it shows; sets
# GNOME_WINDOW_PID.
gnome_colour_window() {
  local colour=$1 backend=$2 out="$GNOME_DIR/window.$1.out"
  : >"$out"
  gnome_spawn env GDK_BACKEND="$backend" /usr/bin/python3 "$GNOME_DIR/colour_window.py" "$colour" ${3:+"$3"} \
    >"$out" 2>"$GNOME_DIR/logs/window.$1.log"
  GNOME_WINDOW_PID=$E2E_LAST_PID
  e2e_wait_until 20 grep -q shown "$out" ||
    e2e_fail "the $backend window of $colour did not show: $(tail -3 "$GNOME_DIR/logs/window.$1.log")"
}

# Starts the bundle's brindlex in the session, as e2e_start_app does on Xvfb: sets E2E_APP_PID,
# E2E_WID and the window's place (E2E_WIN_X ...); its output goes to E2E_APP_OUT and E2E_APP_ERR.
gnome_start_app() {
  : >"$E2E_APP_OUT"
  : >"$E2E_APP_ERR"
  gnome_spawn env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$GNOME_BUNDLE/bin/brindlex" "$@" \
    >"$E2E_APP_OUT" 2>"$E2E_APP_ERR"
  E2E_APP_PID=$E2E_LAST_PID
  e2e__await_window
  unset E2E_CONTENT_X E2E_CONTENT_Y
}

# The program's widgets through accessibility, read in the session (see a11y.py).
gnome_a11y_dump() {
  gnome_run /usr/bin/python3 "$GNOME_DIR/a11y.py" --pid "$E2E_APP_PID" "$@"
}

# The text of the showing label at X,Y in window coordinates.
gnome_label_at() {
  gnome_a11y_dump --roles label --at "$1,$2" --showing --field name --first
}

# Clicks at X,Y on the screen through the compositor. (A click that comes with the move into a
# window can reach it before the pointer has entered it: the pointer rests a moment first.)
gnome_click_at() {
  gnome_input move "$1" "$2"
  sleep 0.2
  gnome_input click
}

# Moves the pointer to X,Y in window coordinates through the compositor; gnome_click also
# clicks there.
gnome_move() {
  if [ -z "${E2E_CONTENT_X:-}" ]; then
    read -r E2E_CONTENT_X E2E_CONTENT_Y <<<"$(gnome_a11y_dump --origin)" ||
      e2e_fail "cannot read the window's content origin"
  fi
  gnome_input move $((E2E_CONTENT_X + $1)) $((E2E_CONTENT_Y + $2))
}
gnome_click() {
  gnome_move "$1" "$2"
  sleep 0.2
  gnome_input click
}

# Whether the portal shows a dialog (the "Screen Share" one) now.
gnome_dialog_showing() {
  gnome_run /usr/bin/python3 "$GNOME_DIR/portal_dialog.py" showing
}

# Answers the portal's "Screen Share" dialog as a person would: a click on its title gives it
# the keyboard, then keys choose the first monitor, tick "Remember this selection" and Share; or
# Escape cancels it. Waits for the dialog first (up to 10 s) and for it to go.
gnome_share_screen() {
  gnome__focus_dialog share
  local key tries=30
  while gnome_dialog_showing; do
    ((tries-- > 0)) || e2e_fail "the portal's dialog still shows after 30 keys to share"
    key=$(gnome_run /usr/bin/python3 "$GNOME_DIR/portal_dialog.py" share) ||
      { gnome_dialog_showing && e2e_fail "cannot read the portal's dialog"; }
    [ -n "$key" ] || break
    gnome_input key "$key"
    sleep 0.2
  done
}
gnome_cancel_sharing() {
  gnome__focus_dialog cancel
  gnome_input key Escape
  e2e_wait_until 5 eval '! gnome_dialog_showing' || e2e_fail "the portal's dialog still shows after Escape"
}
gnome__focus_dialog() { # waits for the dialog and gives it the keyboard, or fails saying what was to be done
  e2e_wait_until 10 gnome_dialog_showing || e2e_fail "no dialog of the portal to $1"
  local point tries=3
  until gnome_run /usr/bin/python3 "$GNOME_DIR/portal_dialog.py" active; do
    ((tries-- > 0)) || e2e_fail "the portal's dialog does not take the keyboard"
    point=$(gnome_run /usr/bin/python3 "$GNOME_DIR/portal_dialog.py" title "$GNOME_SCREEN_W" "$GNOME_SCREEN_H") ||
      e2e_fail "cannot read the portal's dialog"
    # shellcheck disable=SC2086  # "X Y"
    gnome_click_at $point
    sleep 0.3
  done
}

# The pids of the session's PipeWire clients named NAME (e.g. screencapture).
gnome_pipewire_clients() {
  gnome_run pw-dump 2>/dev/null | /usr/bin/python3 -c '
import json, sys
for o in json.load(sys.stdin):
    props = o.get("info", {}).get("props", {}) if o.get("type") == "PipeWire:Interface:Client" else {}
    if props.get("application.name") == sys.argv[1]:
        print(props.get("application.process.id", "?"))' "$1"
}

# A failing test's picture of the screen comes from Mutter: XWayland shows no native window.
e2e_screenshot() {
  [ -n "$GNOME_REMOTE_IN" ] && gnome__frame "$1"
}
