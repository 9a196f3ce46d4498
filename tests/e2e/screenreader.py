#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""A real screen reader follows the window, driven by the keyboard alone.

Starts its own X server, a private D-Bus session, the accessibility bus and Orca with settings
of its own, then drives hueloop with real key presses: Tab to Green and press it, then Yellow
and Red, Play Events, into the list, Delete, and Clear Events. Checks that Orca spoke each of
those changes, in order, from the SPEECH OUTPUT lines of its debug log.

With --lang=de_DE.UTF-8, Orca and hueloop run in German, and the same steps must be heard in
German: Orca's own words from its catalogue, the role names it says from the accessibility
toolkit's (at-spi2-common), hueloop's from its translation. The toolkit's catalogue is read
through the C library, which translates nothing in a locale it does not have: the test makes
the locale itself, into its scratch folder (localedef, from the definitions of the locales
package), and points LOCPATH there, so the machine's locales are neither needed nor changed.

Usage: screenreader.py PATH/TO/hueloop [--lang=de_DE.UTF-8]
"""

import array
import io
import os
import re
import subprocess
import sys
import time
import wave

from harness import Session, Timeout

# Each step: the keys pressed, then what Orca must say before the next step (regular
# expressions, matched in order against what it says after those keys).
STEPS = [
    ("two Tabs to Green, then Space", ["Tab", "Tab", "space"],
     [r"^Green push button", r"Green, recorded as event 1"]),
    ("Tab, Space: Yellow", ["Tab", "space"], [r"Yellow, recorded as event 2"]),
    ("Tab, Space: Red", ["Tab", "space"], [r"Red, recorded as event 3"]),
    ("Tab into the list", ["Tab"], [r"Green, event 1 of 3, current"]),
    ("Tab to Play Events, Space", ["Tab", "space"],
     [r"^Play Events push button", r"^Green\.?$", r"^Yellow\.?$", r"^Red\.?$",
      r"Playback finished"]),
    ("Shift+Tab back into the list", ["shift+Tab"], [r"Green, event 1 of 3\.?$"]),
    # The first Down selects the strip that has the focus mark, the second moves on.
    ("Down, Down: select the second strip", ["Down", "Down"],
     [r"Yellow, event 2 of 3, current"]),
    ("Delete", ["Delete"], [r"Yellow deleted, current is Red, event 2 of 2"]),
    ("Tab, Tab, Space: Clear Events", ["Tab", "Tab", "space"],
     [r"^Clear Events push button", r"All events cleared"]),
]

# The same steps in German, one row for each kind of sentence: Orca's words ("Druckknopf" for a
# push button, "Benachrichtigung" before hueloop's) and hueloop's own. The colours are said as their
# buttons' captions, which stay English.
STEPS_DE = [
    ("two Tabs to Green, then Space", ["Tab", "Tab", "space"],
     [r"^Green Druckknopf", r"^Benachrichtigung Green, als Ereignis 1 aufgezeichnet"]),
    ("Tab, Space: Yellow", ["Tab", "space"], [r"Yellow, als Ereignis 2 aufgezeichnet"]),
    ("Tab, Space: Red", ["Tab", "space"], [r"Red, als Ereignis 3 aufgezeichnet"]),
    ("Tab into the list", ["Tab"],
     [r"^Aufgezeichnete Ereignisse", r"Green, Ereignis 1 von 3, aktuell"]),
    ("Tab to Play Events, Space", ["Tab", "space"],
     [r"^Play Events Druckknopf", r"^Green\.?$", r"^Yellow\.?$", r"^Red\.?$",
      r"Wiedergabe beendet"]),
    ("Shift+Tab back into the list", ["shift+Tab"], [r"Green, Ereignis 1 von 3\.?$"]),
    ("Down, Down: select the second strip", ["Down", "Down"],
     [r"Yellow, Ereignis 2 von 3, aktuell"]),
    ("Delete", ["Delete"], [r"Yellow gelöscht, aktuell ist Red, Ereignis 2 von 2"]),
    ("Tab, Tab, Space: Clear Events", ["Tab", "Tab", "space"],
     [r"^Clear Events Druckknopf", r"Alle Ereignisse gelöscht"]),
]

# For each language: its steps, what LANGUAGE asks of gettext, the panel's accessible name, and
# espeak-ng's voice for it.
LANGUAGES = {
    "C.UTF-8": (STEPS, None, "Colour", "en"),
    "de_DE.UTF-8": (STEPS_DE, "de", "Farbe", "de"),
}

STEP_TIMEOUT = 8.0

# Playback takes a step every half second; what Orca says for one must be said within it.
PLAYBACK_STEP = "Tab to Play Events, Space"
STEP_SECONDS = 0.5

# Orca asks "pgrep -u UID -x orca" for the Orcas it must not run beside: only those on this
# session's bus are counted.
PGREP_THIS_SESSION = """#!/bin/sh
if [ "$*" = "-u $(id -u) -x orca" ]; then
    for pid in $(/usr/bin/pgrep "$@"); do
        tr '\\0' '\\n' <"/proc/$pid/environ" 2>/dev/null \\
            | grep -qxF "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS" && echo "$pid"
    done
    exit 0
