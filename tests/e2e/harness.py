# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Uses the built hueloop as a person does: on a real X server of its own (Xvfb), optionally under
a real window manager (openbox), with real input (xdotool, through XTEST) at a human pace, and
with pixels read back from the X server. Nothing here reaches into the program.

This is the one place that starts the servers the real-client tests need: Xvfb, openbox, and a
private D-Bus session with the accessibility bus on it. A session inherits none of the caller's
display, bus or runtime folder: it brings its own, so that a test runs the same on a desktop, in
a terminal with no session at all, and beside other sessions. Every wait has a deadline, and
whatever a session starts is stopped when it ends, pass or fail:

    with Session(binary) as s:
        s.start_hueloop()
        s.click(*GREEN)
        s.wait_for_colour(PANEL_PAINT, LIME)
        assert s.close_window() == 0

Runs on /usr/bin/python3 with the standard library, python3-xlib and python3-pil.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image
from Xlib import X, Xatom, display as xdisplay, error as xerror, protocol

# Where things are in the window, in its own (logical) pixels, as designed for 96 DPI.
GREEN = (54, 32)
YELLOW = (54, 76)
RED = (54, 120)
PLAY_EVENTS = (72, 182)
CLEAR_EVENTS = (206, 182)
PANEL_PAINT = (179, 76)
LIST_LEFT, LIST_RIGHT = 249, 294
STRIP_HEIGHT = 16
# An empty part of the window: no tooltip, no hover, and nothing to click.
PARKING = (120, 20)

LIME = (0, 255, 0)
YELLOW_COLOUR = (255, 255, 0)
RED_COLOUR = (255, 0, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

# Between two synthetic inputs: faster than this, a window manager loses presses.
HUMAN_PACE = 0.03
DEFAULT_TIMEOUT = 10.0


class Timeout(AssertionError):
    pass


class EndedAtStart(RuntimeError):
    pass


def wait_until(predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.01):
    """Polls predicate until it returns something true, which is returned; fails at the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def read_line(fd, what, timeout=DEFAULT_TIMEOUT):
    """One line from a pipe, as a server prints its display number or address on it."""
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Timeout(f"no {what} within {timeout:g} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise EndedAtStart(f"{what}: the pipe closed before a line came")
        data += chunk
    return data.decode().strip()


def strip_centre(index, x=None):
    return ((LIST_LEFT + LIST_RIGHT) // 2 if x is None else x, index * STRIP_HEIGHT + 8)


def default_binary(argv=None):
    """The hueloop to test: the first argument that is not an option, else $HUELOOP, else the
    release build's."""
    for arg in (sys.argv[1:] if argv is None else argv):
        if not arg.startswith("-"):
            return arg
    here = os.path.dirname(os.path.abspath(__file__))
    return os.environ.get("HUELOOP", os.path.join(here, "..", "..", "build", "hueloop"))


# What a session brings of its own, and so never takes from the caller's environment.
SESSION_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER",
                     "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                     "XDG_SESSION_ID", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP")
# The caller's choice of platform and scale, which a test sets for itself where it matters.
PLATFORM_VARIABLES = ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY",
                      "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR")


