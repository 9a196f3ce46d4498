#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Runs the real hueloop under a real X server with its address space capped a little above
what it uses once started, and grows its window past what the cap leaves for the window's image,
so that the toolkit has nothing to paint into. Checks what a person would see: one report of
running out of memory, none more for Clear Events and one for a colour's press that cannot
paint, and painting back once memory is: after Clear Events with the window made small again,
and, grown again (and reported again), once the cap is lifted; each time a press paints its
colour, read back from the X server, and all of the window is painted again.

Usage: window_growth.py PATH/TO/hueloop [MARGIN_KIB]
"""

import subprocess
import sys
import time

from harness import (CLEAR_EVENTS, GREEN, LIME, PANEL_PAINT, RED, RED_COLOUR,
                     YELLOW, YELLOW_COLOUR, Session, Timeout, ask_to_close,
                     close_reports_until_quiet, skip_if_sanitized, status_kib, wait_until)

HUELOOP = sys.argv[1] if len(sys.argv) > 1 else "build/hueloop"
MARGIN_KIB = int(sys.argv[2]) if len(sys.argv) > 2 else 128
# Its image takes 4,680,000 bytes, more than the cap leaves and more than the memory the program
# keeps back for its reports.
GROWN = (1300, 900)
REPORT_TITLE = "hueloop"
# How long no further report must come for the one shown to count as the only one.
QUIET = 1.5


def fail(message):
    raise SystemExit("window_growth: " + message)


def address_space_kib(pid):
    return status_kib(pid, "VmSize")


def cap(pid, limit):
    # The soft limit is the one enforced; the hard one stays open, so that the cap can be lifted
    # without the privilege to raise a hard limit.
    subprocess.run(["prlimit", f"--pid={pid}", f"--as={limit}:unlimited"], check=True, timeout=10)


def reports_shown(s):
    """The ids of the report boxes shown now (xdotool's search also finds the main window: it
    ignores case)."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{REPORT_TITLE}$"],
                            env=s.env(), capture_output=True, text=True, timeout=5)
    return [int(w) for w in result.stdout.split() if s.window_name(int(w)) == REPORT_TITLE]


def close_box(s, wid):
    ask_to_close(s.x, s.x.create_resource_object("window", wid))
    wait_until(lambda: wid not in reports_shown(s), "the report to close")


def close_reports(s, program):
    """Closes every report that comes until none has come for QUIET seconds; how many came."""
    def alive():
        if program.poll() is not None:
            fail(f"hueloop ended with status {program.returncode}; it said:\n"
                 f"{s.log(program)[-3000:]}")
    try:
        return close_reports_until_quiet(lambda: reports_shown(s), lambda wid: close_box(s, wid),
                                         QUIET, most=1000, alive=alive, deadline=30)
    except Timeout as e:
        fail(str(e))


def resize(s, size):
    s.xdotool("windowsize", s.wid, *size)
    wait_until(lambda: s.x.create_resource_object("window", s.wid).get_geometry().width
               == size[0], f"the window to be {size[0]} wide")


def grow_and_expect_one_report(s, program):
    resize(s, GROWN)
    wait_until(lambda: reports_shown(s), "the report that the window cannot be painted")
    reports = close_reports(s, program)
    if reports != 1:
        fail(f"{reports} reports for one window that could not be painted")


def press_and_see(s, button, colour, what):
    s.click(*s.centre(button))
    try:
        s.wait_for_colour(s.centre(PANEL_PAINT), colour)
    except AssertionError:
        fail(f"{what}: {button} pressed, and the panel shows {s.pixel(*s.centre(PANEL_PAINT))}; "
             f"reports open: {len(reports_shown(s))}")
    reports = close_reports(s, s.hueloop)
    if reports:
        fail(f"{what}: {button} pressed and painted, and {reports} reports came")


def main():
    skip_if_sanitized(HUELOOP, "window_growth")
    with Session(HUELOOP, screen="1600x1200x24") as s:
        program = s.start_hueloop()
        places = s.places()
        width, height = places.size
        face = s.pixel(*places.empty)
        for button, colour in ((GREEN, LIME), (YELLOW, YELLOW_COLOUR), (RED, RED_COLOUR)):
            press_and_see(s, button, colour, "before the cap")
        # Where the strips are, asked of the accessibility tree while memory is plenty.
        strips = [s.strip_centre(i) for i in range(2)]
        # Settle first: the toolkit's threads take their own memory areas once input flows.
        time.sleep(0.5)
        used = address_space_kib(program.pid)
        limit = (used + MARGIN_KIB) * 1024
        cap(program.pid, limit)
        print(f"address space {used} KiB once started; capped at {used + MARGIN_KIB} KiB")

        grow_and_expect_one_report(s, program)
        # Still capped and grown: Clear Events is docked at the bottom, and its press finds no
        # image either; that is reported already, and it is not reported again.
        x, y = s.centre(CLEAR_EVENTS)
        s.click(x, y + GROWN[1] - height)
        if close_reports(s, program):
            fail("Clear Events, pressed while the window could not be painted, was reported")
        # A colour's press must paint at once; it cannot, and is refused and reported as such.
        s.click(*s.centre(RED))
        reports = close_reports(s, program)
        if reports != 1:
            fail(f"{reports} reports for a press whose paint could not begin")
        resize(s, (width, height))
        press_and_see(s, GREEN, LIME, "after Clear Events and the window made small again")
        # The events were cleared while nothing could be painted, and the list shows it: one
        # strip, the new one, and the list's face below it.
        shown = [s.pixel(*at) for at in strips]
        if shown != [LIME, face]:
            fail(f"after Clear Events and one press, the first two strips show {shown}")

        # Painted again, the window can fail again, and is reported again.
        grow_and_expect_one_report(s, program)
        cap(program.pid, "unlimited")
        press_and_see(s, YELLOW, YELLOW_COLOUR, "after the cap was lifted")
        # All of the window was painted into the new image, not only the panel: the list's
        # far corner, which was never painted at this size, shows the list's face.
        corner = (GROWN[0] - 10, GROWN[1] - 100)
        if s.pixel(*corner) != face:
            fail(f"the grown window's far corner {corner} shows {s.pixel(*corner)}, not the "
                 f"list's face {face}")

        status = s.close_window()
        if status != 0:
            fail(f"closed with status {status}:\n{s.log(program)[-3000:]}")
        print("one report each time the window grew past memory; painting came back after "
              "Clear Events with the window made small, and after the cap was lifted; status 0")


if __name__ == "__main__":
    main()
