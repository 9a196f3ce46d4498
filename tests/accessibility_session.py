#!/usr/bin/python3
"""Runs a test program where Qt's accessibility is live, as under a screen reader.

Qt reports accessibility events only while a platform bridge is active, and its offscreen
platform has none. So the program gets an X server of its own (Xvfb), a private D-Bus session
and the accessibility bus, and Qt is told to keep its bridge on without waiting for a screen
reader. Everything started here is stopped when the program ends.

Usage: accessibility_session.py PROGRAM [ARGUMENTS...]
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time


def read_line(fd, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise RuntimeError(f"no {what} within {timeout:.0f} s")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(f"{what}: closed before a line came")
        data += chunk
    os.close(fd)
    return data.decode().strip()


def start_printing(args, what, env):
    """Starts args with a pipe on which it prints one line (its display or its address)."""
    read_fd, write_fd = os.pipe()
    args = [a.replace("{fd}", str(write_fd)) for a in args]
    process = subprocess.Popen(args, env=env, pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    return process, read_line(read_fd, what)


def display_answers(display, xvfb, timeout=10.0):
    """Whether the X server on display takes a client, while xvfb still runs."""
    from Xlib import display as xdisplay, error as xerror
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and xvfb.poll() is None:
        try:
            xdisplay.Display(display).close()
            return True
        except (xerror.DisplayError, ConnectionError, OSError):
            time.sleep(0.1)
    return False


def start_x_server(env, processes):
    """An X server of its own; tried again when another one took the same number meanwhile."""
    for _ in range(3):
        xvfb, number = start_printing(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "800x600x24", "-nolisten", "tcp"],
            "display number from Xvfb", env)
        processes.append(xvfb)
        if display_answers(":" + number, xvfb):
            return ":" + number
    raise RuntimeError("no X server took a client")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    scratch = tempfile.mkdtemp(prefix="hueloop-a11y-")
    processes = []
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=scratch, HOME=scratch,
                   GSETTINGS_BACKEND="memory")
        env["DISPLAY"] = start_x_server(env, processes)
        bus, address = start_printing(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
            "address from dbus-daemon", env)
        processes.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
            stderr=subprocess.DEVNULL))
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return subprocess.run(sys.argv[1:], env=env, timeout=300).returncode
    except (RuntimeError, subprocess.TimeoutExpired) as failure:
        print(f"accessibility session: {failure}", file=sys.stderr)
        return 1
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
