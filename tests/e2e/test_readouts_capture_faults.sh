# The live readouts go on whatever befalls the capture's warm owner: stopped (as a debugger or a
# frozen process stops it), or its old abstract name held by another user's process that never
# accepts, with a private runtime folder and without one. The colour follows the root within 2 s
# and Ctrl+Q ends the program within a second. A program and a script that name the display
# differently (":N.0" and ":N") share one owner.
source "$(dirname "$0")/harness.sh"

BOX_AT=(152 767) COLOUR_AT=(130 803)
PROBE=${CLIPBOARD_PROBE:?the clipboard probe program}

label_is() { [ "$(e2e_label_at "$1" "$2")" = "$3" ]; }

# Starts the program, ticks the readouts box, puts the pointer on the root right of the window
# and waits until the colour shows the root's, COLOUR.
start_readouts() {
  e2e_start_app "$1"
  e2e_content_origin
  e2e_click "${BOX_AT[@]}"
  xdotool mousemove --sync $((E2E_WIN_X + E2E_WIN_W + 20)) 300
  expect_colour "$2" 5 "at start"
}
expect_colour() { # COLOUR SECONDS WHEN
  e2e_wait_until "$2" label_is "${COLOUR_AT[@]}" "$1" ||
    e2e_fail "$3: the colour shows '$(e2e_label_at "${COLOUR_AT[@]}")', not $1, after $2 s"
}
show_colour() { xsetroot -solid "#$1"; }

# The warm owner: the screencapture process that outlives the ticks (each tick's command ends
# within it).
warm_owner() {
  local first
  first=$(e2e_processes screencapture | sort)
  sleep 0.3
  comm -12 <(echo "$first") <(e2e_processes screencapture | sort)
}

e2e_start_display

# --- The owner stopped: the next tick replaces it; the colour goes on; Ctrl+Q at once. ----------
show_colour 0A00FF
start_readouts "$1" 0A00FF
owner=$(warm_owner)
[ "$(wc -w <<<"$owner")" = 1 ] || e2e_fail "not one warm owner but '$owner'"
[ -S "$XDG_RUNTIME_DIR/brindlex/screencapture-$DISPLAY" ] || e2e_fail "the owner does not listen in the runtime folder"
kill -STOP "$owner"
show_colour 00FF00
expect_colour 00FF00 2 "beside a stopped owner"
replacement=$(warm_owner | grep -vx "$owner" || true)
[ -n "$replacement" ] || e2e_fail "no owner took the stopped one's place"
kill -STOP "$replacement"
e2e_quit_within_a_second "just after its owner was stopped"
kill -KILL "$owner" "$replacement"

# --- DISPLAY=:N.0 for the program, :N for a script: one owner over 5 s of ticks. ----------------
show_colour 0A00FF
DISPLAY="$DISPLAY.0" start_readouts "$1" 0A00FF
(while true; do "$E2E_BUNDLE/bin/screencapture" -c -x; sleep 0.1; done) &
E2E_PIDS+=($!)
script=$!
owner=$(warm_owner)
[ "$(wc -w <<<"$owner")" = 1 ] || e2e_fail "not one warm owner but '$owner'"
sleep 5
[ "$(warm_owner)" = "$owner" ] || e2e_fail "the owner $owner did not serve both names of the display: $(warm_owner)"
kill "$script"
e2e_quit_within_a_second "with DISPLAY naming screen 0"

# --- Another user's process at the old abstract name, accepting nothing. ------------------------
if [ "$(id -u)" != 0 ]; then
  e2e_log "skipped: the check beside another user's process needs root, to create that user"
  exit 0
fi
stranger=brindlex-e2e-$$
useradd --system --no-create-home --shell /usr/sbin/nologin "$stranger"
e2e_at_exit userdel "$stranger"
e2e__start setpriv --reuid="$stranger" --regid="$stranger" --clear-groups \
  "$PROBE" listen "brindlex-screencapture/$(id -u)/$DISPLAY" >"$E2E_TMP/listen.out"
e2e_wait_until 5 test -s "$E2E_TMP/listen.out" || e2e_fail "the other user's process does not listen"

for folder in private link; do
  if [ "$folder" = link ]; then
    # Our folder in the runtime folder is a link: not trusted, so the owner's name is abstract.
    rm -rf "$XDG_RUNTIME_DIR/brindlex"
    mkdir -m 700 "$E2E_TMP/elsewhere"
    ln -s "$E2E_TMP/elsewhere" "$XDG_RUNTIME_DIR/brindlex"
  fi
  show_colour 0A00FF
  start_readouts "$1" 0A00FF
  # Long enough for the ticks to fill the other process's queue of connections.
  sleep 2
  show_colour 00FF00
  expect_colour 00FF00 2 "beside another user's process ($folder runtime folder)"
  e2e_quit_within_a_second "beside another user's process ($folder runtime folder)"
done
[ -z "$(ls "$E2E_TMP/elsewhere")" ] || e2e_fail "an owner listened in a folder reached through a link"
