#!/usr/bin/env python3
"""The window as a blind user hears it: Orca, Debian's screen reader, against the program,
with the keyboard alone. What Orca says is read from its debug log, which records every
utterance whether or not a voice speaks it. Each step waits for the words it expects (never
for a fixed time) and fails naming what Orca said instead.

Run on an X server and a session bus of its own (tests/ui/test_orca.sh):
    orca_check.py PROGRAM KVZ_BILL
KVZ_BILL, the command-line tool, gives the bills and the error message to expect. The
program and the tool run in the same locale, so their amounts agree.
KVZ_ORCA_WAIT: seconds to wait for any one utterance (30); KVZ_ORCA_LOG: a path to keep
Orca's whole debug log at, for a run that fails.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROGRAM, KVZ_BILL = sys.argv[1], sys.argv[2]
WAIT = float(os.environ.get("KVZ_ORCA_WAIT", "30"))  # seconds for any one utterance

work = tempfile.mkdtemp(prefix="kvz-orca.")
env = dict(os.environ, HOME=work, XDG_RUNTIME_DIR=os.path.join(work, "run"),
           XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_DATA_HOME=os.path.join(work, "data"))
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
log_path = os.path.join(work, "orca.log")
processes = []

# Orca as the test runs it: its debug log written line by line, so that a step can wait for
# the words it expects (Orca writes it through a buffer of some kilobytes); and in a world of
# its own. Orca refuses to start where another Orca of the same user runs, anywhere on the
# machine (it asks `pgrep -u UID -x orca`), and names itself "orca" for the others to find.
# The test's Orca neither sees another (a user's own, or a second run of this test) nor is
# seen: it names itself "kvz-test-orca", and its question finds no other. Its bus, its home
# and its speech server are the test's own already.
ORCA_OF_ITS_OWN = """
import builtins, ctypes, runpy, subprocess, sys, types
orca, log = sys.argv[1:3]
real_open = builtins.open
def open_log_by_lines(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log and "w" in mode:
        buffering = 1
    return real_open(file, mode, buffering, *args, **kwargs)
builtins.open = open_log_by_lines
def own_name(_):
    ctypes.CDLL(None).prctl(15, ctypes.c_char_p(b"kvz-test-orca"), 0, 0, 0)
    sys.argv[0] = "kvz-test-orca"
sys.modules["setproctitle"] = types.SimpleNamespace(setproctitle=own_name)
real_popen = subprocess.Popen
def no_other_orca(args, *rest, **kwargs):
    if isinstance(args, str) and args.startswith("pgrep ") and args.endswith(" -x orca"):
        args = "true"
    return real_popen(args, *rest, **kwargs)
subprocess.Popen = no_other_orca
sys.argv = [orca, "--debug-file=" + log]
runpy.run_path(orca, run_name="__main__")
"""


def start(*command, **kwargs):
    p = subprocess.Popen(command, env=kwargs.pop("env", env), stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
    processes.append(p)
    return p


def stop_all():
    keep = os.environ.get("KVZ_ORCA_LOG")  # where to keep Orca's whole log
    if keep and os.path.exists(log_path):
        shutil.copyfile(log_path, keep)
    for p in reversed(processes):
        p.terminate()
    for p in reversed(processes):
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
    shutil.rmtree(work, ignore_errors=True)


def said():
    """Everything Orca has said so far, in order."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return re.findall(r"SPEECH OUTPUT: '(.*?)'(?:\s*\{|\[|$)", text, flags=re.M)


class Heard(Exception):
    pass


def wait_for(pattern, since, what):
    """Waits until Orca says something that matches `pattern` (a regular expression) after
    the first `since` utterances; returns the index of that utterance."""
    deadline = time.monotonic() + WAIT
    while True:
        words = said()
        for i in range(since, len(words)):
            if re.search(pattern, words[i]):
                return i
        if time.monotonic() > deadline:
            heard = "\n  ".join(words[since:]) or "(nothing)"
            raise Heard(f"{what}: Orca never said /{pattern}/; after the step it said:\n  {heard}")
        time.sleep(0.1)


def keys(*names):
    """Presses keys on the focused window, as a user does, one at a time."""
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def bill(*options):
    """The total with VAT that the window shows for these inputs, as the window writes it."""
    out = subprocess.run([KVZ_BILL, "--json", *options], check=True, capture_output=True,
                         text=True, env=os.environ).stdout
    return json.loads(out)["LabelSumAll"]


def error_message(*options):
    run = subprocess.run([KVZ_BILL, *options], capture_output=True, text=True, env=os.environ)
    assert run.returncode == 1, run
    return run.stderr.strip()


def selection_deleted_once_at_most(since, failures, step):
    """A commit changes nothing that a screen reader should hear. Typing over a field's
    selected text may make Orca say "Selection deleted" once (Orca 43 does, Orca 48 at times,
    after the key that follows); a commit that told of a text removed makes it twice."""
    words = said()[since:]
    if sum("Selection deleted" in w for w in words) > 1:
        failures.append(f"{step}: Orca said \"Selection deleted\" more than once: {words}")


def main():
    failures = []

    def expect(pattern, since, what):
        """A check: Orca says this; a failure is noted and the run goes on."""
        try:
            return wait_for(pattern, since, what)
        except Heard as e:
            failures.append(str(e))
            print(f"FAIL: {what}", flush=True)
            return None

    def focus(key, pattern, what):
        """A step of the way: the key moves the focus, and Orca names where it went (the run
        stops where it cannot tell where it is)."""
        mark = len(said())
        keys(key)
        wait_for(pattern, mark, what)
        return mark

    def heard(step, since):
        print(f"{step}:", " | ".join(said()[since:]), flush=True)

    start(os.environ.get("KVZ_ATSPI_BUS_LAUNCHER", "/usr/libexec/at-spi-bus-launcher"),
          "--launch-immediately")
    wm = start("openbox")
    subprocess.run(["bash", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         "wm_ready.sh"), "openbox", str(wm.pid)],
                   check=True, env=env)
    app_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    start(PROGRAM, env=app_env)
    # xdotool's own wait (--sync) was seen to give up at once, exit 1, in a busy root while
    # the window manager took the window: asked again until it is found.
    deadline = time.monotonic() + WAIT
    while True:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "KVZ"],
                               capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            break
        if time.monotonic() > deadline:
            raise RuntimeError(f"no window named KVZ on the screen in {WAIT} s")
        time.sleep(0.1)
    # Orca's own words (key names, roles, "Selection deleted") in English, which the checks
    # look for; the program and the tool keep the test's locale.
    orca = start(sys.executable, "-c", ORCA_OF_ITS_OWN, shutil.which("orca"), log_path,
                 env=dict(env, LC_ALL="C.UTF-8", LANGUAGE="en"))
    try:
        wait_for(r"^Screen reader on", 0, "Orca starting")
    except Heard:
        if orca.poll() is not None:
            raise Heard(f"Orca ended at start (status {orca.returncode}); it does so where "
                        "it finds another Orca of this user, which it should not see here") from None
        raise
    mark = len(said())
    subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)

    # At start: the day field with both its captions and its whole value.
    # The way is found by the fields' descriptions, which every build of the window gives.
    wait_for(r"Κιλοβατώρες ημέρας", mark, "the day field on start")
    expect(r"kWh: Ημέρας", mark, "the day field's name, both captions")
    expect(r"^1100 selected", mark, "the day field's whole value on start")
    heard("At start", mark)

    # A new day consumption and Enter: the new total, and no "Selection deleted" but the
    # one for the typing over the selected value.
    typed = len(said())
    type_text("800")
    mark = len(said())
    keys("Return")
    expect(re.escape(bill("--day", "800")), mark, "the total after Enter")

    # The night field: its captions and value; one character typed and Tab (which commits
    # and computes); back again, and the one-character value is read. Until a key is typed,
    # nothing since Enter says "Selection deleted" (typing over a selection does).
    mark = focus("Tab", r"Κιλοβατώρες νύχτας", "the night field")
    expect(r"kWh: Νύχτας", mark, "the night field's name, both captions")
    expect(r"^600 selected", mark, "the night field's whole value")
    selection_deleted_once_at_most(typed, failures, "typing, Enter and Tab")
    heard("Typing, Enter and Tab", typed)
    typed = len(said())
    type_text("7")
    mark = focus("Tab", r"Ημέρες χρέωσης", "the days field")
    expect(re.escape(bill("--day", "800", "--night", "7")), mark,
           "the total after leaving the night field")
    mark = focus("shift+Tab", r"Κιλοβατώρες νύχτας", "the night field again")
    selection_deleted_once_at_most(typed, failures, "typing and leaving the field")
    expect(r"^7 selected", mark, "a one-character value")
    heard("Back at the night field", mark)
    focus("Tab", r"Ημέρες χρέωσης", "the days field")

    # The supply list: its value on focus, and on Down the new value and the new total.
    mark = focus("Tab", r"Παροχή", "the supply list")
    expect(r"1X35", mark, "the supply list's value on focus")
    heard("The supply list", mark)
    mark = len(said())
    keys("KP_Enter")  # Orca's "where am I"
    expect(r"1X35", mark, "the supply list's value in \"where am I\"")
    heard("Where am I", mark)
    mark = len(said())
    keys("Down")
    expect(re.escape(bill("--day", "800", "--night", "7", "--supply", "3X35")), mark,
           "the total after a list choice")
    expect(r"3X35", mark, "the supply list's new value")
    heard("After Down", mark)

    # The tariff option: Tab to the option that is set, Down to the single rate.
    for name in ("ΦΠΑ", "Look", "Θέση", "About", "Κλείσε"):
        focus("Tab", name, f"the control {name}")
    focus("Tab", r"Εχω νυχτερινό τιμολόγιο", "the tariff option")
    mark = focus("Down", r"Δεν έχω νυχτερινό τιμολόγιο", "the single rate")
    expect(re.escape(bill("--day", "800", "--night", "7", "--supply", "3X35", "--no-night")),
           mark, "the total after the tariff option")
    expect(r"kWh: Νύχτας 0, ανενεργό", mark, "the night field's new state")
    heard("After the tariff option", mark)

    # A slip: the error box's message, then nothing of a bill until the next good one.
    focus("Tab", r"Version", "the Version button")
    focus("Tab", r"Κιλοβατώρες ημέρας", "the day field, round the tab order")
    type_text("8x0")
    mark = len(said())
    keys("Return")
    wait_for(r"Error", mark, "the error box")
    expect(re.escape(error_message("--day", "8x0")), mark, "the error box's message")
    heard("After a slip", mark)
    # Mended back to the number before the slip: the same total, said, as the mend is taken.
    focus("Return", r"Κιλοβατώρες ημέρας", "the day field after the box")
    type_text("800")
    keys("Return")
    total = bill("--day", "800", "--night", "7", "--supply", "3X35", "--no-night")
    i = expect(re.escape(total), mark, "the total after the slip is mended")
    between = [w for w in said()[mark:i] if "Σύνολο όλων με ΦΠΑ" in w]
    if between:
        failures.append(f"a total was said after the error box: {between}")

    # The position statement window: its text box named by the window's caption.
    for name in (r"Ημέρες χρέωσης", r"Παροχή", r"ΦΠΑ", r"Look", r"Θέση"):
        focus("Tab", name, f"the control {name}")
    mark = len(said())
    keys("space")
    expect(r"Να ξεκαθαρίσουμε κάτι.*text", mark, "the statement's text box by its name")
    heard("The statement window", mark)

    if failures:
        print("\n\n".join(failures), file=sys.stderr)
        return 1
    print("Orca said what the window shows, at each step.")
    return 0


try:
    status = main()
except Exception as e:  # a tool failed: show what Orca had said
    print(f"orca_check.py: {e}\nOrca said: {said()}", file=sys.stderr)
    status = 1
finally:
    stop_all()
sys.exit(status)
