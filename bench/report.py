#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Runs the benchmark programs, takes medians over separate processes and writes the report.

Usage: report.py BUILD_DIR [--runs N] [--starts N] [--out FILE] [--source TEXT]
       report.py BUILD_DIR --check

window_bench and the start-up probes print "name value unit" lines; this script only
gathers them, takes medians and paired ratios, and fills in benchmarks.md.in beside it.
There are two peers, the same window in stock Qt: "peer" (bench/peer/, a QListWidget) and
"peer_mv" (bench/peer_mv/, a QListView over a list model of its own).
With --check it runs window_bench with fewer samples and a few starts of hueloop and the
QListWidget peer on X11, prints the ratios of CHECK against their targets and writes nothing;
it fails when a ratio is more than CHECK_MARGIN times its target.
"""

import argparse
import os
import platform
import re
import statistics
import string
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, os.pardir, "tests", "e2e")
ACCESSIBILITY_SESSION = os.path.join(E2E, "accessibility_session.py")

# The sides: hueloop, the two peers and the floor under them (start-up only).
PEERS = (("peer", "QListWidget peer"), ("peer_mv", "model/view peer"))
SIDES = ("hueloop", "peer", "peer_mv", "floor")

# The lines where hueloop stays behind the model/view peer because the program's design asks
# for it: (figure, why).
BY_DESIGN = {
    "heap_per_event": "by design: an object per recorded event",
    "clear_1m": "by design: each event freed, newest first",
}

# Side by side with both peers: (label, figure, digits). Lower is better on every line.
SIDE_BY_SIDE = [
    ("start-up to first paint", "startup", 1),
    ("start-up to first paint on X11", "x11_startup", 1),
    ("start-up peak memory", "peak_rss", 1),
    ("heap per event", "heap_per_event", 1),
    ("a press at 10 events", "press_10", 0),
    ("a press at 1,000,000 events", "press_1m", 0),
    ("Delete at 1,000,000 events", "delete_1m", 2),
    ("Delete at 1,000,000 events, caches warm", "alone_delete_1m", 0),
    ("Delete at 1,000,000 events, caches cold", "alone_delete_cold_1m", 0),
    ("with a screen reader: Delete at 1,000,000 events, caches warm", "reader_delete_1m", 0),
    ("with a screen reader: Delete at 1,000,000 events, caches cold", "reader_delete_cold_1m", 0),
    ("a click on a strip at 1,000,000 events", "alone_click_1m", 0),
    ("with a screen reader: a click on a strip at 1,000,000 events", "reader_click_1m", 0),
    ("held for a screen reader that has read 1,000,000 strips", "reader_held_1m", 0),
    ("Clear Events at 1,000,000 events", "clear_1m", 1),
    ("list repaint at 10 events", "repaint_10", 1),
    ("list repaint at 1,000,000 events", "repaint_1m", 1),
    ("1,000,000 presses, window hidden", "fill", 2),
]

# hueloop's own figures: (label, figure or (over, under) for a ratio, digits, unit, target).
# A figure named "peer:..." is the QListWidget peer's, "peer_mv:..." the model/view peer's,
# "floor:..." the floor's. A target is (comparison, limit) or None.
OWN = [
    ("start-up to first paint, hueloop / floor", ("startup", "floor:startup"), 2, "x", None),
    ("start-up to first paint on X11, hueloop / QListWidget peer",
     ("x11_startup", "peer:x11_startup"), 2, "x", ("<=", 1.0)),
    ("start-up to first paint on X11, hueloop / floor", ("x11_startup", "floor:x11_startup"), 2,
     "x", ("<=", 1.10)),
    ("start-up peak memory, hueloop / floor", ("peak_rss", "floor:peak_rss"), 2, "x", None),
    ("start-up peak memory on X11, hueloop / floor", ("x11_peak_rss", "floor:x11_peak_rss"), 2,
     "x", ("<=", 1.05)),
    ("heap per event", "heap_per_event", 1, "B", ("<=", 100)),
    ("1,000,000 presses, window hidden, hueloop / peer", ("fill", "peer:fill"), 2, "x",
     ("<=", 1.0)),
    ("a press, 1,000,000 / 10 events", ("press_1m", "press_10"), 2, "x", ("<=", 1.5)),
    ("a press at 1,000,000 events, the click handler alone", "press_1m_handler", 1, "us",
     ("<=", 26)),
    ("list repaint, 1,000,000 / 10 events", ("repaint_1m", "repaint_10"), 2, "x", ("<=", 1.5)),
    ("Delete at 1,000,000 events", "delete_1m", 2, "ms", ("<=", 1)),
    ("Delete at 1,000,000 events, the key handler alone", "delete_1m_handler", 2, "ms", None),
    ("Clear Events at 1,000,000 events", "clear_1m", 1, "ms", ("<=", 100)),
    ("Clear Events at 1,000,000 events, hueloop / QListWidget peer", ("clear_1m", "peer:clear_1m"),
     2, "x", ("<=", 0.35)),
    ("playback: replays seen", "replays", 0, "", ("==", 41)),
    ("playback interval", "playback_interval", 2, "ms", None),
    ("playback: interval off 500 ms, median", "playback_error_median", 3, "ms", ("<=", 1)),
    ("playback: interval off 500 ms, 95th percentile", "playback_error_p95", 3, "ms", ("<=", 3)),
    ("with a screen reader: a press, 1,000,000 / 10 events", ("reader_press_1m", "reader_press_10"),
     2, "x", ("<=", 1.5)),
    ("with a screen reader: a click on a strip, 1,000,000 / 10 events",
     ("reader_click_1m", "reader_click_10"), 2, "x", ("<=", 1.5)),
    ("with a screen reader: a step of playback, 1,000,000 / 10 events",
     ("reader_tick_1m", "reader_tick_10"), 2, "x", ("<=", 1.5)),
] + [
    (f"{who}Delete at 1,000,000 events, caches {caches}, hueloop / model/view peer",
     (f"{side}_{name}_1m", f"peer_mv:{side}_{name}_1m"), 2, "x", ("<=", 0.25))
    for side, who in (("alone", ""), ("reader", "with a screen reader: "))
    for caches, name in (("warm", "delete"), ("cold", "delete_cold"))
] + [
    # Shown, no longer a target: Delete is held against the model/view peer above.
    (f"{who}Delete, 1,000,000 / 10 events, caches {caches}",
     (f"{side}_{name}_1m", f"{side}_{name}_10"), 2, "x", None)
    for side, who in (("alone", ""), ("reader", "with a screen reader: "))
    for caches, name in (("warm", "delete"), ("cold", "delete_cold"))
] + [
    ("with a screen reader: Delete at 1,000,000 events, reader / none",
     ("reader_delete_1m", "alone_delete_1m"), 2, "x", ("<=", 1.5)),
    ("held for a screen reader that has read 1,000,000 strips", "reader_held_1m", 1, "KiB",
     ("<=", 1024)),
    ("held for a screen reader, per strip read", "reader_held_per_strip", 2, "B", None),
]

# Each action at 10 and at 1,000,000 events, with no screen reader and with one that has read
# every strip: (label, figure, the figure of the events it sends or None).
READER = [
    ("a press", "press", "reader_events_press"),
    ("a click on a strip (a replay)", "click", "reader_events_click"),
    ("Delete, caches warm", "delete", "reader_events_delete"),
    ("Delete, caches cold", "delete_cold", None),
    ("a step of playback", "tick", "reader_events_tick"),
]

# The short check: (label, (over, under), target), each ratio paired within one window_bench
# process (or one round of starts) and the median over CHECK_RUNS of them. Against the
# QListWidget peer ("peer"), hueloop promises to be no slower, and its Clear Events at most 0.35
# of the peer's; its Delete at 1,000,000 events at most 0.25 of the model/view peer's
# ("peer_mv"); at 1,000,000 events an action costs no more than 1.5 times what it costs at 10.
CHECK = [
    ("start-up to first paint on X11, hueloop / peer", ("x11_startup", "peer:x11_startup"), 1.0),
    ("start-up to first paint on X11, hueloop / floor", ("x11_startup", "floor:x11_startup"), 1.10),
    ("a press at 1,000,000 events, hueloop / peer", ("press_1m", "peer:press_1m"), 1.0),
    ("1,000,000 presses, window hidden, hueloop / peer", ("fill", "peer:fill"), 1.0),
    ("Delete at 1,000,000 events, hueloop / peer", ("delete_1m", "peer:delete_1m"), 1.0),
    ("Clear Events at 1,000,000 events, hueloop / peer", ("clear_1m", "peer:clear_1m"), 0.35),
    ("list repaint at 1,000,000 events, hueloop / peer", ("repaint_1m", "peer:repaint_1m"), 1.0),
] + [
    (f"{who}{label}, 1,000,000 / 10 events", (f"{side}_{name}_1m", f"{side}_{name}_10"), 1.5)
    for side, who in (("alone", ""), ("reader", "with a screen reader: "))
    for label, name in (("a press", "press"), ("a click on a strip", "click"),
                        ("a step of playback", "tick"))
] + [
    (f"{who}Delete at 1,000,000 events, caches {caches}, hueloop / peer_mv",
     (f"{side}_{name}_1m", f"peer_mv:{side}_{name}_1m"), 0.25)
    for side, who in (("alone", ""), ("reader", "with a screen reader: "))
    for caches, name in (("warm", "delete"), ("cold", "delete_cold"))
]
CHECK_RUNS = 3
# Rounds of starts on X11 in the check (each starts hueloop and the QListWidget peer once).
CHECK_STARTS = 5
# Room for a busy machine: the check fails only beyond this many times a target.
CHECK_MARGIN = 1.5


def run(program, *args, env=None):
    """Runs program; returns the time it was started (CLOCK_MONOTONIC, ns) and its figures."""
    started = time.monotonic_ns()
    done = subprocess.run([program, *args], capture_output=True, text=True, timeout=1800,
                          env=env)
    if done.returncode != 0:
        sys.exit(f"bench: {program} failed ({done.returncode}):\n{done.stderr}")
    figures, units = {}, {}
    for line in done.stdout.splitlines():
        name, value, unit = line.split()
        figures[name], units[name] = value, unit
    return started, figures, units


def median(values):
    return statistics.median(values) if values else float("nan")


def fmt(value, digits):
    return "n/a" if value != value else f"{value:,.{digits}f}"


def fmt_ratio(ratio):
    # Two significant digits, so that 0.0014 does not read as 0.00.
    return "n/a" if ratio != ratio else f"{ratio:.2f}" if ratio >= 0.1 else f"{ratio:.2g}"


def startup(bench, starts, sides=SIDES, prefix="", env=None):
    """Starts hueloop, the peers and the floor in turn; returns their start-up times and peak
    memory, one of each per round, as PREFIX + "startup" and PREFIX + "peak_rss"."""
    series = {side: {prefix + "startup": [], prefix + "peak_rss": []} for side in sides}
    programs = {side: os.path.join(bench, f"startup_{side}") for side in series}
    for program in programs.values():  # none pays alone for filling the file cache
        run(program, env=env)
    for _ in range(starts):
        for side, program in programs.items():
            started, figures, _ = run(program, env=env)
            series[side][prefix + "startup"].append(
                (int(figures["first_paint"]) - started) / 1e6)
            series[side][prefix + "peak_rss"].append(int(figures["peak_rss"]) / 1024)
    return series


def x11_startup(bench, starts, sides=SIDES):
    """The same starts on an X server of their own (Xvfb) with a private session bus, as the
    end-to-end tests run the program; the figures are named "x11_startup" and "x11_peak_rss"."""
    sys.path.insert(0, E2E)
    from harness import Session  # the end-to-end tests' X server and buses
    with Session(binary=os.path.join(bench, "startup_hueloop"), screen="800x600x24") as session:
        return startup(bench, starts, sides, prefix="x11_", env=session.env())


def startup_table(series):
    """The start-up figures of all four programs, and hueloop's over the floor's, each ratio
    paired by round (hueloop over the peers is in the side-by-side table already)."""
    rows = ["| figure | hueloop | floor | QListWidget peer | model/view peer | hueloop / floor |",
            "|---|---:|---:|---:|---:|---:|"]
    for label, name, unit in [("start-up to first paint", "startup", "ms"),
                              ("start-up peak memory", "peak_rss", "MiB"),
                              ("start-up to first paint on X11", "x11_startup", "ms"),
                              ("start-up peak memory on X11", "x11_peak_rss", "MiB")]:
        ours = series["hueloop"][name]
        cells = [f"{fmt(median(series[side][name]), 1)} {unit}"
                 for side in ("hueloop", "floor", "peer", "peer_mv")]
        ratios = [a / b for a, b in zip(ours, series["floor"][name]) if b > 0]
        cells.append(f"{fmt_ratio(median(ratios))} ({fmt_ratio(min(ratios))} .. "
                     f"{fmt_ratio(max(ratios))})" if ratios else "n/a")
        rows.append(f"| {label} | {' | '.join(cells)} |")
    return "\n".join(rows)


def windows(bench, runs, parts=("windows", "playback"), options=()):
    """Runs window_bench runs times; returns each figure's values per side, and the units."""
    series = {side: {} for side in SIDES}
    units, qt = {}, "unknown"
    for index in range(runs):
        print(f"bench: window_bench, run {index + 1} of {runs} ...", file=sys.stderr)
        program = os.path.join(bench, "window_bench")
        _, figures, run_units = run(program, *parts, *options)
        # Qt tells a screen reader anything only where its accessibility bridge is on, which
        # takes an X server and the accessibility bus; the offscreen platform has neither.
        # hueloop and the peers each get a process of their own there, as Qt's cache of what a
        # reader has read is one for the whole process.
        for part in ("reader", "reader_peers"):
            _, reader_figures, reader_units = run(sys.executable, "-B", ACCESSIBILITY_SESSION,
                                                  program, part, *options, env=on_screen())
            figures.update(reader_figures)
            run_units.update(reader_units)
        for key, value in figures.items():
            side, name = key.split(".", 1)
            if side == "qt":
                qt = value
                continue
            series[side].setdefault(name, []).append(float(value))
            units[name] = run_units[key]
    return series, units, qt


