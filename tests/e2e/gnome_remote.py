#!/usr/bin/python3
"""Drives a GNOME Shell session as a person at its keyboard and pointer would, for the e2e tests.

Reads one command a line on stdin and answers each with one line on stdout, "ok [...]" or
"error <why>", so a test knows when it has been done:
  move X Y          the pointer to X,Y on the first monitor (absolute, in its logical pixels)
  click [BUTTON]    press and release a button (evdev code, default 272: the left button)
  press [BUTTON]    press a button and hold it (a drag's start); release [BUTTON] lets it go
  key KEYSYM...     press and release each key (X keysym names, e.g. Escape, Tab, space, Return)
  keydown KEYSYM    press a key and keep it pressed; keyup KEYSYM lets it go
  screenshot FILE   a picture of the whole screen as PNG, through the desktop portal's Screenshot
                    call (allowed beforehand, so no dialog; not while the portal shows a dialog of
                    its own); answers "ok MS", the milliseconds the call took
  frame FILE        the first monitor as PNG, pointer included, from Mutter's own screen cast:
                    also while a portal dialog shows
  quit

Input goes through org.gnome.Mutter.RemoteDesktop; the absolute pointer needs a screen cast
stream of the monitor, made in the same session. Ends when stdin closes, which ends the session.

Run with Debian's /usr/bin/python3 (python3-gi) on the session's bus.
"""




import os
import shutil
import sys
import urllib.parse
import urllib.request

import gi

gi.require_version("Gdk", "4.0")
gi.require_version("Gst", "1.0")
from gi.repository import Gdk, Gio, GLib, Gst  # noqa: E402

LEFT_BUTTON = 272
PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"


