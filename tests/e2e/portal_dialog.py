#!/usr/bin/python3
"""Reads the desktop portal's dialog (xdg-desktop-portal-gnome) through accessibility, for the e2e tests.

  portal_dialog.py showing               exit status 0 while a dialog of the portal shows, else 1
  portal_dialog.py active                exit status 0 while it has the keyboard, else 1
  portal_dialog.py title WIDTH HEIGHT    prints "X Y", a point on the dialog's title on the screen,
                                         where a click gives it the keyboard and changes nothing
  portal_dialog.py share                 prints the next key to press (Tab, space or Return) on
                                         the way to sharing the first monitor with "Remember this
                                         selection" ticked, Share last

One key at a time, each chosen from what the dialog shows then (which control has the focus, what
is ticked and chosen), so that the way through does not depend on the dialog's layout, which
differs between GNOME's versions, nor on a key that did not take.

WIDTH and HEIGHT are the monitor's. A Wayland client does not know where its window is: the
window is where GNOME Shell puts a dialog without a parent, in the middle of the monitor's work
area (below the top bar, 32 pixels), and its title is in its top 46 pixels.

Run with Debian's /usr/bin/python3 (gi.repository.Atspi) on the session's bus.
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BACKEND = "xdg-desktop-portal-gnome"
TOP_BAR = 32
# Role names, as AT-SPI's versions name them differently ("button" is new in 2.52).
BUTTONS = ("push button", "button")
# The monitor to share: a row of a list (GNOME 43) or a tile that toggles (GNOME 48).
MONITORS = ("list item", "toggle button")


def dialog():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != BACKEND:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window is not None and window.get_state_set().contains(Atspi.StateType.SHOWING):
                return window
    return None


def nodes(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from nodes(child)


def find(window, roles, name=None):
    for node in nodes(window):
        if node.get_role_name() in roles and (name is None or name in (node.get_name() or "")):
            return node
    sys.exit(f"portal_dialog.py: the dialog has no {roles[0]} {name or ''}")


def has(node, state):
    return node.get_state_set().contains(state)


def next_key(window):
    remember = find(window, ("check box",))
    monitor = find(window, MONITORS)
    share = find(window, BUTTONS, "Share")
    chosen = has(monitor, Atspi.StateType.SELECTED) or has(monitor, Atspi.StateType.CHECKED) or \
        has(monitor, Atspi.StateType.PRESSED)
    if not has(remember, Atspi.StateType.CHECKED):
        wanted = remember
    elif not chosen:
        wanted = monitor
    else:
        wanted = share
    if not has(wanted, Atspi.StateType.FOCUSED):
        return "Tab"
    return "Return" if wanted is share else "space"


def main():
    Atspi.set_timeout(5000, 10000)
    window = dialog()
    if sys.argv[1] == "showing":
        sys.exit(0 if window is not None else 1)
    if sys.argv[1] == "active":
        sys.exit(0 if window is not None and has(window, Atspi.StateType.ACTIVE) else 1)
    if window is None:
        sys.exit("portal_dialog.py: no dialog of the portal shows")
    if sys.argv[1] == "title":
        width, height = int(sys.argv[2]), int(sys.argv[3])
        size = window.get_extents(Atspi.CoordType.WINDOW)
        print(width // 2, TOP_BAR + (height - TOP_BAR - size.height) // 2 + 20)
    else:
        print(next_key(window))


if __name__ == "__main__":
    try:
        main()
    except GLib.Error as error:
        sys.exit(f"portal_dialog.py: reading the accessible tree: {error.message}")
