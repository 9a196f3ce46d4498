#!/usr/bin/python3
"""A real screen reader follows the window, driven by the keyboard alone.

Starts its own X server, a private D-Bus session, the accessibility bus and Orca with settings
of its own, then drives hueloop with real key presses: Tab to Green and press it, then Yellow
and Red, Play Events, into the list, Delete, and Clear Events. Checks that Orca spoke each of
those changes, in order, from the SPEECH OUTPUT lines of its debug log.

Usage: screenreader.py PATH/TO/hueloop
"""

import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

# Each step: the keys pressed, then what Orca must say before the next step (regular
# expressions, matched in order against what it says after those keys).
STEPS = [
    ("two Tabs to Green, then Space", ["Tab", "Tab", "space"],
     [r"^Green push button", r"Green, recorded as event 1"]),
    ("Tab, Space: Yellow", ["Tab", "space"], [r"Yellow, recorded as event 2"]),
    ("Tab, Space: Red", ["Tab", "space"], [r"Red, recorded as event 3"]),
    ("Tab into the list", ["Tab"], [r"Green, event 1 of 3, current"]),
    ("Tab to Play Events, Space", ["Tab", "space"],
     [r"^Play Events push button", r"Green, event 1 of 3\.?$", r"Yellow, event 2 of 3\.?$",
      r"Red, event 3 of 3\.?$", r"Playback finished"]),
    ("Shift+Tab back into the list", ["shift+Tab"], [r"Green, event 1 of 3\.?$"]),
    # The first Down selects the strip that has the focus mark, the second moves on.
    ("Down, Down: select the second strip", ["Down", "Down"],
     [r"Yellow, event 2 of 3, current"]),
    ("Delete", ["Delete"], [r"Yellow deleted, current is Red, event 2 of 2"]),
    ("Tab, Tab, Space: Clear Events", ["Tab", "Tab", "space"],
     [r"^Clear Events push button", r"All events cleared"]),
]

STEP_TIMEOUT = 8.0


class Failure(Exception):
    pass


class Session:
    def __init__(self, binary):
        self.binary = os.path.abspath(binary)
        self.scratch = tempfile.mkdtemp(prefix="hueloop-screenreader-")
        self.processes = []
        self.log_path = os.path.join(self.scratch, "orca.log")
        self.log_offset = 0
        self.env = None
        self.app_log = None

    def start(self, args, env=None, **kw):
        process = subprocess.Popen(args, env=env or self.env, **kw)
        self.processes.append(process)
        return process

    def read_line(self, fd, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        data = b""
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise Failure(f"no {what} within {timeout:.0f} s")
            chunk = os.read(fd, 256)
            if not chunk:
                raise Failure(f"{what}: closed before a line came")
            data += chunk
        return data.decode().strip()

    def setup(self):
        home = os.path.join(self.scratch, "home")
        prefs = os.path.join(self.scratch, "orca-prefs")
        for d in (home, prefs):
            os.makedirs(d)
        # Lets the log be read while Orca runs: its debug file is block-buffered otherwise.
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\n"
                    "if debug.debugFile:\n"
                    "    debug.debugFile.reconfigure(line_buffering=True)\n")

        display = self.start_x_server()

        env = {
            "PATH": "/usr/bin:/bin:/usr/sbin:/sbin",
            "DISPLAY": display,
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": self.scratch,
            "GSETTINGS_BACKEND": "memory",
            "SPEECHD_CMD": "/bin/false",
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "0",
        }
        read_fd, write_fd = os.pipe()
        self.start(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    f"--print-address={write_fd}"], env=env, pass_fds=(write_fd,),
                   stderr=subprocess.DEVNULL)
        os.close(write_fd)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.read_line(read_fd, "address from dbus-daemon")
        os.close(read_fd)
        self.env = env

        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                   stderr=subprocess.DEVNULL)
        self.start(["orca", "-u", prefs, "--debug-file", self.log_path],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait_log(lambda text: "Screen reader on" in text
                      or "EVENT MANAGER: Activated" in text, "Orca to start", 30)

        app_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # Qt's accessibility bridge talks a lot; what it said is shown only on a failure.
        self.app_log = open(os.path.join(self.scratch, "hueloop.log"), "w")
        self.start([self.binary], env=app_env, stdout=self.app_log, stderr=subprocess.STDOUT)
        wid = self.xdotool("search", "--sync", "--name", "^Hueloop$").split()[0]
        self.xdotool("windowfocus", "--sync", wid)
        # The pointer rests on the window's empty bottom-right corner: no tooltip, no hover.
        self.xdotool("mousemove", "--window", wid, "290", "203")
        return wid

    def start_x_server(self):
        """An X server of its own; tried again when another one took the same number."""
        from Xlib import display as xdisplay, error as xerror
        for _ in range(3):
            read_fd, write_fd = os.pipe()
            xvfb = self.start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                               "800x600x24", "-nolisten", "tcp"], env=os.environ.copy(),
                              pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
            os.close(write_fd)
            display = ":" + self.read_line(read_fd, "display number from Xvfb")
            os.close(read_fd)
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and xvfb.poll() is None:
                try:
                    xdisplay.Display(display).close()
                    return display
                except (xerror.DisplayError, ConnectionError, OSError):
                    time.sleep(0.1)
        raise Failure("no X server took a client")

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
            with open(os.path.join(self.scratch, "hueloop.log"), errors="replace") as f:
                return f.read()[-3000:]
        except FileNotFoundError:
            return ""

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if self.app_log:
            self.app_log.close()
        shutil.rmtree(self.scratch, ignore_errors=True)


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


def check_panel_described(log):
    """The panel's colour reached the screen reader as its description, each time it changed."""
    said = re.findall(r"OBJECT EVENT: object:property-change:accessible-description "
                      r"\(0, 0, \[panel \| Colour\]\)\s+app\.name='hueloop' name='Colour' "
                      r"role='panel'\s+description='([^']*)'", log)
    # Orca reads the description when it handles the event, so only events far enough apart
    # are sure to show each colour: the three presses, then the playback.
    if said[:6] != ["Green", "Yellow", "Red"] * 2:
        raise Failure(f"the panel's described colours were {said}")
    print(f"the panel, described: {said}")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    session = Session(sys.argv[1])
    started = time.monotonic()
    try:
        wid = session.setup()
        session.log_offset = len(session.log_text())
        for step, keys, patterns in STEPS:
            session.xdotool("windowfocus", "--sync", wid)
            for key in keys:
                session.xdotool("key", "--window", wid, "--delay", "60", key)
                time.sleep(0.15)
            lines = expect_in_order(session, step, patterns)
            print(f"{step}:")
            for line in lines:
                print(f"    SPEECH OUTPUT: '{line}'")
        check_panel_described(session.log_text())
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        print(f"hueloop's output:\n{session.app_output()}", file=sys.stderr)
        return 1
    finally:
        session.stop()
    print(f"passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
