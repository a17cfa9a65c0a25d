"""Reads KVZ_Calcs through AT-SPI, as a screen reader does, and checks what it hears.

KVZ_ATSPI_WAIT: how many seconds the program may take to show up (default 10; more under an
emulator). KVZ_SCREENSHOT: a screenshot of the screen is saved there once the bill is read.
KVZ_TYPE_DAY with KVZ_EXPECT_TOTAL: that day consumption is typed into the day field and
Enter pressed, as a user would, and the total with VAT must then read KVZ_EXPECT_TOTAL;
KVZ_SCREENSHOT_AFTER is the screenshot of that.
"""
import os
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

import pyatspi

WAIT = float(os.environ.get("KVZ_ATSPI_WAIT", "10"))
STARTED = time.monotonic()


def find_app():
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "KVZ_Calculator":
                return app
        time.sleep(0.1)
    sys.exit("KVZ_Calculator is not on the accessibility bus")


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def read_tree(app):
    seen = {}
    for node in nodes(app):
        seen.setdefault(node.getRoleName(), []).append(node)
    return seen


def label_starting(seen, head):
    return next((n.name for n in seen.get("label", []) if n.name.startswith(head)), None)


app = find_app()
# The whole window, the bill's labels included, once it is on the bus.
deadline = time.monotonic() + WAIT
seen = read_tree(app)
while label_starting(seen, "Σύνολο όλων με ΦΠΑ:") is None and time.monotonic() < deadline:
    time.sleep(0.2)
    seen = read_tree(app)

failures = []
def expect(condition, what):
    if not condition:
        failures.append(what)

# A field's name holds the captions shown beside it, as a voice-control user says them.
texts = [n.name for n in seen.get("text", [])]
expect(sorted(texts) == sorted(["kWh: Ημέρας", "kWh: Νύχτας", "Ημέρες:"]), f"fields: {texts}")
combos = {tuple(labelled_by(n)) for n in seen.get("combo box", [])}
expect(combos == {("Παροχή:",), ("ΦΠΑ:",)}, f"lists labelled by: {combos}")
# A voice-control user says what he sees: each name holds the caption shown.
# Qt 6.4 gives a push button the role "push button", Qt 6.8 "button": the same control.
push_buttons = seen.get("push button", []) + seen.get("button", [])
buttons = sorted(n.name for n in push_buttons)
expect(buttons == sorted(["Look", "Θέση", "Version", "About", "Κλείσε"]), f"buttons: {buttons}")
expect(all(n.description for n in push_buttons), "a button has no description")
radios = sorted(n.name for n in seen.get("radio button", []))
expect(radios == sorted(["'Εχω νυχτερινό τιμολόγιο", "Δεν έχω νυχτερινό τιμολόγιο"]), f"options: {radios}")
frames = [n.name for n in seen.get("frame", [])]
expect(frames == ["Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ"], f"main window frames: {frames}")
labels = [n.name for n in seen.get("label", [])]
expect(any(l.startswith("Σύνολο όλων με ΦΠΑ: 218") for l in labels), "total with VAT not read")
expect(any(l.startswith("Χρέωση ενέργειας (Ανταγωνιστικές χρεώσεις), Ενέργεια ημέρας: 89")
           for l in labels), "day energy not read with its group")
# A charge is named with its group, so that the two networks' charges sound apart; a
# subtotal's caption names its group already.
power = sorted(l.split(":")[0] for l in labels if "Χρέωση ισχύος" in l)
expect(power == ["Δίκτυο διανομής, Χρέωση ισχύος", "Δίκτυο μεταφοράς, Χρέωση ισχύος"],
       f"the power charges: {power}")
expect(any(l.startswith("Σύνολο για Δίκτυο διανομής:") for l in labels), "a subtotal's name")

checks = 10
heard_after = time.monotonic() - STARTED
print("start bill heard:", label_starting(seen, "Σύνολο όλων με ΦΠΑ:"))
if os.environ.get("KVZ_SCREENSHOT"):
    subprocess.run(["import", "-window", "root", os.environ["KVZ_SCREENSHOT"]], check=False)