def on_screen():
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    return env


def reader(series):
    ours = series["hueloop"]
    rows = ["| action | no reader: 10 events | 1,000,000 | 1,000,000 / 10 "
            "| reader: 10 events | 1,000,000 | 1,000,000 / 10 | reader / none at 1,000,000 "
            "| events sent at 1,000,000 |",
            "|---|" + "---:|" * 8]
    for label, name, events_figure in READER:
        cells = []
        for side in ("alone", "reader"):
            small = ours.get(f"{side}_{name}_10", [])
            large = ours.get(f"{side}_{name}_1m", [])
            ratio = median([a / b for a, b in zip(large, small) if b > 0])
            cells += [f"{fmt(median(small), 0)} us", f"{fmt(median(large), 0)} us",
                      f"{fmt_ratio(ratio)} x"]
        over = median([a / b for a, b in zip(ours.get(f"reader_{name}_1m", []),
                                             ours.get(f"alone_{name}_1m", [])) if b > 0])
        events = fmt(median(ours.get(events_figure, [])), 0) if events_figure else ""
        rows.append(f"| {label} | {' | '.join(cells)} | {fmt_ratio(over)} x | {events} |")
    return "\n".join(rows)


def verdict(ratio):
    return "ahead" if ratio < 1 else "behind" if ratio > 1 else "level" if ratio == 1 else ""


