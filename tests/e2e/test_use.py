# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""The built hueloop used as a person uses it: real clicks and keys on a real X server, and only
what the screen shows is looked at. Where the controls are, the window's accessibility tree says.

    /usr/bin/python3 test_use.py [HUELOOP] [--window-manager | --wayland[=SCALE]]

--window-manager runs it under openbox; --wayland natively on Wayland, on a Weston whose output
is scaled by SCALE (1 if not given), shown on the X server, which passes the input on.
"""

import configparser
import os
import re
import subprocess
import sys
import time
import unittest

from PIL import Image
from Xlib import Xatom

from harness import (BLACK, CLEAR_EVENTS, GREEN, LIME, PANEL_PAINT, PLAY_EVENTS, RED,
                     RED_COLOUR, WHITE, YELLOW, YELLOW_COLOUR, Session, Timeout, default_binary,
                     wait_until)

WINDOW_MANAGER = "--window-manager" in sys.argv
WAYLAND = [a for a in sys.argv[1:] if a == "--wayland" or a.startswith("--wayland=")]
WAYLAND_SCALE = int(WAYLAND[0].partition("=")[2] or 1) if WAYLAND else None
BINARY = default_binary()
BUTTON = {"G": GREEN, "Y": YELLOW, "R": RED}
COLOUR = {"G": LIME, "Y": YELLOW_COLOUR, "R": RED_COLOUR}
DIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "dist")
ICONS = os.path.join(DIST, "icons")


def drawn_picture(size):
    """The installed picture of the icon at size: (alpha, red, green, blue) for each pixel, row
    by row."""
    with Image.open(os.path.join(ICONS, str(size), "org.hueloop.Hueloop.png")) as picture:
        return [(a, r, g, b) for r, g, b, a in picture.convert("RGBA").getdata()]


class UseCase(unittest.TestCase):
    """Each test starts its own X server and program, and ends by closing the window."""

    def setUp(self):
        self.s = Session(BINARY, window_manager=WINDOW_MANAGER,
                         wayland_scale=WAYLAND_SCALE).__enter__()
        self.addCleanup(self.s.close)
        self.s.start_hueloop()

    def tearDown(self):
        if self.s.hueloop is not None and self.s.hueloop.poll() is None:
            status = self.s.close_window()
            self.assertEqual(status, 0, "closing the window ended hueloop with that status")

    # ---- what a person does

    def press(self, colours):
        for c in colours:
            self.s.click(*self.s.centre(BUTTON[c]))
            # The panel shows the colour before the next press, as a person would see it.
            self.s.wait_for_colour(self.s.centre(PANEL_PAINT), COLOUR[c])

    def assertStrips(self, expected, timeout=5.0):
        try:
            wait_until(lambda: self.s.strips(len(expected)) == expected, f"strips {expected}",
                       timeout)
        except Timeout:
            self.assertEqual(self.s.strips(len(expected)), expected)

    # ---- cases

    def test_each_colour_is_painted_and_recorded(self):
        self.press("GYR")
        # The first strip recorded is current from the start, so it is framed.
        self.assertStrips("gYR.")

    def test_selecting_a_strip_replays_it(self):
        self.press("GYR")
        self.s.click(*self.s.strip_centre(1))
        self.s.wait_for_colour(self.s.centre(PANEL_PAINT), YELLOW_COLOUR)
        self.assertStrips("GyR.")
        self.s.click(*self.s.strip_centre(0))
        self.s.wait_for_colour(self.s.centre(PANEL_PAINT), LIME)
        self.assertStrips("gYR.")

    def test_tab_then_delete_removes_the_current_event(self):
        self.press("GYR")
        self.s.key("Tab")  # from Red, the next in tab order is the list
        self.s.key("Delete")
        # Green (the current event) is gone; Yellow moved up into its place and is current.
        self.assertStrips("yR..")
        self.assertEqual(self.s.pixel(*self.s.centre(PANEL_PAINT)), RED_COLOUR,
                         "Delete replays nothing")

    def test_delete_at_the_end_frames_the_one_before(self):
        self.press("GYR")
        self.s.click(*self.s.strip_centre(2))
        self.s.key("Delete")
        self.assertStrips("Gy..")

    def test_clear_events_forgets_every_strip(self):
        self.press("GYR")
        self.s.click(*self.s.centre(CLEAR_EVENTS))
        self.assertStrips("....")
        # The current position stayed at 0: the next press is framed again.
        self.press("R")
        self.assertStrips("r...")

    def test_play_events_replays_at_its_pace(self):
        self.press("GRY")
        # Read before the timing starts, and learns where strips are from the tree.
        self.assertStrips("gRY.")
        self.s.click(*self.s.centre(PLAY_EVENTS))
        self.assertStrips("gRY.", timeout=0.4)
        seen = []  # (time, panel colour, framed strip)
        for colour, index in ((LIME, 0), (RED_COLOUR, 1), (YELLOW_COLOUR, 2)):
            self.s.wait_for_colour(self.s.centre(PANEL_PAINT), colour, timeout=5)
            at = time.monotonic()
            self.assertIn(self.s.frame_pixel(index), (BLACK, WHITE), f"strip {index} framed")
            seen.append(at)
        gaps = [seen[1] - seen[0], seen[2] - seen[1]]
        for gap in gaps:
            # One every 500 ms, measured from outside on a shared machine.
            self.assertGreater(gap, 0.4, f"replays came too fast: {gaps}")
            self.assertLess(gap, 1.5, f"replays came too slowly: {gaps}")
        # After the last one it stops by itself: nothing more changes, nothing was recorded.
        time.sleep(1.2)
        self.assertEqual(self.s.pixel(*self.s.centre(PANEL_PAINT)), YELLOW_COLOUR)
        self.assertEqual(self.s.strips(4)[3], ".")

    def test_window_manager_is_given_every_drawn_size(self):
        if self.s.wayland:
            self.skipTest("the toolkit gives a Wayland compositor no icon, only the desktop entry")
        found = self.s.x.create_resource_object("window", self.s.wid).get_full_property(
            self.s.x.intern_atom("_NET_WM_ICON"), Xatom.CARDINAL)
        self.assertIsNotNone(found, "the window has no _NET_WM_ICON")
        values, given = list(found.value), {}
        while values:
            width, height = values[0], values[1]
            given[(width, height)] = values[2:2 + width * height]
            del values[:2 + width * height]
        sizes = sorted(int(size) for size in os.listdir(ICONS) if size.isdigit())
        self.assertEqual(sorted(given), [(size, size) for size in sizes])
        for size in sizes:
            for at, (pixel, drawn) in enumerate(zip(given[(size, size)], drawn_picture(size))):
                alpha = pixel >> 24
                # The toolkit keeps colours multiplied by alpha: a partly transparent pixel
                # comes back within a step of its colour at that alpha.
                ours = [(pixel >> shift) & 255 for shift in (16, 8, 0)]
                self.assertEqual(alpha, drawn[0], f"{size} px picture, pixel {at}: alpha")
                for got, wanted in zip(ours, drawn[1:]):
                    self.assertLessEqual(abs(got * alpha - wanted * alpha), 255,
                                         f"{size} px picture, pixel {at}: {hex(pixel)}, "
                                         f"drawn {drawn}")

    def test_return_and_keypad_enter_press_the_focused_button(self):
        # A click on Green gives it the focus, and the window the keyboard (on Wayland too,
        # where only the compositor knows when the window has it).
        self.press("G")
        self.s.key("Return")
        # The first press is the current event, framed.
        self.assertStrips("gG..")
        self.s.key("Tab", "KP_Enter")
        self.s.wait_for_colour(self.s.centre(PANEL_PAINT), COLOUR["Y"])
        self.assertStrips("gGY.")

    def test_window_matches_its_launcher(self):
        if self.s.wayland:
            self.skipTest("on Wayland the desktop entry's name is the window's application id")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(os.path.join(DIST, "org.hueloop.Hueloop.desktop"), encoding="utf-8")
        said = subprocess.run(["xprop", "-id", str(self.s.wid), "WM_CLASS", "WM_NORMAL_HINTS"],
                              env=self.s.env(), capture_output=True, text=True, check=True,
                              timeout=10).stdout
        # WM_CLASS(STRING) = "instance", "class": docks and task bars match the class.
        found = re.search(r'^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$', said, re.M)
        self.assertIsNotNone(found, said)
        self.assertEqual(found.group(2), entry["Desktop Entry"]["StartupWMClass"])
        minimum = re.search(r"program specified minimum size: (\d+) by (\d+)", said)
        self.assertIsNotNone(minimum, said)
        if not WINDOW_MANAGER:
            return
        # Dragged smaller than that, the window stops at its minimum.
        least = (int(minimum.group(1)), int(minimum.group(2)))
        self.s.xdotool("windowsize", "--sync", self.s.wid, least[0] + 100, least[1] + 100)
        self.s.xdotool("windowsize", "--sync", self.s.wid, 1, 1)
        geometry = self.s.xdotool("getwindowgeometry", self.s.wid)
        size = tuple(map(int, re.search(r"Geometry: (\d+)x(\d+)", geometry).groups()))
        self.assertEqual(size, least)

    def test_error_box_is_dismissed_with_return(self):
        self.press("G")
        self.s.click(*self.s.strip_centre(0))
        self.s.key("Delete")
        self.assertStrips("....")
        # Nothing is left to delete: the error box reports it.
        self.s.key("Delete")
        # Captioned with the application's title: the program file's name.
        box = self.s.find_window("^%s$" % re.escape(os.path.basename(self.s.binary)))
        if self.s.wayland:
            # The box's title bar is drawn by the program itself: the title shows whole, so as
            # far to the right of the bar's middle as to the left.
            left, right = self.s.title_ink(box)
            self.assertLessEqual(abs(left - right), 2 * self.s.scale,
                                 f"the title reaches {left} px to the left of the middle of the "
                                 f"title bar and {right} px to the right: it is cut")
        self.s.focus(box)
        self.s.key("Return")
        wait_until(lambda: self.s.window_gone(box), "the error box to close")
        # The window goes on working.
        self.s.focus()
        self.press("Y")
        self.assertStrips("Y...")


class ShowsWhatHueloopSaid(unittest.TextTestResult):
    """A failed case prints the program's own output: the reason is often there."""

    def _said(self, test):
        session = getattr(test, "s", None)
        if session is not None and session.hueloop is not None and session.scratch:
            self.stream.writeln(f"\nhueloop said:\n{session.log(session.hueloop)}")

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._said(test)

    def addError(self, test, err):
        super().addError(test, err)
        self._said(test)


if __name__ == "__main__":
    # The program and the window manager are this script's own arguments, not unittest's.
    options = [a for a in sys.argv[1:] if a not in (BINARY, "--window-manager", *WAYLAND)]
    unittest.main(argv=[sys.argv[0]] + options, verbosity=2,
                  testRunner=unittest.TextTestRunner(resultclass=ShowsWhatHueloopSaid))
