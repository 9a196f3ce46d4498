#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Runs the real hueloop under a real X server with one of its memory caps (the address space,
or the data size) set a little above what it uses once started, presses colours with real input
until memory is refused, and checks what a person would see: the report, a window that still
answers, strips that still replay their own colours, Clear Events making room again (all of it
OOM_ROUNDS times, three by default), and a clean close.

Usage: out_of_memory.py --as|--data PATH/TO/hueloop [MARGIN_KIB]
Exits with 77 (skipped) for a build whose allocator is a sanitizer's: it ends the program on
running out by design, and its shadow memory is address space by the terabyte.
"""

import os
import subprocess
import sys
import time

from Xlib import X

from harness import (ACCESSIBLE, CLEAR_EVENTS, GREEN, PANEL_PAINT, RED, YELLOW, Session, Timeout,
                     ask_to_close, close_reports_until_quiet, skip_if_sanitized, status_kib,
                     wait_until)

if len(sys.argv) < 3 or sys.argv[1] not in ("--as", "--data"):
    raise SystemExit(__doc__)
# The cap, and the line of /proc/PID/status that shows what it counts.
CAP, COUNTED = {"--as": ("--as", "VmSize"), "--data": ("--data", "VmData")}[sys.argv[1]]
HUELOOP = sys.argv[2]
MARGIN_KIB = int(sys.argv[3]) if len(sys.argv) > 3 else 128
# Bounds in presses and reports, not in time, so that a busy machine only makes the run longer:
# a round runs out of memory within some tens of thousands of presses (the address-space cap
# does not count the toolkit's threads' reserved heaps, so it takes the most), and presses
# already on their way when a report opens bring a few more.
MAX_PRESSES = 200_000
MAX_REPORTS = 50
ROUNDS = int(os.environ.get("OOM_ROUNDS", "3"))
# What must still be free under the cap while the first report is shown: half of the 4 MiB the
# program keeps back, which then is all fresh mappings. Later reports come with part of it taken
# back from the heap's own free room, which no figure of the cap shows, so only the first is
# measured.
IN_HAND_KIB = 2048

COLOURS = {"G": (0, 255, 0), "Y": (255, 255, 0), "R": (255, 0, 0)}
# Places in the window's client area, from its accessibility tree (see main).
PLACES = None


def fail(message):
    raise SystemExit("out_of_memory: " + message)


def wait_for(what, check, seconds=10):
    try:
        return wait_until(check, what, seconds, interval=0.02)
    except Timeout as e:
        fail(str(e))


def wait_for_value(check, seconds):
    try:
        return wait_until(check, "a value", seconds, interval=0.02)
    except Timeout:
        return False


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=60, env=ENV)


def top_windows(dpy):
    found = []
    for w in dpy.screen().root.query_tree().children:
        try:
            name = w.get_wm_name()
            mapped = w.get_attributes().map_state == X.IsViewable
        except Exception:
            continue
        if mapped and name:
            found.append((w, name))
    return found


def find_window(dpy, name):
    for w, n in top_windows(dpy):
        if n == name:
            return w
    return None


def pixel(window, at):
    image = window.get_image(at[0], at[1], 1, 1, X.ZPixmap, 0xFFFFFFFF)
    b, g, r = image.data[0], image.data[1], image.data[2]
    return (r, g, b)


def counted_kib(pid):
    return status_kib(pid, COUNTED)



def place(name):
    return PLACES.centre(name)


def strip(i, dx=0):
    x, y = PLACES.strip_centre(i)
    return x + dx, y


def click(window, at):
    xdotool("mousemove", "--window", window.id, *at, "click", "1")


def main():
    global ENV, PLACES
    skip_if_sanitized(HUELOOP, "out_of_memory")
    with Session(HUELOOP, screen="800x600x24") as session:
        # The places are asked of the accessibility tree before the cap, and Qt's accessibility
        # bridge stays on for the whole run, as under a screen reader. With it, the program uses
        # about 140 KiB more once started, and runs showed the same refusal after the same
        # presses, the same report and the same recovery as without it.
        ENV = session.env(XDG_RUNTIME_DIR=session.scratch, **ACCESSIBLE)
        dpy = session.x
        program = session.spawn([HUELOOP], env=ENV, log="hueloop")
        main_window = wait_for("the window", lambda: find_window(dpy, "Hueloop"))
        PLACES = session.places(program.pid)
        PARK = PLACES.parking
        BUTTONS = {"G": place(GREEN), "Y": place(YELLOW), "R": place(RED)}
        wait_for("the first paint", lambda: pixel(main_window, PARK) != (0, 0, 0))
        xdotool("mousemove", "--window", main_window.id, *PARK)

        # Nine strips in view, of every colour.
        shown = "GYRGYRGYR"
        for colour in shown:
            click(main_window, BUTTONS[colour])
        time.sleep(0.2)
        # Now with the strips.
        PLACES = session.places(program.pid)
        for i, colour in enumerate(shown):
            got = pixel(main_window, strip(i))
            if got != COLOURS[colour]:
                fail(f"strip {i} shows {got} before the fault")

        # Settle first: the toolkit's threads take their own memory areas once input flows,
        # and that is part of what the program uses once started.
        xdotool("mousemove", "--window", main_window.id, *BUTTONS["G"])
        xdotool("click", "--repeat", 300, "--delay", 1, "1")
        time.sleep(0.5)
        used = counted_kib(program.pid)
        limit = (used + MARGIN_KIB) * 1024
        subprocess.run(["prlimit", f"--pid={program.pid}", f"{CAP}={limit}:{limit}"],
                       check=True, timeout=10)
        print(f"{COUNTED} {used} KiB once started; capped ({CAP}) at {used + MARGIN_KIB} KiB")
        if os.environ.get("OOM_GDB"):
            # To find out where a crash comes from: a backtrace of every thread into a file.
            subprocess.Popen(["gdb", "-p", str(program.pid), "-batch", "-ex",
                              "continue", "-ex", "thread apply all bt 25"],
                             stdout=open(os.environ["OOM_GDB"], "w"),
                             stderr=subprocess.STDOUT)
            time.sleep(3)

        def run_out(first):
            # Green, by real clicks, until the report shows.
            xdotool("mousemove", "--window", main_window.id, *BUTTONS["G"])
            presses = 0
            box = None
            while box is None:
                if presses >= MAX_PRESSES:
                    shown = [name for _, name in top_windows(dpy)]
                    fail(f"no report after {presses} presses; {COUNTED} "
                         f"{counted_kib(program.pid)} KiB; windows shown: {shown}")
                xdotool("click", "--repeat", 200, "--delay", 1, "1")
                presses += 200
                if program.poll() is not None:
                    fail(f"hueloop ended with status {program.returncode} after about "
                         f"{presses} presses; it said:\n{session.log(program)[-3000:]}")
                time.sleep(0.05)
                if os.environ.get("OOM_DEBUG"):
                    print(presses, counted_kib(program.pid), flush=True)
                box = find_window(dpy, "hueloop")
            print(f"memory refused after about {presses} presses")
            # The report comes while memory is still in hand for it and for what the user does
            # next; a program that reports only once nothing is left (if it lives to report at
            # all) shows the box only by luck. Input is held while the box is up, so this is
            # what the report left.
            with_box = counted_kib(program.pid)
            in_hand = used + MARGIN_KIB - with_box
            if first and in_hand < IN_HAND_KIB:
                fail(f"the report came with {in_hand} KiB left under the cap; "
                     f"at least {IN_HAND_KIB} KiB should be kept for it")
            if first and os.environ.get("OOM_DEBUG"):
                # What showing the box took, beyond the cap less the reserve it was given.
                beyond = 4096 - in_hand
                print(f"with the box shown: {with_box} KiB, {beyond} KiB more than the cap less "
                      "the reserve")
            # Presses already on their way when the box opened are refused and reported too,
            # until memory is found again: close reports until no more come.
            def close(box):
                ask_to_close(dpy, box)
                wait_for("the report to close", lambda: find_window(dpy, "hueloop") is None)
            try:
                reports = close_reports_until_quiet(
                    lambda: [box for box in [find_window(dpy, "hueloop")] if box is not None],
                    close, 1.0, most=MAX_REPORTS)
            except Timeout as e:
                fail(str(e))
            print(f"{reports} reports")
            xdotool("mousemove", "--window", main_window.id, *PARK)
            time.sleep(0.3)

        def make_room():
            # Still capped: Clear Events makes room, and presses record again.
            click(main_window, place(CLEAR_EVENTS))
            for colour in "YRY":
                click(main_window, BUTTONS[colour])
            xdotool("mousemove", "--window", main_window.id, *PARK)
            # Handled, each press shows its strip or brings a report: then look.
            wait_for("the strips, or a report, after Clear Events",
                     lambda: find_window(dpy, "hueloop") or all(
                         pixel(main_window, strip(i)) == COLOURS[colour]
                         for i, colour in enumerate("YRY")), 5)
            if os.environ.get("OOM_DEBUG"):
                after = counted_kib(program.pid)
                print(f"after Clear Events and three presses: {after} KiB")
            if find_window(dpy, "hueloop"):
                fail("presses after Clear Events were refused")

        run_out(first=True)
        # Every strip shown before is still there and replays its own colour.
        for i, colour in enumerate(shown):
            click(main_window, strip(i))
            if not wait_for_value(
                    lambda: pixel(main_window, place(PANEL_PAINT)) == COLOURS[colour], 5):
                fail(f"strip {i} did not replay {colour}: the panel shows "
                     f"{pixel(main_window, place(PANEL_PAINT))}, reports open: "
                     f"{find_window(dpy, 'hueloop') is not None}, running: "
                     f"{program.poll() is None}")
            got = pixel(main_window, strip(i, dx=-10))
            if got != COLOURS[colour]:
                fail(f"strip {i} shows {got} after the fault")
        # The newest strip has its event: End selects and replays it without a report.
        click(main_window, strip(0))
        xdotool("key", "--window", main_window.id, "End")
        wait_for("the last strip to replay green",
                 lambda: pixel(main_window, place(PANEL_PAINT)) == COLOURS["G"], 5)
        # Home and Down replay strip 1's yellow only once End was handled to its end and no
        # report holds the input: then look.
        xdotool("key", "--window", main_window.id, "Home", "Down")
        wait_for("strip 1 to replay yellow, or a report",
                 lambda: find_window(dpy, "hueloop")
                 or pixel(main_window, place(PANEL_PAINT)) == COLOURS[shown[1]], 5)
        if find_window(dpy, "hueloop"):
            fail("the last strip has no event behind it")

        make_room()
        # And again: what makes room once must make it every time.
        for _ in range(ROUNDS - 1):
            run_out(first=False)
            make_room()

        ask_to_close(dpy, main_window)
        try:
            status = program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("the window did not close")
        if status != 0:
            fail(f"closed with status {status}:\n{session.log(program)[-3000:]}")
        print(f"report shown, window answered, strips intact, Clear made room ({ROUNDS} rounds), "
              "status 0")


if __name__ == "__main__":
    main()
