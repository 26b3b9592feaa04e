#!/usr/bin/env bash
# The picture screencapture leaves on the CLIPBOARD, asked for as image/png, on Xvfb servers of
# its own: a PNG that a real decoder (GdkPixbuf, libpng's) reads as the screen, pixel for pixel
# (a transfer in pieces, and rows that BMP pads); the same bytes when asked again; the new screen
# after the next capture, also when that capture comes while the PNG is being made; TARGETS offers
# it with the history hints, whose values are what clipboard managers look for; a GTK 3 program
# pastes the picture; a capture two pictures ahead stops the making of a PNG and the next still
# comes; the owner ends when another client takes the clipboard while it makes a PNG.
# Usage: test_capture_png.sh <bundle dir>
set -euo pipefail

bundle=${1:?usage: test_capture_png.sh <bundle dir>}
tool=$bundle/bin/screencapture
source "$(dirname "$0")/screencapture_helpers.sh"
gi_python=/usr/bin/python3  # Debian's, which has the GObject bindings
require "$tool" "$gi_python" Xvfb xclip display python3

# Decodes the PNG file $1 with GdkPixbuf and compares it with the pattern ($2, default the last
# shown); prints the first difference.
png_same_as_pattern() {
  "$gi_python" - "$1" "${2:-$work/pattern.ppm}" <<'EOF'
import sys
import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
picture = GdkPixbuf.Pixbuf.new_from_file(sys.argv[1])
ppm = open(sys.argv[2], "rb").read()
_, width, height = ppm.split(maxsplit=3)[:3]
width, height = int(width), int(height)
pixels = ppm[len(b"P6\n%d %d\n255\n" % (width, height)):]  # as show_pattern writes it
if (picture.get_width(), picture.get_height()) != (width, height):
    sys.exit(f"the PNG is {picture.get_width()}x{picture.get_height()}; the screen is {width}x{height}")
if picture.get_n_channels() != 3 or picture.get_has_alpha():
    sys.exit(f"the PNG has {picture.get_n_channels()} channels")
data, stride = picture.get_pixels(), picture.get_rowstride()
for y in range(height):
    got, want = data[y * stride: y * stride + width * 3], pixels[y * width * 3: (y + 1) * width * 3]
    if got != want:
        x = next(i for i in range(width) if got[i * 3: i * 3 + 3] != want[i * 3: i * 3 + 3])
        sys.exit(f"pixel ({x}, {y}) is {got[x * 3: x * 3 + 3].hex().upper()}, "
                 f"the screen shows {want[x * 3: x * 3 + 3].hex().upper()}")
EOF
}

is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]; }

png_of_clipboard() {  # <file>
  clipboard -t image/png >"$1"
  is_png "$1" || fail "image/png gave no PNG"
}

# --- A picture larger than one piece: every pixel, the same bytes again, the targets. ----------
start_xvfb 1024x768x24
show_pattern 1024 768
capture
png_of_clipboard "$work/a.png"
png_same_as_pattern "$work/a.png" || fail "the 1024x768 PNG differs from the screen"
png_of_clipboard "$work/again.png"
cmp -s "$work/a.png" "$work/again.png" || fail "a second request for the same picture got other bytes"

[ "$(clipboard -t TARGETS | LC_ALL=C sort | tr '\n' ' ')" = \
  "TARGETS TIMESTAMP application/x-copyq-hidden image/bmp image/png x-kde-passwordManagerHint " ] ||
  fail "targets are $(clipboard -t TARGETS | tr '\n' ' ')"
[ "$(clipboard -t x-kde-passwordManagerHint)" = secret ] ||
  fail "x-kde-passwordManagerHint is \"$(clipboard -t x-kde-passwordManagerHint)\""
[ "$(clipboard -t application/x-copyq-hidden)" = 1 ] ||
  fail "application/x-copyq-hidden is \"$(clipboard -t application/x-copyq-hidden)\""
# The picture still comes as BMP beside them.
clipboard -t image/bmp >"$work/a.bmp"
same_as_pattern "$work/a.bmp" || fail "the BMP beside the PNG differs from the screen"

# --- The warm owner's next picture: its own PNG, not the one made before. ----------------------
cp "$work/pattern.ppm" "$work/first.ppm"
show_pattern 1024 768 0A00FF FFFFFF 00FF00
capture
png_of_clipboard "$work/b.png"
png_same_as_pattern "$work/b.png" || fail "the PNG after the next capture is not the new screen"