class Remote:
    def __init__(self, bus):
        self.bus = bus
        self.loop = GLib.MainLoop()
        rd_path = self.call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                            "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)")[0]
        self.rd = Gio.DBusProxy.new_sync(bus, 0, None, "org.gnome.Mutter.RemoteDesktop", rd_path,
                                         "org.gnome.Mutter.RemoteDesktop.Session", None)
        session_id = self.rd.get_cached_property("SessionId").unpack()
        sc_path = self.call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                            "org.gnome.Mutter.ScreenCast", "CreateSession",
                            GLib.Variant("(a{sv})", ({"remote-desktop-session-id":
                                                      GLib.Variant("s", session_id)},)), "(o)")[0]
        # The first monitor's stream: absolute pointer positions are given in its coordinates,
        # and its frames show the screen with the pointer drawn in.
        self.stream = self.call("org.gnome.Mutter.ScreenCast", sc_path,
                                "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                                GLib.Variant("(sa{sv})", ("", {"cursor-mode": GLib.Variant("u", 1)})),
                                "(o)")[0]
        self.node = None
        self.screenshots_allowed = False

        def on_stream(_bus, _sender, _path, _iface, _signal, params):
            self.node = params.unpack()[0]
            self.loop.quit()

        watch = bus.signal_subscribe("org.gnome.Mutter.ScreenCast",
                                     "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
                                     self.stream, None, 0, on_stream)
        self.rd.call_sync("Start", None, 0, -1, None)
        self.run_loop(10)
        bus.signal_unsubscribe(watch)
        Gst.init(None)

    def run_loop(self, seconds):
        """Runs the main loop until a handler quits it, or for the given time at most."""
        timeout = GLib.timeout_add_seconds(seconds, self.loop.quit)
        self.loop.run()
        if GLib.main_context_default().find_source_by_id(timeout):  # not fired: still there
            GLib.source_remove(timeout)

    def call(self, name, path, interface, method, args, reply):
        return self.bus.call_sync(name, path, interface, method, args,
                                  GLib.VariantType(reply) if reply else None, 0, -1, None).unpack()

    def session(self, method, args):
        self.rd.call_sync(method, args, 0, -1, None)

    def move(self, x, y):
        self.session("NotifyPointerMotionAbsolute", GLib.Variant("(sdd)", (self.stream, x, y)))

    def button(self, button, pressed):
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (button, pressed)))

    def key(self, name, pressed):
        keysym = Gdk.keyval_from_name(name)
        if keysym == 0 or keysym == 0xFFFFFF:
            raise ValueError(f"no such key: {name}")
        self.session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    def allow_screenshots(self):
        """What the portal's access dialog would store once the user allowed screenshots."""
        self.call("org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
                  "org.freedesktop.impl.portal.PermissionStore", "SetPermission",
                  GLib.Variant("(sbssas)", ("screenshot", True, "screenshot", "", ["yes"])), None)

    def screenshot(self, target):
        if not self.screenshots_allowed:
            self.allow_screenshots()
            self.screenshots_allowed = True
        token = f"e2e{os.getpid()}_{GLib.get_monotonic_time()}"
        sender = self.bus.get_unique_name()[1:].replace(".", "_")
        request = f"{PORTAL_PATH}/request/{sender}/{token}"
        answer = {}

        def on_response(_bus, _sender, _path, _iface, _signal, params):
            answer["code"], answer["results"] = params.unpack()
            self.loop.quit()

        watch = self.bus.signal_subscribe(PORTAL, "org.freedesktop.portal.Request", "Response",
                                          request, None, 0, on_response)
        started = GLib.get_monotonic_time()
        try:
            self.call(PORTAL, PORTAL_PATH, "org.freedesktop.portal.Screenshot", "Screenshot",
                      GLib.Variant("(sa{sv})", ("", {"handle_token": GLib.Variant("s", token),
                                                     "interactive": GLib.Variant("b", False)})),
                      "(o)")
            self.run_loop(20)
        finally:
            self.bus.signal_unsubscribe(watch)
        took = (GLib.get_monotonic_time() - started) / 1000
        if answer.get("code") != 0:
            raise RuntimeError(f"the portal's screenshot answered {answer.get('code', 'nothing')}")
        source = urllib.parse.urlparse(answer["results"]["uri"]).path
        source = urllib.request.url2pathname(source)
        shutil.move(source, target)
        return f"{took:.1f}"

    def frame(self, target):
        if self.node is None:
            raise RuntimeError("Mutter gave no stream of the monitor")
        pipeline = Gst.parse_launch(
            f"pipewiresrc path={self.node} always-copy=true ! videoconvert ! pngenc snapshot=true"
            " ! filesink name=file")
        pipeline.get_by_name("file").set_property("location", target)
        pipeline.set_state(Gst.State.PLAYING)
        message = pipeline.get_bus().timed_pop_filtered(10 * Gst.SECOND,
                                                        Gst.MessageType.EOS | Gst.MessageType.ERROR)
        pipeline.set_state(Gst.State.NULL)
        if message is None or message.type != Gst.MessageType.EOS:
            raise RuntimeError("no frame from Mutter's screen cast")

    def run(self, words):
        command, args = words[0], words[1:]
        if command == "move":
            self.move(float(args[0]), float(args[1]))
        elif command == "click":
            button = int(args[0]) if args else LEFT_BUTTON
            self.button(button, True)
            self.button(button, False)
        elif command in ("press", "release"):
            self.button(int(args[0]) if args else LEFT_BUTTON, command == "press")
        elif command == "key":
            for name in args:
                self.key(name, True)
                self.key(name, False)
        elif command == "keydown":
            self.key(args[0], True)
        elif command == "keyup":
            self.key(args[0], False)
        elif command == "screenshot":
            return self.screenshot(args[0])
        elif command == "frame":
            self.frame(args[0])
        else:
            raise ValueError(f"unknown command: {command}")
        return None


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    remote = Remote(bus)
    print("ok ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            print("ok", flush=True)
            break
        try:
            answer = remote.run(words)
            print("ok" if answer is None else f"ok {answer}", flush=True)
        except (GLib.Error, ValueError, RuntimeError, OSError, IndexError) as error:
            print(f"error {error}".replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
