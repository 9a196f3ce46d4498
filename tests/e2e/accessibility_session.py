#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Runs a test program where Qt's accessibility is live, as under a screen reader.

Qt reports accessibility events only while a platform bridge is active, and its offscreen
platform has none. So the program gets an X server of its own (Xvfb), a private D-Bus session
and the accessibility bus, and Qt is told to keep its bridge on without waiting for a screen
reader. Everything started here is stopped when the program ends.

Usage: accessibility_session.py PROGRAM [ARGUMENTS...]
"""

import os
import subprocess
import sys

from harness import Session, Timeout


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        with Session(binary=sys.argv[1], screen="800x600x24") as session:
            env = session.env(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            return subprocess.run(sys.argv[1:], env=env, timeout=300).returncode
    except (RuntimeError, Timeout, subprocess.TimeoutExpired) as failure:
        print(f"accessibility session: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
