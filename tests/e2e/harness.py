# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Uses the built hueloop as a person does: on a real X server of its own (Xvfb), optionally under
a real window manager (openbox) or natively on Wayland (a Weston shown as a window on that X
server), with real input (xdotool, through XTEST) at a human pace, and with pixels read back from
the X server. Nothing here reaches into the program: where its controls are, it tells through its
accessibility tree, as it tells a screen reader.

This is the one place that starts the servers the real-client tests need: Xvfb, openbox, Weston,
and a private D-Bus session with the accessibility bus on it. A session inherits none of the
caller's display, bus or runtime folder: it brings its own, so that a test runs the same on a
desktop, in a terminal with no session at all, and beside other sessions. Every wait has a
deadline, and whatever a session starts is stopped when it ends, pass or fail:

    with Session(binary) as s:
        s.start_hueloop()
        s.click(*s.centre(GREEN))
        s.wait_for_colour(s.centre(PANEL_PAINT), LIME)
        assert s.close_window() == 0

Runs on /usr/bin/python3 with the standard library, python3-xlib and python3-pyatspi.
"""

import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections import Counter, namedtuple

from Xlib import X, display as xdisplay, error as xerror, protocol

# The window's controls by their accessible names; Session.places() says where each one is.
GREEN, YELLOW, RED = "Green", "Yellow", "Red"
PLAY_EVENTS, CLEAR_EVENTS = "Play Events", "Clear Events"
PANEL_PAINT = "Colour"
EVENT_LIST = "Recorded events"
# The main window's title.
TITLE = "Hueloop"

# Keeps Qt's accessibility bridge on without waiting for a screen reader to ask for it.
ACCESSIBLE = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

LIME = (0, 255, 0)
YELLOW_COLOUR = (255, 255, 0)
RED_COLOUR = (255, 0, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
# What Weston shows where no window is: a colour of its own, so that its first paint can be seen.
WESTON_BACKGROUND = (32, 64, 96)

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


def status_kib(pid, field):
    """One figure of /proc/PID/status in KiB, by its name there ("VmSize", "VmData")."""
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(field + r":\s+(\d+) kB", status.read()).group(1))


def ask_to_close(x, window):
    """Sends window WM_DELETE_WINDOW over the X connection x, as a title bar's close button
    does."""
    protocols = x.intern_atom("WM_PROTOCOLS")
    delete = x.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    x.flush()


def close_reports_until_quiet(shown, close, quiet, most, alive=lambda: None, deadline=None):
    """Closes every report that comes until none has come for `quiet` seconds, as input already
    on its way may bring more; returns how many came. shown() lists the reports open now,
    close(report) closes one and waits until it is gone, alive() raises if the program ended.
    Raises Timeout past `most` reports, or past `deadline` seconds."""
    count = 0
    quiet_since = time.monotonic()
    give_up = None if deadline is None else quiet_since + deadline
    while time.monotonic() - quiet_since < quiet:
        if count >= most or (give_up is not None and time.monotonic() > give_up):
            raise Timeout(f"reports keep coming: {count} so far")
        alive()
        open_now = shown()
        if not open_now:
            time.sleep(0.05)
            continue
        for report in open_now:
            count += 1
            close(report)
        quiet_since = time.monotonic()
    return count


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


class Places:
    """Where the window's controls are, as (left, top, width, height) in its logical pixels from
    the top-left corner of its client area, the way its accessibility tree tells a screen reader:
    controls by accessible name, and the first strips of the list, top first."""

    def __init__(self, size, controls, strips):
        self.size = tuple(size)
        self.controls = {name: tuple(rect) for name, rect in controls.items()}
        self.strips = [tuple(rect) for rect in strips]

    def __getitem__(self, name):
        try:
            return self.controls[name]
        except KeyError:
            raise KeyError(f"no control named {name!r} in the window; it has "
                           f"{sorted(self.controls)}") from None

    def centre(self, name):
        x, y, w, h = self[name]
        return x + w // 2, y + h // 2

    @property
    def parking(self):
        """Where the pointer rests: an empty part of the window, with no tooltip, no hover and
        nothing to click (the middle panel's face, above the colour panel), and nothing that is
        read below it or to its right, where a Wayland compositor draws the pointer itself."""
        x, y, w, _ = self[PANEL_PAINT]
        return x + w // 2, y // 2

    @property
    def empty(self):
        """An empty part of the window to the left of the pointer's rest, where only the
        panels' face shows."""
        x, y, _, _ = self[PANEL_PAINT]
        return x, y // 2

    @property
    def strip_height(self):
        """The height of a strip, once the list has one (every strip has the same)."""
        return self.strips[0][3] if self.strips else None

    def strip_centre(self, index):
        """The middle of strip index, where it is or would be: below the first, strips follow
        one another."""
        x, y = self.strip_top(index)
        return x, y + self.strip_height // 2

    def strip_top(self, index):
        """The middle of the top row of strip index: where its frame shows, if it has one."""
        x, y, w, h = self.strips[0]
        return x + w // 2, y + index * h


def accessible_places(pid, title, strips=2):
    """The places of the controls in the window titled title of the program pid, asked of the
    accessibility bus of this process's session bus; run as a child process with the session's
    environment (see Session.places), because the AT-SPI library keeps the first bus it
    reaches for the rest of the process, and each session has a bus of its own."""
    import pyatspi

    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        for window in app:
            if window is None or window.name != title:
                continue
            # Window-relative extents are measured from different corners by different Qt
            # platforms; those of the window itself are measured the same way as its controls'.
            origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            controls, rows = {}, []

            def extents(accessible):
                e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return [e.x - origin.x, e.y - origin.y, e.width, e.height]

            def walk(accessible):
                for child in accessible:
                    if child is None:
                        continue
                    if child.name:
                        controls[child.name] = extents(child)
                    if child.getRole() == pyatspi.ROLE_LIST:
                        rows.extend(extents(child[i])
                                    for i in range(min(strips, child.childCount)))
                    else:
                        walk(child)

            walk(window)
            return {"size": [origin.width, origin.height], "controls": controls,
                    "strips": rows}
    return None


def skip_if_sanitized(program, what):
    """Ends the test as skipped (77) for a build whose allocator is a sanitizer's: it ends the
    program on running out of memory by design, and its shadow memory is address space by the
    terabyte, so no cap on memory can be tried on it."""
    with open(program, "rb") as binary:
        image = binary.read()
    if any(init in image for init in (b"__asan_init", b"__tsan_init", b"__msan_init")):
        print(f"{what}: skipped, a sanitizer's allocator stands in for the program's")
        sys.exit(77)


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


# A window on the Wayland compositor: its title and, in the compositor's logical pixels, the
# rectangle it takes (title bar and frame included) and that of its client area.
Toplevel = namedtuple("Toplevel", "title outer client")


class Session:
    """A scratch folder, an X server, optionally openbox or a Wayland compositor (Weston) on it,
    and the programs started on them.

    With wayland_scale, the program runs natively on Wayland: Weston, with its output scaled by
    that factor, is a window on the X server, takes xdotool's input there and passes it on to
    the program, and shows the program's pixels in its X window. The program gets no X display
    at all (and Weston no XWayland). A Wayland client is not told where its windows are: the
    harness asks Weston (its scene graph, through the debug protocol) where it placed them."""

    def __init__(self, binary=None, window_manager=False, screen="2048x1536x24", x_server=True,
                 wayland_scale=None):
        self.binary = binary or default_binary()
        self.window_manager = window_manager
        self.x_server = x_server or wayland_scale is not None
        self.wayland_scale = wayland_scale
        self.screen = screen
        self.scratch = None
        self.display = None
        self.wayland_display = None
        self.x = None
        self.hueloop = None
        # The X window that shows the program's window: its own, or Weston's.
        self.wid = None
        self.bus_address = None
        self._scale = 1.0
        # Where the program window's client area starts in self.wid, in device pixels.
        self._origin = (0, 0)
        self._places = None
        self._title_bar_height = None
        self._processes = []

    @property
    def wayland(self):
        return self.wayland_scale is not None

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
            if self.wayland:
                self._start_weston()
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

    def spawn(self, argv, env=None, log=None, pass_fds=(), talk=False):
        """Starts a program in a process group of its own, logged into the scratch folder; it is
        stopped when the session ends. With talk, its stdin and stdout are pipes to the caller
        (unbuffered: read them with read_line), for a program that answers line by line."""
        log = log or os.path.basename(argv[0])
        out = open(os.path.join(self.scratch, log + ".log"), "ab")
        try:
            pipe = subprocess.PIPE if talk else None
            proc = subprocess.Popen(argv, env=env if env is not None else self.env(),
                                    stdin=pipe or subprocess.DEVNULL, stdout=pipe or out,
                                    stderr=out, pass_fds=pass_fds, start_new_session=True,
                                    bufsize=0)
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
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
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

    def _start_weston(self):
        """Weston with its X11 backend: a window on this session's X server, scaled by
        wayland_scale, with no animation to wait for, no panel, and no XWayland. --debug lets
        weston-debug read where it placed each window.

        The pointer enters Weston's window only once Weston has painted it. Weston 10 turns a
        position in its window into one on its output with a transform it first works out when
        it paints; a pointer that enters before that (one already in the window when it is
        mapped) gives it a position that is not a number. Weston then puts its pointer in the
        corner of its output, and, moving it by the X pointer's motions from there, keeps it
        hundreds of pixels from the X pointer for the session: every click lands on its
        background."""
        config = os.path.join(self.scratch, "weston.ini")
        with open(config, "w") as f:
            f.write("[core]\nidle-time=0\n"
                    "[shell]\npanel-position=none\nanimation=none\nclose-animation=none\n"
                    "startup-animation=none\nfocus-animation=none\n"
                    "background-color=0xff%02x%02x%02x\n" % WESTON_BACKGROUND +
                    "[input-method]\npath=\n")
        screen = self.x.screen()
        # Weston's window goes to the top-left corner; this one is outside it.
        self.xdotool("mousemove", screen.width_in_pixels - 1, screen.height_in_pixels - 1)
        socket = "hueloop-wayland"
        weston = self.spawn(["weston", "--backend=x11-backend.so", "--use-pixman",
                             "--config=" + config, "--socket=" + socket, "--width=800",
                             "--height=600", f"--scale={self.wayland_scale}", "--debug"],
                            log="weston")

        def started():
            if weston.poll() is not None:
                raise RuntimeError("weston ended:\n" + self.log(weston))
            return os.path.exists(os.path.join(self.runtime_dir, socket))

        wait_until(started, "Weston's socket")

        # xdotool's search passes over Weston's window, so the X server is asked directly.
        def shown():
            for window in self.x.screen().root.query_tree().children:
                if (self.window_name(window.id) or "").startswith("Weston Compositor"):
                    return window.id
            return None

        self._weston_wid = wait_until(shown, "Weston's window")
        window = self.x.create_resource_object("window", self._weston_wid)
        size = window.get_geometry()
        pointer = window.query_pointer()
        if 0 <= pointer.win_x < size.width and 0 <= pointer.win_y < size.height:
            raise RuntimeError(f"Weston's window ({size.width}x{size.height}) leaves no room "
                               f"for the pointer outside it on a screen of {self.screen}")
        middle = (size.width // 2, size.height // 2)

        def painted():
            # An X window has no pixels to read until it is mapped.
            return (window.get_attributes().map_state == X.IsViewable
                    and self.image(*middle, 1, 1, wid=self._weston_wid)[0][0]
                    == WESTON_BACKGROUND)

        wait_until(painted, "Weston to paint its window")
        self.xdotool("mousemove", "--window", self._weston_wid, *middle)
        self.wayland_display = socket

    def program_env(self, **extra):
        """The program's environment: this session's X server, or on Wayland only the
        compositor, so that no X display can be used by mistake."""
        env = self.env(**extra)
        if self.wayland:
            env.pop("DISPLAY", None)
            env["QT_QPA_PLATFORM"] = "wayland"
        return env

    # ---- the program

    def start_hueloop(self, scale=None, **extra_env):
        """Starts the program (at an exact scale factor, if given) and waits until its window is
        shown, focused and painted, and its accessibility tree says where its controls are."""
        if scale is not None:
            extra_env["QT_SCALE_FACTOR"] = str(scale)
            extra_env["QT_SCALE_FACTOR_ROUNDING_POLICY"] = "PassThrough"
        self._scale = float(scale or 1) * float(self.wayland_scale or 1)
        self.hueloop = self.spawn([self.binary], env=self.program_env(**ACCESSIBLE, **extra_env),
                                  log="hueloop")
        window = self.find_window("^%s$" % re.escape(TITLE))
        self._places = self.places()
        if self.wayland:
            self.wid = self._weston_wid
            # Weston knows the client area as the part of the window the program paints opaque
            # (the title bar's corners are round); it must be as large as the tree says.
            left, top, right, bottom = window.client
            size = (right - left, bottom - top)
            if size != self._places.size:
                raise RuntimeError(f"Weston shows the client area as {size}, the accessibility "
                                   f"tree as {self._places.size}")
            self._origin = (round(left * self.wayland_scale), round(top * self.wayland_scale))
            self._title_bar_height = top - window.outer[1]
        else:
            self.wid = window
        self.focus()
        # The panels' face colour shows that the window has painted.
        wait_until(lambda: self.pixel(*self._places.empty) != (0, 0, 0), "the window to paint")
        self.park()
        return self.hueloop

    def places(self, pid=None, title=TITLE, timeout=DEFAULT_TIMEOUT):
        """Where the controls of the program's (pid's) window are, from its accessibility tree,
        once the tree has them."""
        pid = pid or self.hueloop.pid
        command = [sys.executable, "-B", os.path.abspath(__file__), "--places", str(pid), title]

        def asked():
            result = subprocess.run(command, env=self.env(), capture_output=True, text=True,
                                    timeout=timeout)
            if result.returncode != 0:
                raise RuntimeError(f"asking the accessibility tree failed: {result.stderr}")
            found = json.loads(result.stdout)
            return found and found["controls"] and found

        found = wait_until(asked, f"the accessibility tree of the window {title!r}", timeout,
                           interval=0.1)
        return Places(found["size"], found["controls"], found["strips"])

    def centre(self, name):
        """The middle of the control of that accessible name, in the window's logical pixels."""
        return self._places.centre(name)

    @property
    def parking(self):
        return self._places.parking

    def _strip_places(self):
        """The list's strip places; the first time a strip exists, the tree says how tall."""
        if self._places.strip_height is None:
            self._places.strips = self.places().strips
        return self._places if self._places.strip_height is not None else None

    def strip_centre(self, index):
        places = self._strip_places()
        if places is None:
            raise AssertionError("the list has no strip to find")
        return places.strip_centre(index)

    def xdotool(self, *args, timeout=DEFAULT_TIMEOUT):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env(),
                                capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise RuntimeError(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
        return result.stdout

    def find_window(self, name_regex, timeout=3 * DEFAULT_TIMEOUT):
        """A visible window whose name matches (case counts), once there is one: the id of an
        X window, or on Wayland the program's Toplevel."""
        pattern = re.compile(name_regex)

        def found():
            if self.hueloop is not None and self.hueloop.poll() is not None:
                raise RuntimeError("hueloop ended before showing its window:\n"
                                   + self.log(self.hueloop))
            if self.wayland_display:
                return next((t for t in self.toplevels() if pattern.search(t.title)), None)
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

    def toplevels(self):
        """The windows Weston shows, from its scene graph, top first."""
        result = subprocess.run(["weston-debug", "scene-graph"], env=self.env(),
                                capture_output=True, text=True, timeout=DEFAULT_TIMEOUT)
        if result.returncode != 0:
            raise RuntimeError(f"weston-debug scene-graph: {result.stderr.strip()}")
        number = r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
        found = []
        for match in re.finditer(r"top-level window '(.*)' of [^\n]*\n\s*position: " + number
                                 + r"\n\s*(?:\[opaque: " + number + r"\])?", result.stdout):
            values = [int(v) if v is not None else None for v in match.groups()[1:]]
            client = tuple(values[4:]) if values[4] is not None else None
            found.append(Toplevel(match.group(1), tuple(values[:4]), client))
        return found

    def window_gone(self, wid):
        if self.wayland:
            return all(t.title != wid.title for t in self.toplevels())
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
        """The keyboard focus on the window. On Wayland, on Weston's: Weston itself gives it on
        to the window it activated last (the newest, or the one clicked)."""
        if self.wayland or wid is None:
            wid = self.wid
        self.xdotool("windowfocus", "--sync", wid)
        wait_until(lambda: int(self.xdotool("getwindowfocus", "-f").split()[0]) == wid,
                   "the keyboard focus on the window")

    def click(self, x, y):
        """A left click at (x, y) of the window, in its logical pixels; then the pointer parks."""
        self._click_device(*self._device(x, y))

    def _click_device(self, x, y):
        pause = str(HUMAN_PACE)
        self.xdotool("mousemove", "--window", self.wid, x, y, "sleep", pause,
                     "click", 1, "sleep", pause,
                     "mousemove", "--window", self.wid, *self._device(*self.parking),
                     "sleep", pause)

    def park(self):
        self.xdotool("mousemove", "--window", self.wid, *self._device(*self.parking))

    def _device(self, x, y):
        """The device pixel of self.wid in the middle of the window's logical pixel (x, y)."""
        return (self._origin[0] + int((x + 0.5) * self.scale),
                self._origin[1] + int((y + 0.5) * self.scale))

    def key(self, *names):
        """Keys as a person types them, to whichever window has the focus."""
        self.xdotool("key", "--delay", int(HUMAN_PACE * 1000), *names, "sleep", str(HUMAN_PACE))

    def close_window(self, timeout=DEFAULT_TIMEOUT):
        """Asks the window to close, as a title bar's close button does; returns the exit status.
        On Wayland, where the program draws its own title bar, its close button is clicked."""
        if self.wayland:
            self._click_device(*self.close_button(self.find_window("^%s$" % re.escape(TITLE))))
            return self.hueloop.wait(timeout=timeout)
        ask_to_close(self.x, self.x.create_resource_object("window", self.wid))
        return self.hueloop.wait(timeout=timeout)

    # ---- pixels

    @property
    def scale(self):
        """Device pixels per logical pixel of the program, as it was started."""
        return self._scale

    def image(self, x, y, w, h, wid=None):
        """Rows of (r, g, b) of self.wid's (or wid's) device pixels from (x, y), as the X server
        holds them."""
        window = self.x.create_resource_object("window", wid or self.wid)
        raw = window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
        stride = len(raw) // h
        rows = []
        for row in range(h):
            line = raw[row * stride:row * stride + 4 * w]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * w, 4)])
        return rows

    def pixel(self, x, y):
        """The colour of the window at its logical pixel (x, y), read from the X server."""
        return self.image(*self._device(x, y), 1, 1)[0][0]

    def wait_for_colour(self, point, colour, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.pixel(*point) == colour,
                   f"{colour} at {point} (it shows {self.pixel(*point)})", timeout)

    def face(self):
        """The panels' face colour, where the window shows nothing else."""
        return self.pixel(*self._places.empty)

    def frame_pixel(self, index):
        """The pixel on the top side of strip index's frame (if it has one), halfway along."""
        return self.pixel(*self._strip_places().strip_top(index))

    def strips(self, count=4):
        """The first strips as letters, G, Y and R ('.' for no strip, '?' for anything else),
        the one framed in black in lower case."""
        face = self.face()
        places = self._strip_places()
        if places is None:
            # No strip yet to say where strips go: an empty list shows its face from top to
            # bottom.
            x, y, w, h = self._places[EVENT_LIST]
            left, top = self._device(x + w // 2, y)
            column = self.image(left, top, 1, self._device(x, y + h - 1)[1] - top + 1)
            return ("." if all(row[0] == face for row in column) else "?") * count
        letters = ""
        for i in range(count):
            centre = self.pixel(*places.strip_centre(i))
            letter = {LIME: "G", YELLOW_COLOUR: "Y", RED_COLOUR: "R", face: "."}.get(centre, "?")
            # The focus mark inverts every other pixel of the frame: black or white.
            if letter in "GYR" and self.frame_pixel(i) in (BLACK, WHITE):
                letter = letter.lower()
            letters += letter
        return letters


    # ---- on Wayland, the title bar the program draws itself

    def title_bar(self, toplevel):
        """A window's title bar as Weston shows it: rows of (r, g, b) device pixels, the left
        and top of them in self.wid, and the colour of the bar itself (its commonest)."""
        left, top, right, lowest = toplevel.outer
        # The title bar is the part of the window above its client area.
        bottom = toplevel.client[1] if toplevel.client else top + self._title_bar_height
        scale = self.wayland_scale
        # Weston draws the pointer into the picture: it goes to the window's lower left corner,
        # on the frame, far from the title bar and from any control.
        self.xdotool("mousemove", "--window", self.wid, left * scale, (lowest - 1) * scale,
                     "sleep", str(HUMAN_PACE))
        rows = self.image(left * scale, top * scale, (right - left) * scale,
                          (bottom - top) * scale)
        bar = Counter(colour for row in rows for colour in row).most_common(1)[0][0]
        return rows, (left * scale, top * scale), bar

    def close_button(self, toplevel):
        """The device pixel of self.wid at the middle of a window's close button: going left
        along the middle of its title bar, the first thing drawn on it."""
        rows, (left, top), bar = self.title_bar(toplevel)
        middle = len(rows) // 2
        row = rows[middle]
        right = len(row) - 1
        while right >= 0 and row[right] == bar:
            right -= 1
        end = right
        while end >= 0 and row[end] != bar:
            end -= 1
        if right < 0:
            raise AssertionError(f"nothing drawn on the title bar of {toplevel.title!r}")
        return left + (end + 1 + right) // 2, top + middle

    def title_ink(self, toplevel):
        """How far a window's title reaches to the left and to the right of the middle of its
        title bar, in device pixels: what is drawn nearest the middle, up to gaps wider than
        between two letters."""
        rows, _, bar = self.title_bar(toplevel)
        inked = [any(row[x] != bar for row in rows) for x in range(len(rows[0]))]
        middle = len(inked) // 2
        nearest = min((x for x, ink in enumerate(inked) if ink), default=None,
                      key=lambda x: abs(x - middle))
        if nearest is None:
            raise AssertionError(f"no title on the title bar of {toplevel.title!r}")
        gap = 4 * self.wayland_scale
        first = last = nearest
        while any(inked[max(0, first - gap):first]):
            first -= 1
        while any(inked[last + 1:last + 1 + gap]):
            last += 1
        return middle - first, last + 1 - middle


if __name__ == "__main__":
    # harness.py --places PID TITLE: what accessible_places finds, as JSON.
    if len(sys.argv) != 4 or sys.argv[1] != "--places":
        sys.exit("usage: harness.py --places PID TITLE")
    print(json.dumps(accessible_places(int(sys.argv[2]), sys.argv[3])))