def side_by_side(series, units):
    rows = ["| figure | hueloop | " + " | ".join(name for _, name in PEERS) + " | "
            + " | ".join(f"hueloop / {name}" for _, name in PEERS) + " | |",
            "|---|" + "---:|" * (1 + 2 * len(PEERS)) + "---|"]
    for label, name, digits in SIDE_BY_SIDE:
        ours = series["hueloop"].get(name, [])
        unit = units.get(name, "")
        values, ratios, notes = [], [], []
        for side, peer_name in PEERS:
            theirs = series[side].get(name, [])
            # Paired within a run (or a round of starts), so that load falls on both alike.
            ratio = median([a / b for a, b in zip(ours, theirs) if b > 0])
            values.append(f"{fmt(median(theirs), digits)} {unit}")
            ratios.append(fmt_ratio(ratio))
            notes.append(verdict(ratio))
        # "ahead of", "behind", "level with" the peer.
        words = {"ahead": "ahead of", "behind": "behind", "level": "level with"}
        if notes[0] == notes[1]:
            note = f"{words[notes[0]]} both" if notes[0] else ""
        else:
            note = "; ".join(f"{words[word]} the {peer_name}"
                             for word, (_, peer_name) in zip(notes, PEERS) if word)
        if name in BY_DESIGN:
            note += f" ({BY_DESIGN[name]})"
        rows.append(f"| {label} | {fmt(median(ours), digits)} {unit} | {' | '.join(values)} "
                    f"| {' | '.join(ratios)} | {note} |")
    return "\n".join(rows)


