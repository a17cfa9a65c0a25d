"""Reads KVZ_Calcs through AT-SPI, as a screen reader does, and checks what it hears."""
import sys
import time

import pyatspi


def find_app():
    for _ in range(100):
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


app = find_app()
seen = {}
for node in nodes(app):
    seen.setdefault(node.getRoleName(), []).append(node)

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
buttons = sorted(n.name for n in seen.get("push button", []))
expect(buttons == sorted(["Look", "Θέση", "Version", "About", "Κλείσε"]), f"buttons: {buttons}")
expect(all(n.description for n in seen.get("push button", [])), "a button has no description")
radios = sorted(n.name for n in seen.get("radio button", []))
expect(radios == sorted(["'Εχω νυχτερινό τιμολόγιο", "Δεν έχω νυχτερινό τιμολόγιο"]), f"options: {radios}")
frames = [n.name for n in seen.get("frame", [])]
expect(frames == ["Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ"], f"main window frames: {frames}")
labels = [n.name for n in seen.get("label", [])]
expect(any(l.startswith("Σύνολο όλων με ΦΠΑ: 218") for l in labels), "total with VAT not read")
expect(any(l.startswith("Ενέργεια ημέρας: 89") for l in labels), "day energy not read")

print("\n".join(f"FAIL {f}" for f in failures))
print(f"{8 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
