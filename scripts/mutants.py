# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

# The work of scripts/mutants, which installs what it needs and starts this with the root of the
# tree first: exact text replacement and the bookkeeping are plainer in Python than in shell.

import argparse, datetime, os, re, shutil, subprocess, sys, time
import xml.etree.ElementTree as ET

root = sys.argv[1]
parser = argparse.ArgumentParser(prog="scripts/mutants")
parser.add_argument("pattern", nargs="?", default=None)
parser.add_argument("--keep-going", action="store_true")
parser.add_argument("--timeout", type=int, default=120)
parser.add_argument("--check", action="store_true")
args = parser.parse_args(sys.argv[2:])

LIST = os.path.join(root, "scripts", "mutants.list")
WORK = os.path.join(root, "build-mutants")
SRC = os.path.join(WORK, "src")
LOGS = os.path.join(WORK, "logs")
JOBS = str(os.cpu_count() or 1)


def fail(message):
    print(f"hueloop: {message}", file=sys.stderr)
    sys.exit(2)


# ---- the list: entries separated by blank lines; see the head of scripts/mutants.list

def read_list():
    faults, entry = [], None

    def close():
        if entry is None:
            return
        for key in ("name", "file", "sees"):
            if key not in entry:
                fail(f"{LIST}:{entry['line']}: the entry has no '{key}:'")
        if not entry["find"]:
            fail(f"{LIST}:{entry['line']}: the entry has no '-' line, the text to find")
        if any(f["name"] == entry["name"] for f in faults):
            fail(f"{LIST}:{entry['line']}: a second fault named {entry['name']}")
        faults.append(entry)

    with open(LIST, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                close()
                entry = None
                continue
            if entry is None:
                entry = {"line": number, "find": [], "replace": []}
            if line.startswith("-"):
                entry["find"].append(line[1:])
            elif line.startswith("+"):
                entry["replace"].append(line[1:])
            else:
                key, sep, value = line.partition(":")
                if not sep or key not in ("name", "file", "sees", "unseen"):
                    fail(f"{LIST}:{number}: expected name:, file:, sees:, unseen:, -text or +text")
                entry[key] = value.strip()
    close()
    for fault in faults:
        fault["find"] = "\n".join(fault["find"])
        fault["replace"] = "\n".join(fault["replace"])
    return faults


# ---- the copy: only files whose bytes changed are written, so the build stays incremental

def tree_files():
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         cwd=root, check=True, capture_output=True).stdout
    return [p for p in out.decode().split("\0") if p and os.path.isfile(os.path.join(root, p))]


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def sync_copy():
    files = tree_files()
    for rel in files:
        with open(os.path.join(root, rel), "rb") as f:
            data = f.read()
        dest = os.path.join(SRC, rel)
        write_if_changed(dest, data)
        shutil.copymode(os.path.join(root, rel), dest)
    keep = set(files)
    for dirpath, dirnames, filenames in os.walk(SRC):
        if dirpath == SRC:
            dirnames[:] = [d for d in dirnames if not d.startswith("build")]
        for name in filenames:
            rel = os.path.relpath(os.path.join(dirpath, name), SRC)
            if rel not in keep:
                os.remove(os.path.join(dirpath, name))


# ---- build and suite

def run_logged(command, log):
    with open(log, "a") as out:
        out.write("$ " + " ".join(command) + "\n")
        out.flush()
        return subprocess.run(command, cwd=SRC, stdout=out, stderr=subprocess.STDOUT).returncode


def build(log):
    return run_logged(["cmake", "--build", "--preset", "release", "-j", JOBS], log) == 0


def suite(log, junit):
    if os.path.exists(junit):
        os.remove(junit)
    return run_logged(["ctest", "--preset", "release", "-j", JOBS, "--stop-on-failure",
                       "--timeout", str(args.timeout), "--output-junit", junit], log) == 0


# QTest's own words for a failing function, and for a test program that died.
QTEST_FAIL = re.compile(r"^FAIL!\s+:\s+\w+::(\w+)\(", re.M)
QTEST_SIGNAL = re.compile(r"^Received signal (\d+)", re.M)


def failures(junit):
    """The tests that failed, from CTest's JUnit report: each with the QTest functions that
    failed in it, or the signal it died of, where its own output says so."""
    try:
        cases = ET.parse(junit).getroot().iter("testcase")
    except (OSError, ET.ParseError):
        return "the suite failed; CTest wrote no readable JUnit report"
    tests = []
    for case in cases:
        if case.get("status") != "fail":
            continue
        out = case.findtext("system-out") or ""
        functions = list(dict.fromkeys(QTEST_FAIL.findall(out)))
        signal = QTEST_SIGNAL.search(out)
        name = case.get("name")
        if functions:
            name += ": " + ", ".join(functions)
        if signal:
            name += f" (signal {signal.group(1)})"
        tests.append(name)
    return "; ".join(tests) or "the suite failed, but no test in CTest's JUnit report did"


# ---- the run

faults = read_list()
chosen = [f for f in faults if not args.pattern or re.search(args.pattern, f["name"])]
if not chosen:
    fail(f"no fault's name matches {args.pattern}")

