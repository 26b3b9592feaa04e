# The colour readout on an 8-bit screen, whose pixels index a colormap: it shows the root's
# colours as the screen shows them. (Qt draws nothing on such a screen; the labels are read
# through accessibility all the same.)
source "$(dirname "$0")/harness.sh"

BOX_AT=(152 767) COLOUR_AT=(130 803)

label_is() { [ "$(e2e_label_at "$1" "$2")" = "$3" ]; }

e2e_start_display 1920x1080x8
xsetroot -solid '#0A00FF'
e2e_start_app "$1"
e2e_content_origin
e2e_click "${BOX_AT[@]}"
xdotool mousemove --sync $((E2E_WIN_X + E2E_WIN_W + 20)) 300
for colour in 0A00FF 30C060 804020; do
  xsetroot -solid "#$colour"
  e2e_wait_until 3 label_is "${COLOUR_AT[@]}" "$colour" ||
    e2e_fail "the colour shows '$(e2e_label_at "${COLOUR_AT[@]}")' over $colour"
done
e2e_key ctrl+q
e2e_wait_exit 5 || e2e_fail "still running 5 s after Ctrl+Q"
