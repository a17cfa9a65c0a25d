#!/usr/bin/env python3
"""A test whose tools are missing did not run, and says so: with each tool it needs hidden in
turn, each test script exits 77 (ctest's "Not Run (Skipped)") and names the tool, and fails
where KVZ_STRICT_DEPENDENCIES is on.

Usage: missing_tools.py KVZ_CALCS KVZ_BILL BUILD_DIR VERSION
A tool is hidden by a PATH of links to every other command; the AT-SPI bus's launcher,
which lies outside PATH, by its setting; pyatspi by a module of that name that cannot be
imported; the Greek locale by a LOCPATH without it.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
PROGRAM, BILL, BUILD, VERSION = sys.argv[1:5]


def ui(script, *args):
    return ["bash", os.path.join(HERE, "ui", script), *args]


# (the script, the tools it needs): each tool is a command name, or one of the special
# names below.
CASES = [
    (ui("test_atspi.sh", PROGRAM),
     ["Xvfb", "xauth", "dbus-run-session", "launcher", "xdotool", "pyatspi"]),
    (ui("test_orca.sh", PROGRAM, BILL),
     ["Xvfb", "xauth", "dbus-run-session", "launcher", "orca", "openbox", "xdotool"]),
    (ui("test_orca_beside.sh", PROGRAM, BILL),
     ["Xvfb", "xauth", "dbus-run-session", "launcher", "orca", "ps"]),
    (ui("test_density.sh", PROGRAM), ["Xvfb", "xauth", "xprop", "xwininfo", "xdotool"]),
    (ui("with_wm.sh", "icewm", PROGRAM), ["Xvfb", "xauth", "xprop", "xmessage", "icewm"]),
    (ui("with_wm.sh", "openbox", PROGRAM), ["openbox"]),
    (["bash", os.path.join(HERE, "cli", "test_kvz_bill.sh"), BILL], ["el_GR.UTF-8"]),
    (["bash", os.path.join(HERE, "cli", "test_install.sh"), BUILD, SOURCE, VERSION],
     ["desktop-file-validate", "appstreamcli", "windres"]),
]
# The names a missing tool goes by in PATH.
COMMANDS = {"windres": ["x86_64-w64-mingw32-windres", "i686-w64-mingw32-windres"]}


def path_without(names, folder):
    """A folder of links to every command on PATH but these."""
    os.makedirs(folder)
    for directory in os.environ["PATH"].split(os.pathsep):
        try:
            entries = list(os.scandir(directory))
        except OSError:
            continue
        for entry in entries:
            link = os.path.join(folder, entry.name)
            if entry.name in names or os.path.lexists(link):
                continue
            if entry.is_file() and os.access(entry.path, os.X_OK):
                os.symlink(entry.path, link)
    return folder


def hidden(tool, work):
    """The environment of a run with this tool hidden."""
    env = {k: v for k, v in os.environ.items() if k != "KVZ_STRICT_DEPENDENCIES"}
    if tool == "launcher":
        env["KVZ_ATSPI_BUS_LAUNCHER"] = os.path.join(work, "no-such-launcher")
    elif tool == "pyatspi":
        stub = os.path.join(work, "stub")
        os.makedirs(stub, exist_ok=True)
        with open(os.path.join(stub, "pyatspi.py"), "w") as f:
            f.write("raise ImportError('hidden by the test')\n")
        env["PYTHONPATH"] = stub
    elif tool == "el_GR.UTF-8":
        env["LOCPATH"] = os.path.join(work, "no-locales")
    else:
        env["PATH"] = path_without(set(COMMANDS.get(tool, [tool])), os.path.join(work, "bin"))
    return env


failures = 0
runs = 0
for command, tools in CASES:
    for tool in tools:
        for strict in (False, True):
            with tempfile.TemporaryDirectory() as work:
                env = hidden(tool, work)
                if strict:
                    env["KVZ_STRICT_DEPENDENCIES"] = "ON"
                run = subprocess.run(command, env=env, stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, timeout=300)
            runs += 1
            said = run.stdout + run.stderr
            want = 1 if strict else 77
            word = "FAIL" if strict else "skipped:"
            name = "no-such-launcher" if tool == "launcher" else tool
            what = f"{os.path.basename(command[1])} {' '.join(command[2:3])} without {tool}" \
                   f"{', strict' if strict else ''}"
            if run.returncode == want and word in said and name in said:
                print(f"ok   {what}: exit {want}")
            else:
                failures += 1
                print(f"FAIL {what}: exit {run.returncode}, not {want} naming {name}:\n  "
                      + "\n  ".join(said.strip().splitlines()[-5:]))
print(f"{runs - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
