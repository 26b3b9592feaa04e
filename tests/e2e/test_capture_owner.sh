#!/usr/bin/env bash
# screencapture's warm owner, on Xvfb servers of its own: a second capture goes to the owner
# already serving the display (however the display's name is written), which owns the clipboard
# anew with a new picture; captures at once leave one owner; only processes of its own user may
# ask it, and another user's process where it should listen neither stops a capture nor is asked;
# a stopped owner is replaced at the next capture; an owner ends as soon as it loses the
# clipboard, even with a reader stalled half-way through a transfer; one owner serves every screen
# of its display.
# Usage: test_capture_owner.sh <bundle dir>   (CLIPBOARD_PROBE: the built clipboard_probe)
set -euo pipefail

bundle=${1:?usage: test_capture_owner.sh <bundle dir>}
tool=$bundle/bin/screencapture
probe=${CLIPBOARD_PROBE:?CLIPBOARD_PROBE must name the built clipboard_probe}
source "$(dirname "$0")/screencapture_helpers.sh"
require "$tool" "$probe" Xvfb xclip display identify python3 setpriv

# The owners on this display, whatever DISPLAY they were started with.
owner_pid() {
  local pid
  for pid in $(pgrep -x screencapture || true); do
    alive "$pid" || continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -q "^DISPLAY=$DISPLAY\(\.[01]\)\?$" && echo "$pid"
  done
  return 0
}
millis() { echo $((${EPOCHREALTIME/./} / 1000)); }

start_xvfb 1024x768x24
path="$XDG_RUNTIME_DIR/brindlex/screencapture-$DISPLAY"
name="brindlex-screencapture/$(id -u)/$DISPLAY"

# --- Warm: the owner on the display grabs again and owns the clipboard anew. -------------------
show_pattern 1024 768 FF0000 00FF00
capture
owner=$(owner_pid)
[ -n "$owner" ] || fail "no owner after the first capture"
[ -S "$path" ] || fail "the owner does not listen at $path"
[ "$(stat -c %a "$XDG_RUNTIME_DIR/brindlex")" = 700 ] || fail "the owners' folder is open to others"
stamp=$(clipboard -t TIMESTAMP)
show_pattern 1024 768 0000FF FFFFFF 000000
sleep 0.05  # the server's clock moves on, so a new ownership has a later time
capture
[ "$(owner_pid)" = "$owner" ] || fail "the second capture did not go to the owner $owner: $(owner_pid)"
clipboard -t image/bmp >"$work/shot.bmp"
same_as_pattern "$work/shot.bmp" || fail "the warm owner's picture is not the screen's new content"
(($(clipboard -t TIMESTAMP) > stamp)) || fail "the warm owner did not own the clipboard anew"
# The display's screen 0 by another name is the same display: the same owner serves it.
for other in "$DISPLAY.0" "unix$DISPLAY"; do
  DISPLAY=$other "$tool" -c -x || fail "a capture with DISPLAY=$other failed"
  [ "$(owner_pid)" = "$owner" ] || fail "a capture with DISPLAY=$other started another owner: $(owner_pid)"
done

# --- A stopped owner: the next capture takes its place, at once. --------------------------------
kill -STOP "$owner"
show_pattern 1024 768 00FFFF
started=$(millis)
capture
took=$(($(millis) - started))
((took < 3000)) || fail "a capture beside a stopped owner took $took ms"
clipboard -t image/bmp >"$work/shot.bmp"
same_as_pattern "$work/shot.bmp" || fail "the capture beside a stopped owner left another picture"
replacement=$(owner_pid | grep -vx "$owner" || true)
[ -n "$replacement" ] || fail "no new owner took the stopped one's place"
[ "$("$probe" ask "$path")" = answer ] || fail "the socket's name does not lead to the new owner"
# Woken, the old owner finds the clipboard taken and ends.
kill -CONT "$owner"
wait_for_end "$owner" 2 || fail "the stopped owner $owner still runs after it was woken"
owner=$replacement