if args.check:
    stale = 0
    for fault in chosen:
        try:
            with open(os.path.join(root, fault["file"]), encoding="utf-8") as f:
                found = f.read().count(fault["find"])
        except FileNotFoundError:
            found = -1
        if found != 1:
            stale += 1
            why = "file gone" if found < 0 else f"text found {found} times"
            print(f"stale: {fault['name']} ({fault['file']}: {why})")
    print(f"{len(chosen) - stale} of {len(chosen)} faults apply to the source")
    sys.exit(1 if stale else 0)

os.makedirs(LOGS, exist_ok=True)
for old in os.listdir(LOGS):
    os.remove(os.path.join(LOGS, old))
sync_copy()
revision = subprocess.run(["git", "describe", "--always", "--dirty"], cwd=root,
                          capture_output=True, text=True).stdout.strip() or "unknown"
started = time.monotonic()

print(f"== the suite without faults (source: git {revision}; copy and build in {WORK})")
baseline = os.path.join(LOGS, "0-no-fault.log")
baseline_junit = os.path.join(LOGS, "0-no-fault.xml")
if run_logged(["cmake", "--preset", "release"], baseline) != 0 or not build(baseline):
    fail(f"the unchanged copy does not build; see {baseline}")
t0 = time.monotonic()
if not suite(baseline, baseline_junit):
    fail(f"the suite fails without any fault ({failures(baseline_junit)}); see {baseline}")
print(f"   passes, {time.monotonic() - t0:.0f} s")

results = []
stopped = False
for number, fault in enumerate(chosen, 1):
    path = os.path.join(SRC, fault["file"])
    log = os.path.join(LOGS, f"{number:02d}-{fault['name']}.log")
    junit = os.path.join(LOGS, f"{number:02d}-{fault['name']}.xml")
    t0 = time.monotonic()
    try:
        with open(path, encoding="utf-8", newline="") as f:
            original = f.read()
    except FileNotFoundError:
        original = None
    found = 0 if original is None else original.count(fault["find"])
    if found != 1:
        outcome = "stale"
        detail = "file gone" if original is None else \
            ("text not found" if found == 0 else f"text found {found} times")
    else:
        try:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(original.replace(fault["find"], fault["replace"]))
            if not build(log):
                outcome, detail = "does not build", ""
            elif suite(log, junit):
                outcome, detail = "survived", ""
            else:
                outcome, detail = "killed", failures(junit)
        finally:
            # Written afresh, so the next build compiles the file again.
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(original)
    seconds = time.monotonic() - t0
    results.append((fault, outcome, detail, seconds))
    shown = outcome + (f" ({detail})" if detail else "")
    if outcome == "survived" and fault.get("unseen"):
        shown += " - no user could see it: " + fault["unseen"]
    print(f"{number:2d}/{len(chosen)} {fault['name']:44s} {shown}  [{seconds:.0f} s]", flush=True)
    if outcome == "survived" and not fault.get("unseen") and not args.keep_going:
        stopped = True
        print(f"   a fault a user would see survived; stopped (--keep-going goes on). "
              f"Log: {log}")
        break

elapsed = time.monotonic() - started
count = {k: sum(1 for _, o, _, _ in results if o == k)
         for k in ("killed", "survived", "stale", "does not build")}
seen_survivors = [f["name"] for f, o, _, _ in results if o == "survived" and not f.get("unseen")]
unseen_survivors = count["survived"] - len(seen_survivors)
ran = count["killed"] + count["survived"]
score = f"{count['killed']} of {ran} faults killed" + \
    (f" ({100 * count['killed'] / ran:.0f} %)" if ran else "")
print(f"\n{score}; {len(seen_survivors)} survivor(s) a user would see, "
      f"{unseen_survivors} that no user could see"
      + "".join(f"; {count[k]} {k}" for k in ("stale", "does not build") if count[k])
      + f". {elapsed / 60:.1f} minutes in all.")

whole = not args.pattern and not stopped
if whole:
    def cell(text):
        return text.replace("|", "\\|")
    lines = [
        "# Mutation testing",
        "",
        "Realistic faults from `scripts/mutants.list`, put into the code one at a time; after each,",
        "the release build and the whole suite ran (`scripts/mutants --keep-going` renews this page).",
        "A fault is *killed* when a test fails, *survived* when every test passes.",
        "",
        f"- Date: {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC",
        f"- Source: git {revision}",
        f"- Score: **{score}**; survivors a user would see: "
        + (", ".join(f"`{n}`" for n in seen_survivors) if seen_survivors else "none")
        + f"; survivors no user could see: {unseen_survivors}",
        f"- Time: {elapsed / 60:.1f} minutes, {JOBS} jobs at a time (what the machine reports; "
        "its real share may be fewer cores), including the suite's run without faults",
        "",
        "| fault | file | what a user sees | result | s |",
        "|---|---|---|---|---:|",
    ]
    for fault, outcome, detail, seconds in results:
        result = f"**{outcome}**" if outcome != "killed" else "killed"
        if detail:
            result += f" ({detail})"
        sees = fault["sees"]
        if fault.get("unseen"):
            sees += f"; *no user could see it:* {fault['unseen']}"
        lines.append(f"| `{fault['name']}` | `{fault['file']}` | {cell(sees)} | {cell(result)} "
                     f"| {seconds:.0f} |")
    with open(os.path.join(root, "docs", "mutants.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("written to docs/mutants.md")
else:
    print("not written to docs/mutants.md: only a run of the whole list is")

bad = seen_survivors or count["stale"] or count["does not build"] or stopped
sys.exit(1 if bad else 0)
