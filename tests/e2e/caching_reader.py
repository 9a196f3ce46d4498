#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""A screen reader keeps the words it was given: the strips it read far from the view must say
the true words after the list changes under them.

A reader that runs the AT-SPI main loop, as Orca does, makes the AT-SPI library keep the name of
every object it reads (unless it learned that the object is transient), and renew a kept name
only when the program tells it the name changed. This test starts such a reader as a child
process on the session's buses, records a list longer than the view with real clicks, has the
reader read strips far below the view, acts by real input, and asks the reader what those
strips say now: through the objects it held, and by asking the list for the same indices again.
The true words are worked out from what was pressed; the reader also reads the held strips
past what the library kept, to tell a program that answers wrong from one that told too little.

    /usr/bin/python3 caching_reader.py [HUELOOP]

caching_reader.py --reader PID is the reader itself (see reader()).
"""

import contextlib
import json
import os
import sys
import unittest

from harness import (DEFAULT_TIMEOUT, EVENT_LIST, GREEN, LIME, PANEL_PAINT, RED, RED_COLOUR,
                     YELLOW, YELLOW_COLOUR, EndedAtStart, Session, Timeout, default_binary,
                     read_line, wait_until)

BUTTON = {"G": GREEN, "Y": YELLOW, "R": RED}
COLOUR = {"G": LIME, "Y": YELLOW_COLOUR, "R": RED_COLOUR}
NAME_CHANGED = "object:property-change:accessible-name"
# How long the program may take to tell the reader of every renamed strip it holds.
TOLD_WITHIN = 10.0


def reader(pid):
    """Reads the list of the program pid as a caching screen reader does, with the AT-SPI main
    loop running and listening for name changes, and answers one JSON line per line on stdin:

        read I J ...  holds strips I, J, ... and says what each is called, whether the library
                      keeps that name, and whether the strip is in the list's view;
        again I J ... once every held strip was told of a new name (or TOLD_WITHIN passed):
                      what the held strips say, what strips I, J, ... (asked of the list anew)
                      say, both from what the library kept, and what the program says of the
                      held strips when asked past that.
    """
    import pyatspi
    from gi.repository import Atspi, GLib

    # The objects (by path) the program told a new name.
    told = set()

    def name_changed(event):
        told.add(event.source.path)

    # The program's bridge sends only the events someone listens for, and these are what keep
    # the names once read up to date. The registry tells the program of a listener before it
    # answers the registration, so the program knows of it before any request that follows.
    pyatspi.Registry.registerEventListener(name_changed, NAME_CHANGED)

    def find_list():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return pyatspi.findDescendant(
                    app, lambda a: a.getRole() == pyatspi.ROLE_LIST and a.name == EVENT_LIST)
        return None

    events = wait_until(find_list, "the list in the accessibility tree")
    held = []

    def shows(strip):
        # Never its states: the toolkit marks a list item transient there, and the library keeps
        # nothing of an object it knows to be transient. A reader that has not asked them (one
        # reading names only, or the lines of a review) keeps the name.
        box, area = (a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for a in (strip, events))
        name = strip.name
        kept = strip.cached_properties & (Atspi.Cache.NAME | Atspi.Cache.STATES)
        return {"name": name, "kept": kept == Atspi.Cache.NAME,
                "in view": box.y < area.y + area.height and box.y + box.height > area.y}

    def pending():
        # Lets the main loop take in what came, as it does between two requests.
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        return all(strip.path in told for strip in held)

    def answer(command, *indices):
        indices = [int(i) for i in indices]
        if command == "read":
            told.clear()
            held[:] = [events[i] for i in indices]
            return [shows(strip) for strip in held]
        if command == "again":
            try:
                wait_until(pending, "name changes", TOLD_WITHIN)
            except Timeout:
                pass
            kept = [strip.name for strip in held]
            fetched = [events[i].name for i in indices]
            fresh = []
            for strip in held:
                strip.clear_cache()
                fresh.append(strip.name)
            return {"told": sum(strip.path in told for strip in held), "held": kept,
                    "fetched": fetched, "fresh": fresh}
        raise ValueError(f"no command {command!r}")

    def take(source, condition):
        # One request at a time: the test waits for each answer before it asks again.
        line = sys.stdin.readline()
        if not line:
            pyatspi.Registry.stop()
            return False
        try:
            reply = answer(*line.split())
        except Exception as failure:  # told to the test, which fails on it
            reply = {"error": f"{type(failure).__name__}: {failure}"}
        print(json.dumps(reply), flush=True)
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, take)
    print(json.dumps({"ready": True}), flush=True)
    # No idle callback to hand the interpreter to other threads (there are none): it would keep
    # the main loop always busy.
    pyatspi.Registry.start(gil=False)


def words(colours, index):
    """What a screen reader must hear for strip index (not the current one) of a list recorded
    by pressing colours."""
    return f"{BUTTON[colours[index]]}, event {index + 1} of {len(colours)}"


def press(session, colours):
    for c in colours:
        session.click(*session.centre(BUTTON[c]))
        # The panel shows the colour before the next press, as a person would see it.
        session.wait_for_colour(session.centre(PANEL_PAINT), COLOUR[c])


def press_green(session, colours):
    press(session, "G")
    return colours + "G"


def delete_first(session, colours):
    # A click on the first strip replays it and makes it current; the list has the focus.
    session.click(*session.strip_centre(0))
    session.wait_for_colour(session.centre(PANEL_PAINT), COLOUR[colours[0]])
    session.key("Delete")
    # The strips below move up; the new first one is current, so framed.
    shown = colours[1].lower() + colours[2:4]
    wait_until(lambda: session.strips(3) == shown, f"the strips {shown} after Delete")
    return colours[1:]


BINARY = default_binary()
# Recorded before each action: four times as many strips as the view shows, every two
# neighbours of different colours, and the last one not green.
RECORDED = "GYR" * 12
# What the reader holds: a run of strips far below the view.
FAR = range(22, 30)
# Each action: its name, what it does by real input (returning the colours recorded
# afterwards), and where a strip that was at index i is afterwards.
ACTIONS = [
    ("a press", press_green, lambda i: i),
    ("Delete of the first strip", delete_first, lambda i: i - 1),
]


class Reader:
    """The reader process (reader()) of a session, and what it answers."""

    def __init__(self, session):
        self.session = session
        self.proc = session.spawn([sys.executable, "-B", os.path.abspath(__file__), "--reader",
                                   str(session.hueloop.pid)], log="reader", talk=True)
        self.answer("the reader to start", 3 * DEFAULT_TIMEOUT)

    def ask(self, *request, timeout=DEFAULT_TIMEOUT):
        self.proc.stdin.write((" ".join(map(str, request)) + "\n").encode())
        return self.answer(f"the reader's answer to {request[0]}", timeout)

    def answer(self, what, timeout):
        try:
            reply = json.loads(read_line(self.proc.stdout.fileno(), what, timeout))
        except EndedAtStart:
            raise AssertionError(f"the reader ended: {self.session.log(self.proc)}") from None
        if isinstance(reply, dict) and "error" in reply:
            raise AssertionError(f"the reader failed: {reply['error']}")
        return reply

    def close(self):
        self.proc.stdin.close()
        self.proc.stdout.close()


class CachingReader(unittest.TestCase):

    def test_held_strips_hear_the_true_words(self):
        for action, act, moved in ACTIONS:
            with self.subTest(action), Session(BINARY) as session:
                try:
                    self.check(session, act, moved)
                except BaseException:
                    if session.hueloop is not None and session.log(session.hueloop):
                        print(f"\nhueloop said:\n{session.log(session.hueloop)}",
                              file=sys.stderr)
                    raise

    def check(self, session, act, moved):
        session.start_hueloop()
        press(session, RECORDED)
        with contextlib.closing(Reader(session)) as reader:
            self.read_then_act(reader, session, act, moved)

    def read_then_act(self, reader, session, act, moved):
        before = reader.ask("read", *FAR)
        for index, strip in zip(FAR, before):
            self.assertEqual(strip["name"], words(RECORDED, index), f"strip {index}, first read")
            self.assertFalse(strip["in view"], f"strip {index} is in view: not far enough")
            self.assertTrue(strip["kept"], f"the library does not keep the name of strip {index}"
                            ", so this reader cannot hear stale words")

        after = act(session, RECORDED)

        heard = reader.ask("again", *FAR, timeout=TOLD_WITHIN + DEFAULT_TIMEOUT)
        true_held = [words(after, moved(i)) for i in FAR]
        # Else the program itself answers wrong, whatever it told.
        self.assertEqual(heard["fresh"], true_held, "the held strips, asked past the keep")
        wrong = []
        for how, indices, said in (("held", [moved(i) for i in FAR], heard["held"]),
                                   ("asked again for", FAR, heard["fetched"])):
            wrong += [f"  {how} strip {i}: it hears {s!r}, the true words are "
                      f"{words(after, i)!r}" for i, s in zip(indices, said) if s != words(after, i)]
        if wrong:
            self.fail(f"the program told the reader new names for {heard['told']} of the "
                      f"{len(FAR)} strips it held within {TOLD_WITHIN:g} s, and the reader hears "
                      "stale words (the program itself, asked past the keep, answers the true "
                      "ones):\n" + "\n".join(wrong))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--reader"]:
        reader(int(sys.argv[2]))
        sys.exit(0)
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a != BINARY], verbosity=2)