if os.environ.get("KVZ_TYPE_DAY"):
    # The day field has the focus, its text selected: type over it and press Enter.
    checks += 1
    caption = "Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ"
    subprocess.run(["xdotool", "search", "--sync", "--name", f"^{caption}$",
                    "windowfocus", "--sync"], check=False, timeout=60)
    subprocess.run(["xdotool", "type", "--delay", "100", os.environ["KVZ_TYPE_DAY"]], check=False)
    subprocess.run(["xdotool", "key", "Return"], check=False)
    want = os.environ["KVZ_EXPECT_TOTAL"]
    deadline = time.monotonic() + WAIT
    heard = None
    while time.monotonic() < deadline:
        heard = label_starting(read_tree(app), "Σύνολο όλων με ΦΠΑ:")
        if heard == want:
            break
        time.sleep(0.2)
    print("new bill heard:", heard)
    expect(heard == want, f"after typing {os.environ['KVZ_TYPE_DAY']}: {heard}, not {want}")
    if os.environ.get("KVZ_SCREENSHOT_AFTER"):
        subprocess.run(["import", "-window", "root", os.environ["KVZ_SCREENSHOT_AFTER"]],
                       check=False)

# Each list's items, in the form's order, are the children of its one child, the item view:
# closed, and dropped down (the open list is a pop-up window, which the application's
# children leave out, so the list is the one way to them). One is then picked by its place
# on the screen, as a switch or a mouse-review user picks it, and the list says it.
def form_items():
    form = ET.parse(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                 "../../ui/FormKVZ_Calcs.ui"))
    return {w.get("name"): [i.findtext("property/string") for i in w.findall("item")]
            for w in form.iter("widget") if w.get("class") == "KvzComboBox"}


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(what, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while not what() and time.monotonic() < deadline:
        time.sleep(0.1)
    return what()


def items_of(combo):
    views = [combo[i] for i in range(combo.childCount)]
    if len(views) != 1 or views[0] is None:
        return None, []
    return views[0], [views[0][i] for i in range(views[0].childCount)]


def value_of(combo):
    text = combo.queryText()
    return text.getText(0, text.characterCount)


def press(node, *names):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            return action.doAction(i)
    return False


def click(item):
    """Points at an item of an open list until the list shows it under the pointer (an open
    list follows the pointer once its window is on the screen), then clicks."""
    def pointed():
        box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                        str(box.y + box.height // 2)], check=False, timeout=60)
        return item.getState().contains(pyatspi.STATE_SELECTED)
    if wait_for(pointed):
        subprocess.run(["xdotool", "click", "1"], check=False, timeout=60)


items_in_form = form_items()
by_label = {labelled_by(n)[0]: n for n in read_tree(app).get("combo box", []) if labelled_by(n)}
for label, name in (("Παροχή:", "ComboBoxKVA"), ("ΦΠΑ:", "ComboBoxFPA")):
    combo, want = by_label.get(label), items_in_form[name]
    checks += 5
    if combo is None:
        failures.append(f"{label} list not found")
        continue
    view, items = items_of(combo)
    expect(view is not None and view.parent == combo, f"{label} closed: the list's view")
    expect([i.name for i in items] == want, f"{label} closed: items {[i.name for i in items]}")
    if hasattr(combo, "querySelection"):
        try:
            selection = combo.querySelection()
        except NotImplementedError:
            selection = None
        if selection is not None:
            checks += 1
            chosen = selection.getSelectedChild(0)
            expect(chosen is not None and chosen.name == value_of(combo),
                   f"{label}: the selected item is not the list's value")
    start = value_of(combo)
    press(combo, "ShowMenu", "showMenu", "Press", "press")
    opened = wait_for(lambda: view is not None and showing(view))
    view, items = items_of(combo)
    expect(opened and [i.name for i in items] == want,
           f"{label} dropped down: items {[i.name for i in items]}, showing {opened}")
    # The last item on the screen (a long list scrolls), by its place there.
    shown = [i.name for i in items if showing(i)]
    target = shown[-1] if shown else None
    expect(target is not None and target != start, f"{label}: items on the screen {shown}")
    if target:
        click(items[want.index(target)])
    picked = target and wait_for(lambda: value_of(combo) == target and not showing(view))
    expect(picked, f"{label}: picking {target} by its place left {value_of(combo)}")
    # Back to the item it had, so that the window is as it was.
    if not picked:
        continue
    press(combo, "ShowMenu", "showMenu", "Press", "press")
    if wait_for(lambda: showing(view)):
        click(items[want.index(start)])
        wait_for(lambda: value_of(combo) == start and not showing(view))

print("\n".join(f"FAIL {f}" for f in failures))
print(f"{checks - len(failures)} passed, {len(failures)} failed")
# The program and this check start together: launch to the start bill heard.
print(f"start bill heard after {heard_after:.2f} s")
sys.exit(1 if failures else 0)