fi
exec /usr/bin/pgrep "$@"
"""


class Failure(Exception):
    pass


class ScreenReader:
    """Orca with settings of its own, on the session's X server, private session bus and
    accessibility bus, and the program it listens to."""

    def __init__(self, session, lang):
        self.session = session
        self.lang = lang
        self.log_path = os.path.join(session.scratch, "orca-debug.log")
        self.log_offset = 0
        self.env = None

    def setup(self):
        scratch = self.session.scratch
        home = os.path.join(scratch, "home")
        prefs = os.path.join(scratch, "orca-prefs")
        for d in (home, prefs):
            os.makedirs(d)
        # Lets the log be read while Orca runs: its debug file is block-buffered otherwise.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\n"
                    "if debug.debugFile:\n"
                    "    debug.debugFile.reconfigure(line_buffering=True)\n")

        # Orca refuses to start beside any other Orca of the same user ("Another screen reader
        # process is already running for this session"), which it finds with pgrep. This
        # session is the private bus's alone: a pgrep ahead on Orca's PATH answers that question
        # for this bus only, and passes any other on.
        tools = os.path.join(scratch, "bin")
        os.makedirs(tools)
        with open(os.path.join(tools, "pgrep"), "w") as f:
            f.write(PGREP_THIS_SESSION)
        os.chmod(os.path.join(tools, "pgrep"), 0o755)

        env = self.session.env({
            "PATH": tools + ":/usr/bin:/bin:/usr/sbin:/sbin",
            "HOME": home,
            "SPEECHD_CMD": "/bin/false",
            "LANG": self.lang,
            "NO_AT_BRIDGE": "0",
        })
        language = LANGUAGES[self.lang][1]
        if language:
            env["LANGUAGE"] = language
            env["LOCPATH"] = self.make_locale()
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.env = env

        orca = self.session.spawn(["orca", "-u", prefs, "--debug-file", self.log_path],
                                  env=env, log="orca")
        try:
            self.wait_log(lambda text: "Screen reader on" in text
                          or "EVENT MANAGER: Activated" in text, "Orca to start", 60)
        except Failure as failure:
            raise Failure(f"{failure}; Orca said: {self.session.log(orca)[-1000:]}") from None

        # Qt's accessibility bridge talks a lot; what it said is shown only on a failure.
        self.session.spawn([self.session.binary], log="hueloop",
                           env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        wid = self.xdotool("search", "--sync", "--name", "^Hueloop$").split()[0]
        self.xdotool("windowfocus", "--sync", wid)
        # The pointer rests on the window's empty bottom-right corner: no tooltip, no hover.
        self.xdotool("mousemove", "--window", wid, "290", "203")
        return wid

    def make_locale(self):
        """The session's locale, made in its scratch folder; the folder for LOCPATH."""
        folder = os.path.join(self.session.scratch, "locale")
        name, charmap = self.lang.split(".")
        os.makedirs(folder)
        made = subprocess.run(["localedef", "-i", name, "-f", charmap,
                               os.path.join(folder, self.lang)],
                              capture_output=True, text=True, timeout=60)
        # localedef warns of what it made anyway; only a locale not made fails.
        if not os.path.isfile(os.path.join(folder, self.lang, "LC_MESSAGES", "SYS_LC_MESSAGES")):
            raise Failure(f"cannot make the locale {self.lang} (the locales package has its "
                          f"definition): {made.stderr.strip()}")
        return folder

    def xdotool(self, *args):
        try:
            return subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=10,
                                  capture_output=True, text=True).stdout
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(args)} did not return within 10 s")

    def log_text(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_log(self, done, what, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if done(self.log_text()):
                return
            time.sleep(0.1)
        raise Failure(f"waited {timeout} s for {what}")

    def spoken(self):
        """What Orca said since the last call, one utterance a line."""
        text = self.log_text()
        new = text[self.log_offset:]
        # A line reads: SPEECH OUTPUT: 'Green push button.'{'established': ...} (the voice).
        return re.findall(r"SPEECH OUTPUT: '(.*?)' ?\{", new), len(text)

    def app_output(self):
        try:
            with open(os.path.join(self.session.scratch, "hueloop.log"), errors="replace") as f:
                return f.read()[-3000:]
        except FileNotFoundError:
            return ""


def expect_in_order(session, step, patterns):
    """Waits until every pattern has matched an utterance, each after the one before."""
    deadline = time.monotonic() + STEP_TIMEOUT
    while True:
        lines, end = session.spoken()
        position, missing = 0, None
        for pattern in patterns:
            for i in range(position, len(lines)):
                if re.search(pattern, lines[i]):
                    position = i + 1
                    break
            else:
                missing = pattern
                break
        if missing is None:
            session.log_offset = end
            return lines
        if time.monotonic() > deadline:
            raise Failure(f"{step}: Orca did not say /{missing}/; it said {lines}")
        time.sleep(0.1)


def voiced_seconds(text, voice="en"):
    """How long espeak-ng, Orca's default synthesizer, at its default rate, takes to say text:
    from the first sound to the last, the silence around it left out."""
    sound = subprocess.run(["espeak-ng", "-v", voice, "--stdout", text], check=True,
                           capture_output=True, timeout=30).stdout
    with wave.open(io.BytesIO(sound)) as w:
        rate = w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    loud = [i for i, sample in enumerate(samples) if abs(sample) > 300]
    return (loud[-1] - loud[0]) / rate if loud else 0.0


def check_pace(lines, voice):
    """Every line Orca said while playback ran, from the button's name to the end's (the last
    line), is said within one step."""
    start = next(i for i, line in enumerate(lines) if line.startswith("Play Events"))
    # Orca's echo of the key that started playback ends in a space.
    steps = [line for line in lines[start + 1:-1] if not line.endswith(" ")]
    for line in steps:
        seconds = voiced_seconds(line, voice)
        print(f"    voiced in {seconds:.2f} s: '{line}'")
        if seconds >= STEP_SECONDS:
            raise Failure(f"Orca takes {seconds:.2f} s to say '{line}', longer than a step")


def check_panel_described(log, name):
    """The panel's colour reached the screen reader as its description, each time it changed."""
    said = re.findall(r"OBJECT EVENT: object:property-change:accessible-description "
                      rf"\(0, 0, \[panel \| {name}\]\)\s+app\.name='hueloop' name='{name}' "
                      r"role='panel'\s+description='([^']*)'", log)
    # Orca reads the description when it handles the event, so only events far enough apart
    # are sure to show each colour: the three presses, then the playback.
    if said[:6] != ["Green", "Yellow", "Red"] * 2:
        raise Failure(f"the panel's described colours were {said}")
    print(f"the panel, described: {said}")


def main():
    args = sys.argv[1:]
    lang = "C.UTF-8"
    if len(args) == 2 and args[1].startswith("--lang="):
        lang = args.pop()[len("--lang="):]
    if len(args) != 1 or lang not in LANGUAGES:
        print(__doc__, file=sys.stderr)
        return 2
    steps, _, panel, voice = LANGUAGES[lang]
    started = time.monotonic()
    try:
        with Session(os.path.abspath(args[0]), screen="800x600x24") as servers:
            session = ScreenReader(servers, lang)
            try:
                wid = session.setup()
                session.log_offset = len(session.log_text())
                for step, keys, patterns in steps:
                    session.xdotool("windowfocus", "--sync", wid)
                    for key in keys:
                        session.xdotool("key", "--window", wid, "--delay", "60", key)
                        time.sleep(0.15)
                    lines = expect_in_order(session, step, patterns)
                    print(f"{step}:")
                    for line in lines:
                        print(f"    SPEECH OUTPUT: '{line}'")
                    if step == PLAYBACK_STEP:
                        check_pace(lines, voice)
                check_panel_described(session.log_text(), panel)
            except (Failure, Timeout, RuntimeError) as failure:
                print(f"FAIL: {failure}", file=sys.stderr)
                print(f"hueloop's output:\n{session.app_output()}", file=sys.stderr)
                return 1
    except (Timeout, RuntimeError) as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
