#!/usr/bin/python3
"""What a screen reader finds of Lyrabar through AT-SPI: the first push button named "Lyrabar"
among the desktop's applications, read over the accessibility bus of the session bus in
DBUS_SESSION_BUS_ADDRESS.
  accessible_item.py describe   prints ROLE, NAME, DESCRIPTION and the actions, one a line
  accessible_item.py press      runs its press action
  accessible_item.py watch TEXT SECONDS
                                listens for the button's description to change to TEXT, as a
                                screen reader does, printing "listening" once it listens
Exits 1 when no such button is there (or its press action is missing, or no change to TEXT came
within SECONDS), 2 on wrong use.
"""
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def find_button(node, depth=0):
    try:
        if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == "Lyrabar":
            return node
        count = node.get_child_count()
    except GLib.Error:
        return None
    # The strip's button lies a few levels down; a deep tree belongs to some other program.
    if depth > 6:
        return None
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except GLib.Error:
            continue
        found = find_button(child, depth + 1) if child is not None else None
        if found is not None:
            return found
    return None


def actions_of(button):
    if "Action" not in button.get_interfaces():
        return []
    # The name getter this version has is marked deprecated in favour of one it lacks.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)
        return [button.get_action_name(i).lower() for i in range(button.get_n_actions())]


def is_button(node):
    try:
        return node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == "Lyrabar"
    except GLib.Error:
        return False


def watch(expected, seconds):
    seen = []

    def changed(event):
        if is_button(event.source) and event.source.get_description() == expected:
            seen.append(expected)
            Atspi.event_quit()

    listener = Atspi.EventListener.new(changed)
    listener.register("object:property-change:accessible-description")
    GLib.timeout_add(int(seconds * 1000), Atspi.event_quit)
    print("listening", flush=True)
    Atspi.event_main()
    return 0 if seen else 1


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "watch":
        Atspi.set_timeout(2000, 5000)
        return watch(sys.argv[2], float(sys.argv[3]))
    if len(sys.argv) != 2 or sys.argv[1] not in ("describe", "press"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    # Bounded: a program that does not answer fails the read instead of holding it.
    Atspi.set_timeout(2000, 5000)
    button = find_button(Atspi.get_desktop(0))
    if button is None:
        print("no push button named Lyrabar", file=sys.stderr)
        return 1
    names = actions_of(button)
    if sys.argv[1] == "describe":
        print(button.get_role_name())
        print(button.get_name())
        print(button.get_description())
        print(" ".join(names))
        return 0
    if "press" not in names:
        print("the button has no press action: %s" % " ".join(names), file=sys.stderr)
        return 1
    return 0 if button.do_action(names.index("press")) else 1


if __name__ == "__main__":
    sys.exit(main())