def per_run(series, name):
    """A figure's values, one per run: hueloop's, or the peer's for "peer:NAME"; for a pair
    (over, under), their ratio, paired within a run so that load falls on both alike."""
    if isinstance(name, tuple):
        return [a / b for a, b in zip(per_run(series, name[0]), per_run(series, name[1]))
                if b > 0]
    side, _, figure = name.rpartition(":")
    return series[side or "hueloop"].get(figure, [])


def own(series, units):
    rows = ["| figure | median | min .. max | target | |", "|---|---:|---:|---|---|"]
    for label, name, digits, unit, target in OWN:
        values = per_run(series, name)
        value = median(values)

        # A ratio far below 1 keeps two significant digits rather than reading as 0.00.
        def show(number):
            return fmt_ratio(number) if unit == "x" and 0 < number < 0.1 else fmt(number, digits)
        spread = f"{show(min(values))} .. {show(max(values))}" if values else "-"
        result, wanted = "", ""
        if target:
            comparison, limit = target
            wanted = f"{comparison} {limit:g} {unit}".strip()
            met = value <= limit if comparison == "<=" else value == limit
            result = "met" if met else "MISSED"
        rows.append(f"| {label} | {show(value)} {unit} | {spread} | {wanted} | {result} |")
    return "\n".join(rows)


