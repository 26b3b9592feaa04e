#!/usr/bin/python3
"""A window of one colour, for the e2e tests: "colour_window.py RRGGBB [fullscreen | WxH]".

With GDK_BACKEND=wayland it is a native Wayland window, with GDK_BACKEND=x11 an X window.
Prints "shown" once it is on screen. Run with Debian's /usr/bin/python3 (python3-gi, GTK 4).
"""

import sys

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main():
    colour = sys.argv[1]
    shape = sys.argv[2] if len(sys.argv) > 2 else "600x400"
    fullscreen = shape == "fullscreen"
    width, height = (600, 400) if fullscreen else map(int, shape.split("x"))
    css = Gtk.CssProvider()
    css.load_from_data(f"window {{ background: #{colour}; }}".encode())
    app = Gtk.Application(application_id=None)

    def activate(application):
        Gtk.StyleContext.add_provider_for_display(
            Gtk.Widget.get_display(Gtk.Window()), css, Gtk.STYLE_PROVIDER_PRIORITY_USER)
        window = Gtk.Window(application=application, title=f"colour {colour}", decorated=False)
        window.set_default_size(width, height)
        if fullscreen:
            window.fullscreen()
        window.connect("map", lambda _w: GLib.timeout_add(300, lambda: print("shown", flush=True)))
        window.present()

    app.connect("activate", activate)
    app.run([sys.argv[0]])


if __name__ == "__main__":
    main()