# --- A GTK 3 program pastes it (GTK asks for image/png first). ---------------------------------
"$gi_python" - 500 400 <<'EOF' >"$work/gtk.out" || fail "the GTK 3 reader got no picture"
import sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk
picture = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_image()
if picture is None:
    sys.exit("no picture")
x, y = int(sys.argv[1]), int(sys.argv[2])
at = y * picture.get_rowstride() + x * picture.get_n_channels()
print(picture.get_width(), picture.get_height(), picture.get_pixels()[at: at + 3].hex().upper())
EOF
# x = 500 lies in the second of three bands.
[ "$(cat "$work/gtk.out")" = "1024 768 FFFFFF" ] || fail "the GTK 3 reader got $(cat "$work/gtk.out")"

# --- Rows that BMP pads (641 * 3 bytes), read without shared memory. ---------------------------
start_xvfb 641x479x24 -extension MIT-SHM
show_pattern 641 479
capture
png_of_clipboard "$work/odd.png"
png_same_as_pattern "$work/odd.png" || fail "the 641x479 PNG differs from the screen"

# --- A capture that comes while the PNG is being made goes into the other buffer: the PNG is the
# whole of one picture, never a mix, and the next request gets the newer one. --------------------
start_xvfb 3840x2160x24
for round in 1 2 3; do
  show_pattern 3840 2160 FF0000 00FF00
  cp "$work/pattern.ppm" "$work/old.ppm"
  capture
  show_pattern 3840 2160 0000FF FFFF00 FF00FF
  clipboard -t image/png >"$work/during.png" &
  reader=$!
  sleep 0.02
  capture
  wait "$reader" || fail "the PNG asked for before a capture did not come (round $round)"
  if ! png_same_as_pattern "$work/during.png" "$work/old.ppm" >/dev/null 2>&1; then
    png_same_as_pattern "$work/during.png" ||
      fail "the PNG asked for before a capture is neither picture (round $round)"
  fi
  png_of_clipboard "$work/after.png"
  png_same_as_pattern "$work/after.png" || fail "the PNG after the capture is not the new screen (round $round)"
done

# --- Two pictures ahead while a PNG is being made or read: the capture takes its buffer back and
# stops the making (the one waiting for it is refused) or the transfer (its reader is left to its
# own time-out); the next PNG still comes, whole, and what does come is never a mix. Random pixels
# make each PNG take long enough for the captures to come meanwhile. --------------------------------
show_pattern 3840 2160
for round in $(seq 8); do
  capture
  timeout 5 xclip -selection clipboard -t image/png -o >"$work/first.png" 2>/dev/null &
  first=$!
  sleep 0.01
  capture
  clipboard -t image/png >"$work/second.png" &
  second=$!
  sleep 0.01
  capture
  wait "$second" || fail "the PNG of the picture before the last did not come (round $round)"
  png_same_as_pattern "$work/second.png" || fail "the PNG of the picture before the last is not the screen (round $round)"
  if wait "$first" && [ -s "$work/first.png" ]; then
    png_same_as_pattern "$work/first.png" || fail "the PNG two pictures behind is not the screen (round $round)"
  fi
done
png_of_clipboard "$work/last.png"
png_same_as_pattern "$work/last.png" || fail "the PNG after the rounds is not the screen"

# --- Another client takes the clipboard while the PNG is being made: the request gets the whole
# picture or a refusal (or, when it comes late, the new owner's text: xclip hands that over
# whatever it is asked for), and the owner ends all the same. -------------------------------------
owner=$(display_processes "$DISPLAY" screencapture)
[ -n "$owner" ] || fail "no owner on the 3840x2160 screen"
capture
timeout 10 xclip -selection clipboard -t image/png -o >"$work/lost.png" 2>/dev/null &
reader=$!
sleep 0.02
take_clipboard_with_text "taken"
status=0
wait "$reader" || status=$?
[ "$status" != 124 ] || fail "the PNG asked for before the clipboard was taken was never answered"
if [ "$status" = 0 ] && is_png "$work/lost.png"; then
  png_same_as_pattern "$work/lost.png" || fail "the PNG asked for before the clipboard was taken is not the screen"
fi
wait_for_end "$owner" 3 || fail "the owner $owner still runs after the clipboard was taken while its PNG was made"

echo "PASS: capture png"
