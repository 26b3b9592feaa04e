#!/usr/bin/python3
"""Pointer and keys for a GNOME Shell session on Wayland, as a person's would come, through
org.gnome.Mutter.RemoteDesktop: for dragging an XWayland window, whose pointer xdotool cannot move.

Usage: gnome_pointer.py ACTION... on the session's bus (DBUS_SESSION_BUS_ADDRESS), where an
action is one of
  move X Y     the pointer to X,Y on the screen
  down | up    the left button
  key KEYSYM   a key pressed and released (a number: 0xff1b is Escape)
  sleep S      a pause of S seconds
and the actions run in order, in one remote-desktop session. The session needs PipeWire running.
A drag the window manager takes over follows only the moves that come after it: drag in steps.
"""

import sys
import time

from gi.repository import Gio, GLib

MUTTER_RD = "org.gnome.Mutter.RemoteDesktop"
MUTTER_SC = "org.gnome.Mutter.ScreenCast"
LEFT_BUTTON = 272  # BTN_LEFT


def call(bus, name, path, interface, method, args=None, reply=None):
    result = bus.call_sync(name, path, interface, method, args,
                           GLib.VariantType(reply) if reply else None,
                           Gio.DBusCallFlags.NONE, 5000, None)
    return result.unpack() if reply else None


def main(actions):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    (session,) = call(bus, MUTTER_RD, "/org/gnome/Mutter/RemoteDesktop", MUTTER_RD,
                      "CreateSession", reply="(o)")
    (session_id,) = call(bus, MUTTER_RD, session, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (MUTTER_RD + ".Session", "SessionId")), "(v)")
    # Absolute pointer moves are made within a stream of the monitor.
    (cast,) = call(bus, MUTTER_SC, "/org/gnome/Mutter/ScreenCast", MUTTER_SC, "CreateSession",
                   GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)),
                   "(o)")
    (stream,) = call(bus, MUTTER_SC, cast, MUTTER_SC + ".Session", "RecordMonitor",
                     GLib.Variant("(sa{sv})", ("", {})), "(o)")
    call(bus, MUTTER_RD, session, MUTTER_RD + ".Session", "Start")

    def send(method, signature, *values):
        call(bus, MUTTER_RD, session, MUTTER_RD + ".Session", method, GLib.Variant(signature, values))

    i = 0
    try:
        while i < len(actions):
            action = actions[i]
            if action == "move":
                send("NotifyPointerMotionAbsolute", "(sdd)", stream, float(actions[i + 1]),
                     float(actions[i + 2]))
                i += 3
            elif action in ("down", "up"):
                send("NotifyPointerButton", "(ib)", LEFT_BUTTON, action == "down")
                i += 1
            elif action == "key":
                keysym = int(actions[i + 1], 0)
                send("NotifyKeyboardKeysym", "(ub)", keysym, True)
                send("NotifyKeyboardKeysym", "(ub)", keysym, False)
                i += 2
            elif action == "sleep":
                time.sleep(float(actions[i + 1]))
                i += 2
            else:
                sys.exit(f"gnome_pointer.py: no action '{action}'")
    finally:
        call(bus, MUTTER_RD, session, MUTTER_RD + ".Session", "Stop")


if __name__ == "__main__":
    main(sys.argv[1:])