class Session:
    """A scratch folder, an X server, optionally openbox, and the programs started on them."""

    def __init__(self, binary=None, window_manager=False, screen="2048x1536x24", x_server=True):
        self.binary = binary or default_binary()
        self.window_manager = window_manager
        self.x_server = x_server
        self.screen = screen
        self.scratch = None
        self.display = None
        self.x = None
        self.hueloop = None
        self.wid = None
        self.bus_address = None
        self._scale = 1.0
        self._processes = []

    # ---- life

    def __enter__(self):
        try:
            self.scratch = tempfile.mkdtemp(prefix="hueloop-e2e-")
            # The runtime folder the session bus, the accessibility bus and a compositor use.
            os.mkdir(self.runtime_dir, 0o700)
            # Qt asks the session bus for the accessibility bus; without one, libdbus tries to
            # start a bus by itself, fails, and leaks what it allocated on the way.
            self.start_session_bus()
            if self.x_server:
                self._start_x()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        for proc in reversed(self._processes):
            self._stop(proc)
        self._processes = []
        if self.scratch:
            shutil.rmtree(self.scratch, ignore_errors=True)
            self.scratch = None

    def spawn(self, argv, env=None, log=None, pass_fds=()):
        """Starts a program in a process group of its own, logged into the scratch folder; it is
        stopped when the session ends."""
        log = log or os.path.basename(argv[0])
        out = open(os.path.join(self.scratch, log + ".log"), "ab")
        try:
            proc = subprocess.Popen(argv, env=env if env is not None else self.env(),
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                    pass_fds=pass_fds, start_new_session=True)
        finally:
            out.close()
        proc.log_path = os.path.join(self.scratch, log + ".log")
        self._processes.append(proc)
        return proc

    def spawn_printing(self, argv, what, env=None, log=None):
        """Starts a server that prints one line (its display number, its address) on the pipe
        that "{fd}" in argv names; returns the server and that line."""
        read_end, write_end = os.pipe()
        try:
            proc = self.spawn([a.replace("{fd}", str(write_end)) for a in argv], env=env,
                              log=log, pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            return proc, read_line(read_end, what)
        except EndedAtStart as ended:
            self._stop(proc)
            raise EndedAtStart(f"{ended}; it said:\n{self.log(proc)}") from None
        finally:
            os.close(read_end)

    @staticmethod
    def _stop(proc):
        if proc.poll() is not None:
            return
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            return
        try:
            proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            proc.wait(timeout=3)

    def log(self, proc):
        with open(proc.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    @property
    def runtime_dir(self):
        return os.path.join(self.scratch, "runtime")

    def env(self, base=None, **extra):
        """An environment that reaches this session's X server (if it has one), its buses and
        folders, and no other: base (by default the caller's environment less its platform
        settings) without any session of its own, then the extra variables."""
        if base is None:
            base = {k: v for k, v in os.environ.items() if k not in PLATFORM_VARIABLES}
        env = {k: v for k, v in base.items() if k not in SESSION_VARIABLES}
        if self.display:
            env["DISPLAY"] = self.display
            env["QT_QPA_PLATFORM"] = "xcb"
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env["HOME"] = self.scratch
        env["XDG_RUNTIME_DIR"] = self.runtime_dir
        env["XDG_CONFIG_HOME"] = os.path.join(self.scratch, "config")
        env["XDG_CACHE_HOME"] = os.path.join(self.scratch, "cache")
        env["XDG_DATA_HOME"] = os.path.join(self.scratch, "data")
        # Settings that nothing else shares, and none written to disk.
        env["GSETTINGS_BACKEND"] = "memory"
        env.update(extra)
        return env

    # ---- servers

    def _start_x(self, attempts=3):
        """Xvfb picks a free display number and writes it down a pipe. Another server may take
        the same number meanwhile; then this one ends or never takes a client, and a new one is
        started."""
        for _ in range(attempts):
            try:
                xvfb, number = self.spawn_printing(
                    ["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.screen, "-nolisten", "tcp",
                     "-noreset"], "display number from Xvfb", log="Xvfb")
            except EndedAtStart:
                continue
            self.x = self._connect(":" + number, xvfb)
            if self.x is not None:
                self.display = ":" + number
                return
            self._stop(xvfb)
        raise RuntimeError(f"no X server took a client in {attempts} tries:\n"
                           + self.log(self._processes[-1]))

    @staticmethod
    def _connect(display, xvfb, timeout=DEFAULT_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and xvfb.poll() is None:
            try:
                return xdisplay.Display(display)
            except (xerror.DisplayError, ConnectionError, OSError):
                time.sleep(0.1)
        return None

    def start_session_bus(self):
        """A private D-Bus session with the accessibility bus (AT-SPI) launched on it, as a
        desktop gives screen readers and the toolkits' accessibility bridges. Every session has
        one from the start; env() passes its address on. Not dbus-run-session: that gives one
        bus to one child program for its whole life, where a session needs a fresh bus for each
        case, shared by several programs it starts one by one (Xvfb, openbox, Orca, hueloop),
        and never the caller's."""
        env = self.env()
        _, address = self.spawn_printing(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
            "address from dbus-daemon", env=env, log="dbus-daemon")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                   log="at-spi-bus-launcher")
        self.bus_address = address

    def _start_window_manager(self):
        """Openbox, once it manages windows. It names itself on the root window early in its
        start, before it takes requests to show a window, and a request that comes in between
        is lost: so a window of our own is shown, again until the window manager has taken it
        (given it a WM_STATE), and then destroyed."""
        openbox = self.spawn(["openbox", "--sm-disable"], log="openbox")
        screen = self.x.screen()
        probe = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth)
        wm_state = self.x.intern_atom("WM_STATE")

        def managed():
            if openbox.poll() is not None:
                raise RuntimeError("openbox ended:\n" + self.log(openbox))
            if probe.get_full_property(wm_state, X.AnyPropertyType) is not None:
                return True
            probe.unmap()
            probe.map()
            self.x.sync()
            time.sleep(0.2)
            return probe.get_full_property(wm_state, X.AnyPropertyType) is not None

        wait_until(managed, "openbox to manage windows")
        probe.destroy()
        self.x.sync()

    # ---- the program

    def start_hueloop(self, scale=None, **extra_env):
        """Starts the program (at an exact scale factor, if given) and waits until its window is
        shown, focused and painted."""
        if scale is not None:
            extra_env["QT_SCALE_FACTOR"] = str(scale)
            extra_env["QT_SCALE_FACTOR_ROUNDING_POLICY"] = "PassThrough"
        self._scale = float(scale or 1)
        self.hueloop = self.spawn([self.binary], env=self.env(**extra_env), log="hueloop")
        self.wid = self.find_window("^Hueloop$")
        self.focus()
        # The panels' face colour at the parking place shows that the window has painted.
        wait_until(lambda: self.pixel(*PARKING) != (0, 0, 0), "the window to paint")
        self.park()
        return self.hueloop

    def xdotool(self, *args, timeout=DEFAULT_TIMEOUT):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env(),
                                capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def find_window(self, name_regex, timeout=3 * DEFAULT_TIMEOUT):
        """The id of a visible window whose name matches (case counts), once there is one."""
        pattern = re.compile(name_regex)

        def found():
            if self.hueloop is not None and self.hueloop.poll() is not None:
                raise RuntimeError("hueloop ended before showing its window:\n"
                                   + self.log(self.hueloop))
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_regex],
                                    env=self.env(), capture_output=True, text=True, timeout=5)
            for wid in map(int, result.stdout.split()):
                if pattern.search(self.window_name(wid) or ""):
                    return wid
            return None

        return wait_until(found, f"a window named {name_regex}", timeout)

    def window_name(self, wid):
        window = self.x.create_resource_object("window", wid)
        try:
            name = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"),
                                            self.x.intern_atom("UTF8_STRING"))
            return name.value.decode() if name else window.get_wm_name()
        except xerror.BadWindow:
            return None

    def window_gone(self, wid):
        result = subprocess.run(["xdotool", "getwindowname", str(wid)], env=self.env(),
                                capture_output=True, timeout=5)
        if result.returncode != 0:
            return True
        attrs = self.x.create_resource_object("window", wid)
        try:
            return attrs.get_attributes().map_state != X.IsViewable
        except xerror.BadWindow:
            return True

    def focus(self, wid=None):
        wid = wid or self.wid
        self.xdotool("windowfocus", "--sync", wid)
        wait_until(lambda: int(self.xdotool("getwindowfocus", "-f").split()[0]) == wid,
                   "the keyboard focus on the window")

    def click(self, x, y, wid=None):
        """A left click at (x, y) of the window, in its logical pixels; then the pointer parks."""
        wid = wid or self.wid
        pause = str(HUMAN_PACE)
        self.xdotool("mousemove", "--window", wid, *self._device(x, y), "sleep", pause,
                     "click", 1, "sleep", pause,
                     "mousemove", "--window", wid, *self._device(*PARKING), "sleep", pause)

    def park(self, wid=None):
        self.xdotool("mousemove", "--window", wid or self.wid, *self._device(*PARKING))

    def _device(self, x, y):
        """The device pixel in the middle of the window's logical pixel (x, y)."""
        return int((x + 0.5) * self.scale), int((y + 0.5) * self.scale)

    def key(self, *names):
        """Keys as a person types them, to whichever window has the focus."""
        self.xdotool("key", "--delay", int(HUMAN_PACE * 1000), *names, "sleep", str(HUMAN_PACE))

    def close_window(self, timeout=DEFAULT_TIMEOUT):
        """Asks the window to close, as a title bar's close button does; returns the exit status."""
        window = self.x.create_resource_object("window", self.wid)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.x.flush()
        return self.hueloop.wait(timeout=timeout)

    # ---- pixels

    @property
    def scale(self):
        """Device pixels per logical pixel of the program, as it was started."""
        return self._scale

    def image(self, wid=None):
        """The window's pixels as the X server holds them: (width, height, rows of (r, g, b))."""
        window = self.x.create_resource_object("window", wid or self.wid)
        geometry = window.get_geometry()
        w, h = geometry.width, geometry.height
        raw = window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF).data
        stride = len(raw) // h
        rows = []
        for y in range(h):
            line = raw[y * stride:y * stride + 4 * w]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * w, 4)])
        return w, h, rows

    def pixel(self, x, y, wid=None):
        """The colour of the window at its logical pixel (x, y), read from the X server."""
        window = self.x.create_resource_object("window", wid or self.wid)
        raw = window.get_image(*self._device(x, y), 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return (raw[2], raw[1], raw[0])

    def wait_for_colour(self, point, colour, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.pixel(*point) == colour,
                   f"{colour} at {point} (it shows {self.pixel(*point)})", timeout)

    def face(self):
        """The panels' face colour, where the window shows nothing else."""
        return self.pixel(*PARKING)

    def frame_pixel(self, index):
        """The pixel on the top side of strip index's frame (if it has one), halfway along."""
        return self.pixel((LIST_LEFT + LIST_RIGHT) // 2, index * STRIP_HEIGHT)

    def strips(self, count=4):
        """The first strips as letters, G, Y and R ('.' for no strip, '?' for anything else),
        the one framed in black in lower case."""
        face = self.face()
        letters = ""
        for i in range(count):
            centre = self.pixel(*strip_centre(i))
            letter = {LIME: "G", YELLOW_COLOUR: "Y", RED_COLOUR: "R", face: "."}.get(centre, "?")
            # The focus mark inverts every other pixel of the frame: black or white.
            if letter in "GYR" and self.frame_pixel(i) in (BLACK, WHITE):
                letter = letter.lower()
            letters += letter
        return letters


def read_png(path):
    """A PNG file (as screenshot tools write them) as (width, height, rows of (r, g, b))."""
    with Image.open(path) as picture:
        rgb = picture.convert("RGB")
    width, height = rgb.size
    pixels = list(rgb.getdata())
    return width, height, [pixels[y * width:(y + 1) * width] for y in range(height)]
