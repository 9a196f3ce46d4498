# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""The built hueloop on a Wayland compositor (a headless Weston, no XWayland, no X display at
all): it starts, paints, and a screenshot shows its layout. Weston's headless backend offers no
input, so nothing is pressed.

    /usr/bin/python3 test_wayland.py [HUELOOP]
"""

import glob
import os
import subprocess
import sys
import unittest

from harness import Session, Timeout, default_binary, read_png, wait_until

BINARY = default_binary()

# Points of the layout (window pixels at 96 DPI) and which bevel colour each one shows: panels
# 1-3 have an outer lowered bevel round an inner raised one, PanelPaint one raised bevel.
SHADOW, LIGHT, FACE = "shadow", "light", "face"
LAYOUT = [
    ((0, 0), SHADOW), ((1, 1), LIGHT), ((2, 2), FACE),          # Panel3, top left
    ((108, 60), LIGHT), ((107, 60), SHADOW),                    # Panel3, right
    ((109, 60), SHADOW), ((110, 60), LIGHT),                    # Panel1, left
    ((141, 44), LIGHT), ((217, 108), SHADOW), ((179, 76), FACE),  # PanelPaint
    ((248, 60), LIGHT), ((247, 60), SHADOW),                    # Panel1, right
    ((271, 8), FACE), ((271, 150), FACE),                       # the empty list
    ((140, 154), SHADOW), ((140, 155), LIGHT),                  # Panel2, top
    ((140, 206), LIGHT), ((140, 205), SHADOW), ((293, 180), LIGHT),  # Panel2, bottom and right
]


def find_layout(width, height, rows):
    """Where the window's top-left corner lies in the screenshot, or None."""
    for y in range(height - 207 + 1):
        row = rows[y]
        for x in range(width - 294 + 1):
            shadow = row[x]
            light = rows[y + 1][x + 1]
            face = rows[y + 2][x + 2]
            if len({shadow, light, face}) < 3:
                continue
            colours = {SHADOW: shadow, LIGHT: light, FACE: face}
            if all(rows[y + dy][x + dx] == colours[kind] for (dx, dy), kind in LAYOUT):
                return x, y
    return None


class Wayland(unittest.TestCase):
    def test_starts_and_paints_its_layout(self):
        with Session(BINARY, x_server=False) as s:
            runtime = s.runtime_dir
            socket = "hueloop-e2e"
            env = s.env()
            env.pop("QT_QPA_PLATFORM", None)
            # --debug lets weston-screenshooter in; no --xwayland, so no X at all.
            weston = s.spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                              "--socket=" + socket, "--width=640", "--height=480", "--idle-time=0",
                              "--debug"], env=env, log="weston")
            wait_until(lambda: os.path.exists(os.path.join(runtime, socket)) or weston.poll(),
                       "Weston's socket")
            self.assertIsNone(weston.poll(), s.log(weston))

            env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=socket,
                       QT_WAYLAND_DISABLE_WINDOWDECORATION="1")
            hueloop = s.spawn([s.binary], env=env, log="hueloop")

            shots = os.path.join(s.scratch, "shots")
            os.mkdir(shots)

            def layout_on_screen():
                if hueloop.poll() is not None:
                    raise AssertionError("hueloop ended:\n" + s.log(hueloop))
                for old in glob.glob(os.path.join(shots, "*.png")):
                    os.remove(old)
                subprocess.run(["weston-screenshooter"], env=env, cwd=shots, timeout=10,
                               capture_output=True)
                taken = glob.glob(os.path.join(shots, "*.png"))
                return taken and find_layout(*read_png(taken[0]))

            try:
                where = wait_until(layout_on_screen, "the window's layout in a screenshot",
                                   timeout=30, interval=0.5)
            except Timeout:
                self.fail("no screenshot showed the layout; hueloop said:\n" + s.log(hueloop))
            print(f"layout found at {where} of the Weston screen", file=sys.stderr)
            self.assertIsNone(hueloop.poll(), "hueloop still runs")
            self.assertNotIn("xcb", s.log(hueloop))


if __name__ == "__main__":
    options = [a for a in sys.argv[1:] if a != BINARY]
    unittest.main(argv=[sys.argv[0]] + options, verbosity=2)
