#!/usr/bin/python3
"""Finds the desktop portal's dialog (xdg-desktop-portal-gnome) through accessibility, for the e2e tests.

  portal_dialog.py showing                exit status 0 while a dialog of the portal shows, else 1
  portal_dialog.py share WIDTH HEIGHT     prints "X Y", where to click next on the way to sharing
                                          the first monitor with "Remember this selection" ticked
  portal_dialog.py cancel WIDTH HEIGHT    prints where to click to cancel

One click at a time, each chosen from what the dialog shows then: a click that did not take
(the first one into a new window can come before the pointer has entered it) is made again.

WIDTH and HEIGHT are the monitor's. A Wayland client does not know where its window is, so its
accessible places are in its window: the window is where GNOME Shell puts a dialog without a
parent, in the middle of the monitor's work area (below the top bar, 32 pixels).

Run with Debian's /usr/bin/python3 (gi.repository.Atspi) on the session's bus.
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BACKEND = "xdg-desktop-portal-gnome"
TOP_BAR = 32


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


def find(window, role, name=None):
    for node in nodes(window):
        if node.get_role() == role and (name is None or name in (node.get_name() or "")):
            return node
    sys.exit(f"portal_dialog.py: the dialog has no {role.value_nick} {name or ''}")


def main():
    Atspi.set_timeout(5000, 10000)
    window = dialog()
    if sys.argv[1] == "showing":
        sys.exit(0 if window is not None else 1)
    if window is None:
        sys.exit("portal_dialog.py: no dialog of the portal shows")
    width, height = int(sys.argv[2]), int(sys.argv[3])
    size = window.get_extents(Atspi.CoordType.WINDOW)
    left = (width - size.width) // 2
    top = TOP_BAR + (height - TOP_BAR - size.height) // 2

    def click(node):
        box = node.get_extents(Atspi.CoordType.WINDOW)
        print(left + box.x + box.width // 2, top + box.y + box.height // 2)

    if sys.argv[1] == "cancel":
        click(find(window, Atspi.Role.PUSH_BUTTON, "Cancel"))
        return
    remember = find(window, Atspi.Role.CHECK_BOX)
    monitor = find(window, Atspi.Role.LIST_ITEM)
    if not remember.get_state_set().contains(Atspi.StateType.CHECKED):
        click(remember)
    elif not monitor.get_state_set().contains(Atspi.StateType.SELECTED):
        click(monitor)
    else:
        click(find(window, Atspi.Role.PUSH_BUTTON, "Share"))


if __name__ == "__main__":
    try:
        main()
    except GLib.Error as error:
        sys.exit(f"portal_dialog.py: reading the accessible tree: {error.message}")