def first_line(command):
    try:
        return subprocess.run(command, capture_output=True, text=True).stdout.splitlines()[0]
    except (OSError, IndexError):
        return "unknown"


def machine(build, qt, source, load_before):
    with open("/proc/cpuinfo") as cpuinfo:
        models = re.findall(r"^model name\s*:\s*(.*)$", cpuinfo.read(), re.M)
    with open("/proc/meminfo") as meminfo:
        kib = int(re.search(r"MemTotal:\s*(\d+)", meminfo.read()).group(1))
    os_name = platform.freedesktop_os_release().get("PRETTY_NAME", "unknown")
    compiler = "unknown"
    with open(os.path.join(build, "CMakeCache.txt")) as cache:
        found = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.*)$", cache.read(), re.M)
        if found:
            compiler = first_line([found.group(1), "--version"])
    return "\n".join([
        f"- CPU: {models[0] if models else 'unknown'}, {cores()}",
        f"- Memory: {kib / 1024 / 1024:.1f} GiB",
        f"- OS: {os_name}, Linux {platform.release()} ({platform.machine()})",
        f"- Qt: {qt} (offscreen platform)",
        f"- Compiler: {compiler}, Release build",
        f"- Source measured: {source}",
        f"- Load average (1, 5, 15 min): {load_before} at the start, "
        f"{load_average()} at the end",
    ])


def cgroup_quota():
    """The CPU quota of this process's cgroup in cores (cpu.max of cgroup v2, or the cpu
    controller's cfs quota of v1), or None where there is none."""
    try:
        with open("/proc/self/cgroup") as cgroup:
            lines = [line.split(":", 2) for line in cgroup.read().splitlines()]
    except OSError:
        return None
    for _, controllers, path in lines:
        try:
            if controllers == "":
                with open(os.path.join("/sys/fs/cgroup", path.lstrip("/"), "cpu.max")) as limit:
                    quota, period = limit.read().split()
            elif "cpu" in controllers.split(","):
                folder = os.path.join("/sys/fs/cgroup", controllers, path.lstrip("/"))
                with open(os.path.join(folder, "cpu.cfs_quota_us")) as limit:
                    quota = limit.read().strip()
                with open(os.path.join(folder, "cpu.cfs_period_us")) as limit:
                    period = limit.read().strip()
            else:
                continue
        except (OSError, ValueError):
            continue
        if quota not in ("max", "-1"):
            return int(quota) / int(period)
    return None


