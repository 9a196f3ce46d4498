# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Runs a command on a fresh X server of its own (Xvfb), with Qt's xcb platform, and passes on
its exit status: for in-process tests that must read back what the X server shows."""

import os
import subprocess
import sys

from harness import Session

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: run_under_x.py COMMAND [ARGUMENT...]")
    with Session(binary="") as session:
        # The caller's own settings (a scale factor, say) stay; the display, the session bus
        # and the runtime folder are this session's.
        env = session.env(os.environ)
        result = subprocess.run(sys.argv[1:], env=env, timeout=300)
    sys.exit(result.returncode)
