# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""A hostile client on the accessibility bus: random calls, of every interface and method the
toolkit's bridge answers and some it does not, with random numbers of arguments of random types
and extreme values, sent to every object the window shows, in six states from empty to an error
box up. No call may end the program or go unanswered, and afterwards a real press still paints
and the window closes with status 0.

    /usr/bin/python3 hostile_client.py [HUELOOP] [--calls=N] [--seed=S]

N calls go to each object in each state (40 if not given); S seeds the choice (0 if not given).
"""

import random
import subprocess
import sys

from gi.repository import Gio, GLib

from from_outside import ATSPI, PROPERTIES, ROOT, AccessibilityBus
from harness import (CLEAR_EVENTS, EVENT_LIST, GREEN, LIME, PANEL_PAINT, PLAY_EVENTS, RED,
                     RED_COLOUR, YELLOW, YELLOW_COLOUR, Session, default_binary, wait_until)


def option(name, default):
    for arg in sys.argv[1:]:
        if arg.startswith(f"--{name}="):
            return int(arg.partition("=")[2])
    return default


METHODS = {
    "Accessible": ["GetChildAtIndex", "GetChildren", "GetIndexInParent", "GetRelationSet",
                   "GetRole", "GetRoleName", "GetLocalizedRoleName", "GetState", "GetAttributes",
                   "GetApplication", "GetInterfaces", "GetName", "GetDescription"],
    "Action": ["GetDescription", "GetName", "GetKeyBinding", "GetActions", "DoAction"],
    "Application": ["GetLocale", "GetApplicationBusAddress", "SetId", "GetId"],
    "Component": ["Contains", "GetAccessibleAtPoint", "GetExtents", "GetPosition", "GetSize",
                  "GetLayer", "GetMDIZOrder", "GrabFocus", "GetAlpha", "SetExtents",
                  "SetPosition", "SetSize"],
    "EditableText": ["SetTextContents", "InsertText", "CopyText", "CutText", "DeleteText",
                     "PasteText"],
    "Selection": ["GetSelectedChild", "SelectChild", "DeselectSelectedChild", "IsChildSelected",
                  "SelectAll", "ClearSelection", "DeselectChild"],
    "Table": ["GetAccessibleAt", "GetIndexAt", "GetRowAtIndex", "GetColumnAtIndex",
              "GetRowDescription", "GetColumnHeader", "IsSelected", "AddRowSelection",
              "RemoveColumnSelection", "GetRowColumnExtentsAtIndex"],
    "Text": ["GetText", "GetTextAtOffset", "GetCharacterExtents", "GetRangeExtents",
             "GetBoundedRanges", "GetOffsetAtPoint", "SetSelection", "GetAttributeRun"],
    "Value": ["SetCurrentValue", "GetCurrentValue"],
    "NoSuchInterface": ["NoSuchMethod"],
}
PROPERTY_NAMES = ["Name", "Description", "Parent", "ChildCount", "Id", "ToolkitName", "Version",
                  "NActions", "CurrentValue", "MinimumValue", "AccessibleAtPoint", "Extents",
                  "RangeExtents", "BoundedRanges", "Selection", "", "NoSuchProperty"]
INTERFACE_NAMES = [ATSPI + name for name in METHODS] + [PROPERTIES, ""]


def argument(rng):
    """One argument: its D-Bus type and a value of it, extremes more often than not."""
    kind = rng.choice("iiuusbdvx")
    if kind == "i":
        return "i", rng.choice([0, 1, -1, 2, 8, 2**31 - 1, -2**31, rng.randint(-99, 99)])
    if kind == "u":
        return "u", rng.choice([0, 1, 2, 3, 2**32 - 1, rng.randint(0, 99)])
    if kind == "s":
        return "s", rng.choice(INTERFACE_NAMES + PROPERTY_NAMES)
    if kind == "b":
        return "b", rng.random() < 0.5
    if kind == "d":
        return "d", rng.choice([0.0, -1.0, 1e308, float("inf"), float("nan"), 0.5])
    if kind == "v":
        inner, value = argument(rng)
        return "v", GLib.Variant(inner, value)
    return "(ii)", (rng.choice([-1, 0, 2**31 - 1]), rng.choice([-1, 0, 5]))


def hostile_call(rng):
    interface = rng.choice(list(METHODS) + ["Properties"] * 3)
    if interface == "Properties":
        method = rng.choice(["Get", "Set", "GetAll"])
        args = [("s", rng.choice(INTERFACE_NAMES)), ("s", rng.choice(PROPERTY_NAMES)),
                ("v", GLib.Variant("i", rng.choice([0, -1, 7])))]
        args = args[:rng.choice([0, 1, 2, 3, 3])]
        interface = PROPERTIES
    else:
        method = rng.choice(METHODS[interface])
        args = [argument(rng) for _ in range(rng.choice([0, 0, 1, 2, 3, 5, 7, 8]))]
        interface = ATSPI + interface
    if rng.random() < 0.1:
        args = [argument(rng) for _ in range(len(args))]
    signature = "(" + "".join(kind for kind, _ in args) + ")"
    return interface, method, GLib.Variant(signature, tuple(v for _, v in args)) if args else None


def objects(bus, path=ROOT, depth=0):
    """Every object below path, path first."""
    found = [path]
    if depth < 8:
        for child in bus.children(path):
            found += objects(bus, child, depth + 1)
    return found


def main():
    calls = option("calls", 40)
    rng = random.Random(option("seed", 0))
    unanswered = []
    with Session(default_binary()) as s:
        s.start_hueloop()
        bus = AccessibilityBus(s)

        def press(button, colour):
            s.click(*s.centre(button))
            s.wait_for_colour(s.centre(PANEL_PAINT), colour)

        def empty():
            pass

        def pressed():
            for button, colour in [(GREEN, LIME), (YELLOW, YELLOW_COLOUR), (RED, RED_COLOUR)]:
                press(button, colour)

        def many():
            for _ in range(6):
                pressed()

        def selected():
            s.click(*s.strip_centre(1))

        def playing():
            s.click(*s.centre(PLAY_EVENTS))

        def error_box():
            s.click(*s.centre(CLEAR_EVENTS))
            s.click(*s.centre(EVENT_LIST))
            s.key("Delete")
            s.find_window("^hueloop$")

        for state in (empty, pressed, many, selected, playing, error_box):
            state()
            targets = objects(bus)
            for path in targets:
                for _ in range(calls):
                    interface, method, args = hostile_call(rng)
                    try:
                        bus.ask(path, interface, method, args)
                    except GLib.Error as refused:
                        if refused.matches(Gio.io_error_quark(), Gio.IOErrorEnum.TIMED_OUT):
                            unanswered.append((state.__name__, path, interface, method, args))
                    if s.hueloop.poll() is not None:
                        print(f"hostile client: {interface}.{method}{args or '()'} to {path} in "
                              f"state {state.__name__} ended hueloop with status "
                              f"{s.hueloop.returncode}", file=sys.stderr)
                        return 1
            print(f"{state.__name__}: {calls} calls to each of {len(targets)} objects")
        # The boxes still up go as a user closes them, the newest first (a report while a box
        # is up gets a box of its own over it, and the one below takes no input); then a real
        # press paints.
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^hueloop$"],
                                   env=s.env(), capture_output=True, text=True, timeout=10)
            boxes = [int(w) for w in found.stdout.split() if s.window_name(int(w)) == "hueloop"]
            if not boxes:
                break
            box = max(boxes)  # the X server numbers a client's windows upwards
            s.focus(box)
            s.key("Return")
            wait_until(lambda: s.window_gone(box), "the error box to close")
        s.focus()
        press(GREEN, LIME)
        status = s.close_window()
    for call in unanswered:
        print(f"hostile client: no answer in state {call[0]} to {call[1]}: "
              f"{call[2]}.{call[3]}{call[4] or '()'}", file=sys.stderr)
    if unanswered or status != 0:
        print(f"hostile client: {len(unanswered)} calls unanswered; hueloop ended with status "
              f"{status}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