def cores():
    """The cores the machine has, and those this process may really use: its CPU affinity and,
    where the cgroup caps it, the cgroup's CPU quota."""
    total = os.cpu_count() or 0
    usable = len(os.sched_getaffinity(0))
    text = (f"{total} logical processors, all of which this process may use" if usable == total
            else f"{total} logical processors, of which this process may use {usable}")
    quota = cgroup_quota()
    if quota is not None:
        text += f", and its cgroup gives it at most {quota:g} cores' time"
    return text


def load_average():
    with open("/proc/loadavg") as loadavg:
        return " ".join(loadavg.read().split()[:3])


def check(bench):
    """Prints each ratio of CHECK beside its target; returns the exit status."""
    began, load_before = time.monotonic(), load_average()
    print(f"bench: start-up on X11, {CHECK_STARTS} starts of hueloop, the peer and the floor ...",
          file=sys.stderr)
    series = x11_startup(bench, CHECK_STARTS, sides=("hueloop", "peer", "floor"))
    window_series, _, _ = windows(bench, CHECK_RUNS, parts=("windows",), options=("--quick",))
    for side, figures in window_series.items():
        series.setdefault(side, {}).update(figures)
    over = 0
    width = max(len(label) for label, _, _ in CHECK)
    for label, name, target in CHECK:
        value = median(per_run(series, name))
        limit = target * CHECK_MARGIN
        # A ratio that is missing (nan) fails too.
        ok = value <= limit
        over += not ok
        result = "FAIL" if not ok else "ok" if value <= target else "ok, above its target"
        print(f"{label:<{width}}  {fmt_ratio(value):>6} x  target <= {target:.2f}  "
              f"limit {limit:.2f}  {result}")
    minutes = (time.monotonic() - began) / 60
    print(f"bench: check {'FAILED' if over else 'passed'}: {over} of {len(CHECK)} ratios over "
          f"{CHECK_MARGIN:g} x their targets; medians of {CHECK_RUNS} runs, {minutes:.1f} "
          f"minutes, load average {load_before} at the start, {load_average()} at the end")
    return 1 if over else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--starts", type=int, default=15)
    parser.add_argument("--out", default="docs/benchmarks.md")
    parser.add_argument("--source", default="unknown")
    parser.add_argument("--check", action="store_true",
                        help="only the ratios of CHECK, with fewer samples; writes nothing")
    options = parser.parse_args()
    bench = os.path.join(options.build, "bench")
    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    if options.check:
        sys.exit(check(bench))
    began, load_before = time.monotonic(), load_average()

    print(f"bench: start-up, {options.starts} starts of each ...", file=sys.stderr)
    series = startup(bench, options.starts)
    print(f"bench: start-up on X11, {options.starts} starts of each ...", file=sys.stderr)
    for side, figures in x11_startup(bench, options.starts).items():
        series[side].update(figures)
    window_series, units, qt = windows(bench, options.runs)
    for side, figures in window_series.items():
        series[side].update(figures)
    units.update(startup="ms", peak_rss="MiB", x11_startup="ms", x11_peak_rss="MiB")

    with open(os.path.join(HERE, "benchmarks.md.in")) as template:
        report = string.Template(template.read()).substitute(
            date=time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
            machine=machine(options.build, qt, options.source, load_before),
            side_by_side=side_by_side(series, units),
            startup=startup_table(series),
            own=own(series, units),
            reader=reader(series),
            cores=cores(),
            runs=options.runs,
            starts=options.starts,
            minutes=f"{(time.monotonic() - began) / 60:.1f}",
        )
    with open(options.out, "w") as out:
        out.write(report)
    print(report)


if __name__ == "__main__":
    main()
