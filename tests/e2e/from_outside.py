# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""What reaches the built hueloop from outside it, other than its user's input, must not bring it
down: calls on the accessibility bus from any local process, the toolkit's environment
variables, and a window system that destroys its window.

    /usr/bin/python3 from_outside.py [HUELOOP [TEST...]]
"""

import subprocess
import sys
import unittest

from gi.repository import Gio, GLib

from harness import (CLEAR_EVENTS, EVENT_LIST, GREEN, LIME, PANEL_PAINT, RED, RED_COLOUR,
                     TITLE, YELLOW, YELLOW_COLOUR, Session, default_binary, wait_until)

BINARY = default_binary()
ROOT = "/org/a11y/atspi/accessible/root"
ATSPI = "org.a11y.atspi."
PROPERTIES = "org.freedesktop.DBus.Properties"
PRESSES = [(GREEN, LIME), (YELLOW, YELLOW_COLOUR), (RED, RED_COLOUR)]
# What the root of the program's tree says it is.
ROLE_APPLICATION = 75

# Calls a local client may send to any of the program's accessible objects: the property
# calls, and every method of the objects' interfaces that takes arguments, sent with none.
CALLS = [
    ("GetAll", PROPERTIES, "GetAll", GLib.Variant("(s)", (ATSPI + "Accessible",))),
    ("Set(Id)", PROPERTIES, "Set",
     GLib.Variant("(ssv)", (ATSPI + "Application", "Id", GLib.Variant("i", 7)))),
] + [(f"{method}()", interface, method, None) for interface, method in [
    (PROPERTIES, "Get"), (PROPERTIES, "Set"), (PROPERTIES, "GetAll"),
    (ATSPI + "Accessible", "GetChildAtIndex"),
    (ATSPI + "Application", "GetLocale"),
    (ATSPI + "Component", "Contains"), (ATSPI + "Component", "GetAccessibleAtPoint"),
    (ATSPI + "Component", "GetExtents"), (ATSPI + "Component", "GetPosition"),
    (ATSPI + "Component", "SetExtents"), (ATSPI + "Component", "SetPosition"),
    (ATSPI + "Component", "SetSize"),
    (ATSPI + "Action", "DoAction"), (ATSPI + "Action", "GetName"),
    (ATSPI + "Action", "GetDescription"), (ATSPI + "Action", "GetKeyBinding"),
    (ATSPI + "Value", "SetCurrentValue"),
]]


class AccessibilityBus:
    """The program's accessible objects, reached over the accessibility bus as any local client
    reaches them."""

    def __init__(self, session):
        self.session = session
        bus = Gio.DBusConnection.new_for_address_sync(
            session.bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        address = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, None, 0, -1, None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.name = wait_until(self._program_name, "hueloop on the accessibility bus")

    def _program_name(self):
        names = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames")[0]
        for name in names:
            if name.startswith(":") and self.call(
                    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0] == \
                    self.session.hueloop.pid:
                return name
        return None

    def call(self, destination, path, interface, method, args=None):
        # A reply not come in D-Bus's own 25 s is one that is not coming.
        return self.bus.call_sync(destination, path, interface, method, args, None, 0, -1,
                                  None).unpack()

    def ask(self, path, interface, method, args=None):
        """A call to the program; raises GLib.Error for an error reply or for none."""
        return self.call(self.name, path, interface, method, args)

    def accessible_name(self, path):
        return self.ask(path, PROPERTIES, "Get",
                        GLib.Variant("(ss)", (ATSPI + "Accessible", "Name")))[0]

    def children(self, path):
        return [child for _, child in self.ask(path, ATSPI + "Accessible", "GetChildren")[0]]

    def find(self, path, name):
        """The first object below path with that accessible name."""
        for child in self.children(path):
            if self.accessible_name(child) == name:
                return child
            found = self.find(child, name)
            if found:
                return found
        return None

    def child_count(self, path):
        return self.ask(path, PROPERTIES, "Get",
                        GLib.Variant("(ss)", (ATSPI + "Accessible", "ChildCount")))[0]


class FromOutside(unittest.TestCase):

    def session(self):
        s = Session(BINARY)
        s.__enter__()
        self.addCleanup(s.close)
        return s

    def test_no_call_on_the_accessibility_bus_ends_the_program(self):
        s = self.session()
        presses = 0

        def start():
            s.start_hueloop()
            bus = AccessibilityBus(s)
            s.click(*s.centre(GREEN))
            s.wait_for_colour(s.centre(PANEL_PAINT), LIME)
            window = next(w for w in bus.children(ROOT) if bus.accessible_name(w) == TITLE)
            events = bus.find(window, EVENT_LIST)
            wait_until(lambda: bus.child_count(events) == 1, "the first strip in the tree")
            strip = bus.children(events)[0]
            return bus, {"root": ROOT, "window": window, "list": events, "strip": strip}

        bus, objects = start()
        for name, interface, method, args in CALLS:
            for target, path in objects.items():
                with self.subTest(call=name, interface=interface, to=target):
                    try:
                        bus.ask(path, interface, method, args)
                    except GLib.Error as refused:
                        self.assertFalse(refused.matches(Gio.io_error_quark(),
                                                         Gio.IOErrorEnum.TIMED_OUT),
                                         "no reply came")
                    if s.hueloop.poll() is not None:
                        status = s.hueloop.returncode
                        bus, objects = start()
                        presses = 0
                        self.fail(f"the call ended hueloop with status {status}")
                    # It answers, and a real press still paints and is recorded.
                    self.assertEqual(bus.ask(ROOT, ATSPI + "Accessible", "GetRole")[0],
                                     ROLE_APPLICATION)
                    button, colour = PRESSES[presses % 3]
                    presses += 1
                    s.click(*s.centre(button))
                    s.wait_for_colour(s.centre(PANEL_PAINT), colour)
                    wait_until(lambda: bus.child_count(objects["list"]) == presses + 1,
                               f"{presses + 1} strips in the tree")
        self.assertEqual(s.close_window(), 0)

    def test_a_window_destroyed_from_outside_ends_the_program(self):
        for box in (False, True):
            with self.subTest(error_box_up=box):
                s = self.session()
                s.start_hueloop()
                if box:
                    # Delete with nothing recorded reports "EventList Error" in a modal box.
                    s.click(*s.centre(CLEAR_EVENTS))
                    s.click(*s.centre(EVENT_LIST))
                    s.key("Delete")
                    s.find_window("^hueloop$")
                s.xdotool("windowclose", s.wid)
                self.assertEqual(s.hueloop.wait(timeout=5), 0)

    def test_start_up_environment(self):
        # The client area the window opens with at the design size, in device pixels.
        design = (294, 207)
        refused = [("QT_SCALE_FACTOR", v) for v in ("0", "-1", "nan", "inf", "1e308", "1000")]
        refused += [("QT_SCREEN_SCALE_FACTORS", v) for v in ("1000", "1;inf", "DP-1=200")]
        # How the program is started (its scale, its environment), the scale the window gets,
        # and the start of a line that the toolkit says on the way.
        opened = [({"scale": 2}, 2, None),
                  ({"QT_SCALE_FACTOR": "abc"}, 1, None),
                  ({"QT_SCREEN_SCALE_FACTORS": "0"}, 1, None),
                  ({"XDG_RUNTIME_DIR": "/nonexistent/run"}, 1,
                   "QStandardPaths: error creating runtime directory '/nonexistent/run'")]
        s = self.session()
        for variable, value in refused:
            with self.subTest(variable=variable, value=value):
                program = subprocess.run([BINARY], env=s.env(**{variable: value}),
                                         capture_output=True, text=True, timeout=20)
                self.assertEqual(program.returncode, 1)
                lines = program.stderr.splitlines()
                self.assertEqual(len(lines), 1, program.stderr)
                self.assertIn(f"{variable}={value}", lines[0])
        for start, scale, said in opened:
            with self.subTest(start=start):
                s.start_hueloop(**start)
                geometry = s.x.create_resource_object("window", s.wid).get_geometry()
                self.assertEqual((geometry.width, geometry.height),
                                 (design[0] * scale, design[1] * scale))
                self.assertEqual(s.close_window(), 0)
                lines = s.log(s.hueloop).splitlines()
                if said:
                    self.assertTrue(any(line.startswith(said) for line in lines), lines)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