# --- Other users: they cannot reach the owner; where they can, it does not answer them, and a
# process of theirs at its name neither stops a capture nor is asked. ----------------------------
if [ "$(id -u)" = 0 ]; then
  as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  [ "$("${as_nobody[@]}" "$probe" ask "$path")" = unreachable ] || fail "another user reached the owner"

  # Without a private runtime folder (ours is a link here) the owner listens at an abstract name.
  mkdir -m 700 "$work/elsewhere"
  open_runtime=$work/open-runtime
  mkdir -m 700 "$open_runtime"
  ln -s "$work/elsewhere" "$open_runtime/brindlex"
  take_clipboard_with_text "abstract"
  wait_for_owners 0 3 || fail "the owner $owner still runs after xclip took the clipboard"
  XDG_RUNTIME_DIR=$open_runtime capture
  [ -z "$(ls "$work/elsewhere")" ] || fail "the owner listens in a folder reached through a link"
  stamp=$(clipboard -t TIMESTAMP)
  said=$("${as_nobody[@]}" "$probe" ask "$name")
  [ "$said" = closed ] || fail "another user asking the owner found it $said"
  [ "$(clipboard -t TIMESTAMP)" = "$stamp" ] || fail "another user made the owner grab the screen"
  [ "$("$probe" ask "$name")" = answer ] || fail "the owner did not answer its own user"

  take_clipboard_with_text "nobody's turn"
  wait_for_owners 0 3 || fail "the owner still runs after xclip took the clipboard"
  "${as_nobody[@]}" "$probe" listen "$name" >"$work/listen.out" &
  squatter=$!
  for _ in $(seq 100); do [ -s "$work/listen.out" ] && break; sleep 0.02; done
  # More captures than the squatter's queue holds: each still captures, and none waits long.
  for round in $(seq 12); do
    show_pattern 1024 768 "$(printf '%02X0080' $((round * 20)))"
    started=$(millis)
    XDG_RUNTIME_DIR=$open_runtime capture
    took=$(($(millis) - started))
    ((took < 3000)) || fail "capture $round beside another user's listener took $took ms"
    clipboard -t image/bmp >"$work/shot.bmp"
    same_as_pattern "$work/shot.bmp" || fail "capture $round beside another user's listener left another picture"
  done
  kill "$squatter"
  wait "$squatter" 2>/dev/null || true
else
  echo "note: not root, the checks with another user are skipped"
fi

# --- Captures at once, with no owner and with one: a single owner is left. ----------------------
for round in cold warm; do
  if [ "$round" = cold ]; then
    take_clipboard_with_text "no owner"
    wait_for_owners 0 3 || fail "an owner still runs after xclip took the clipboard"
  fi
  pids=()
  for _ in $(seq 8); do "$tool" -c -x & pids+=($!); done
  for pid in "${pids[@]}"; do wait "$pid" || fail "one of 8 captures at once ($round) failed"; done
  [[ "$(clipboard -t TARGETS)" == *image/bmp* ]] || fail "8 captures at once ($round) left no picture"
  wait_for_owners 1 3 || fail "8 captures at once ($round) left $(owners) owners"
  [ "$(owners)" = 1 ] || fail "8 captures at once ($round) left no owner"
done

# --- A reader stalled half-way through a transfer does not keep the owner once it lost the
# clipboard. ------------------------------------------------------------------------------------
owner=$(owner_pid)
"$probe" stall >"$work/stall.out" &
staller=$!
for _ in $(seq 100); do [ -s "$work/stall.out" ] && break; sleep 0.02; done
[ "$(cat "$work/stall.out")" = taken ] || fail "the stalled reader did not take the clipboard"
wait_for_end "$owner" 1 || fail "the owner $owner outlived losing the clipboard beside a stalled reader"
[ ! -e "$path" ] || fail "the ended owner left its socket's file behind"
kill "$staller"
wait "$staller" 2>/dev/null || true

# --- Two screens, one owner: each capture gets the screen its DISPLAY names. --------------------
start_xvfb 320x240x24 -screen 1 200x100x24
for round in 1 2; do
  for screen in 1 0; do
    DISPLAY=$DISPLAY.$screen "$tool" -c -x || fail "a capture of screen $screen failed"
    width=$(clipboard -t image/bmp | identify -format %w bmp:-)
    want=$((screen == 0 ? 320 : 200))
    [ "$width" = "$want" ] || fail "a capture of screen $screen (round $round) is $width pixels wide, not $want"
  done
done
[ "$(owner_pid | wc -l)" = 1 ] || fail "the two screens have owners $(owner_pid | tr '\n' ' ')"

echo "PASS: capture owner"
