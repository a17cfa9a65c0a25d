#!/usr/bin/env python3
"""Writes the browser edition's page from the window's form (ui/FormKVZ_Calcs.ui).

Every control of the form becomes an element with the control's name as its id, its
captions, hints and tag, and its place and size for the window layout, in the order a screen
reader reads the window (the form's tab order goes with it, for page.js). The result labels
hold the first bill, worked out for the form's own inputs by the bill module itself (run by
node, start_bill.js); their names come from that bill. The page's style and the scripts of
its first frame (page.css, layout.js, early.js, loader.js) are in the HTML file, which is all
a browser needs to draw the form with its bill; beside it go the page's behaviour (page.js)
and the bill in WebAssembly (one JavaScript file with the module inside), which loader.js
runs once the form is drawn, each as a script that a page opened from a folder may load, and
the web-app manifest, the icons and the service worker.

Usage: make_page.py --ui FORM.ui --facts FORMFACTS.json --texts TEXTS.json --bill BILL.js
                    --web WEB_DIR --icons ICON_DIR --version VERSION --out OUT_DIR
                    --terser TERSER
"""

import argparse
import base64
import glob
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import xml.etree.ElementTree as ET

# The form's kinds of control, as the page draws them.
EDIT = "KvzLineEdit"
LIST = "KvzComboBox"
RADIO = "KvzRadioButton"
BUTTONS = ("QPushButton", "KvzLookButton")
LABEL = "QLabel"
GROUP = "QGroupBox"

# The separator the page's first bill is written with; the page puts the browser's in its
# place before it shows the bill.
START_SEPARATOR = ","


def prop(widget, name):
    """A property of a widget as Python data, or None."""
    for p in widget.findall("property"):
        if p.get("name") != name:
            continue
        value = p[0]
        if value.tag == "rect":
            return tuple(int(value.find(k).text) for k in ("x", "y", "width", "height"))
        if value.tag in ("number",):
            return int(value.text)
        if value.tag == "bool":
            return value.text == "true"
        if value.tag == "font":
            bold = value.find("bold")
            return {"bold": bold is not None and bold.text == "true"}
        if value.tag in ("string", "cstring", "enum"):
            return value.text or ""
        return value
    return None


def with_tariff_figures(form, texts_file):
    """Each placeholder of a figure of the tariff in a text of the form ("{kLevyEtmear per
    MWh}") replaced by the figure as the text states it, from the bill's build
    (cmake/tariff.cmake writes tariff_texts.json, as it writes the window's table of them). A
    placeholder that names no figure stops the build."""
    with open(texts_file, encoding="utf-8") as f:
        texts = json.load(f)
    for value in form.iter("string"):
        for placeholder in re.findall(r"\{[^}]*\}", value.text or ""):
            if placeholder not in texts:
                raise SystemExit(f"make_page.py: {placeholder} in the form names no figure of "
                                 f"the tariff ({texts_file})")
            value.text = value.text.replace(placeholder, texts[placeholder])


def caption(text):
    """A Qt caption as shown: a doubled ampersand is one ampersand, a single one marks a
    mnemonic and is not shown."""
    return re.sub(r"&(&?)", lambda m: m.group(1), text or "")


def esc(text):
    return html.escape(text, quote=True)


def read_facts(path):
    """The window's facts in ui/formfacts.json as a dictionary by name. A colour ("#RRGGBB")
    becomes its integer; a scheme's colour becomes [role, rgb], "Fixed" for an RGB value and
    0 for a role. The build writes the window's header from the same file, and stops on a
    value of a shape it does not know; here a file that is not JSON, a fact without a name
    or a value, or a name given twice stops the page's build."""
    def colour(value):
        if re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            return int(value[1:], 16)
        return value

    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        facts = {}
        for fact in data["facts"]:
            name, value = fact["name"], fact["value"]
            if name in facts:
                raise ValueError(f"{name} is named twice")
            facts[name] = colour(value) if isinstance(value, str) else value
        facts["kLookSchemes"] = [[["Fixed", c] if isinstance(c, int) else [c, 0]
                                  for c in map(colour, scheme)]
                                 for scheme in facts["kLookSchemes"]]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise SystemExit(f"make_page.py: {path}: {e!r}")
    return facts


def css_rgb(rgb):
    return f"#{rgb:06x}"


class Facts:
    """What the page takes from the window's facts (ui/formfacts.json) and from the form: the
    colour ring, the text's faces and size, the position statement window."""

    # The desktop's roles as a page names them. Browsers resolve the system colour
    # InactiveCaption to white or a pale grey, under white HighlightText: a blue grey of the
    # caption bar's kind stands in, with white on it at 5.4 : 1.
    ROLES = {"WindowText": "WindowText", "HighlightText": "HighlightText",
             "InactiveCaption": "rgb(42, 111, 156)"}

    def __init__(self, facts, form):
        self.facts = facts
        grey = form_colour(form)
        window, _ = facts["kLookSchemes"][0]
        if window != ["Fixed", grey]:
            raise SystemExit("make_page.py: the first scheme's window colour is not the form's "
                             f"own ({css_rgb(grey)} in the form file)")
        self.grey = css_rgb(grey)

    def colour(self, c, first=False):
        role, rgb = c
        if role == "Fixed":
            # The form's grey is a custom property, which page.css changes where a browser
            # darkens the page.
            return "var(--grey)" if first else css_rgb(rgb)
        if role not in self.ROLES:
            raise SystemExit(f"make_page.py: {role} is not a role of the desktop's palette")
        return self.ROLES[role]

    def schemes(self):
        return [[self.colour(w, i == 0), self.colour(t)]
                for i, (w, t) in enumerate(self.facts["kLookSchemes"])]

    def takes_look_colour(self, tag):
        return any(first <= tag <= last for first, last in self.facts["kLookTagRanges"])

    def style(self):
        f = self.facts
        faces = ", ".join(f'"{face}"' if " " in face else face for face in f["kFaces"])
        points = 96 / 72
        border, cap = f["kStatementFrameBorder"], f["kStatementFrameCaption"]
        outer_w, outer_h = f["kStatementOuterSize"]
        lines = [
            ":root {",
            f"    --grey: {self.grey};",
            f"    --faces: {faces}, sans-serif;",
            f"    --font-size: {f['kFontPixelSize']}px;",
            f"    --statement-width: {outer_w}px;",
            f"    --statement-height: {outer_h}px;",
            f"    --statement-border: {border}px;",
            f"    --statement-caption: {cap}px;",
            f"    --statement-client-width: {outer_w - 2 * border}px;",
            f"    --statement-client-height: {outer_h - 2 * border - cap}px;",
            f"    --memo-colour: {css_rgb(f['kStatementMemoColour'])};",
            f"    --memo-font-size: {round(f['kStatementMemoPoints'] * points)}px;",
        ]
        for name, rect in (("memo", f["kStatementMemo"]), ("statement-ok", f["kStatementOK"])):
            lines += [f"    --{name}-{k}: {v}px;" for k, v in zip(("x", "y", "w", "h"), rect)]
        return "\n".join(lines + ["}"])


def form_colour(form):
    """The form's window colour in the form file, as 0xRRGGBB."""
    window = form.getroot().find("widget")
    for role in window.iter("colorrole"):
        if role.get("role") == "Window":
            c = role.find("brush/color")
            return (int(c.find("red").text) << 16) | (int(c.find("green").text) << 8) \
                | int(c.find("blue").text)
    raise SystemExit("make_page.py: the form has no window colour")


def place(rect, sized=True):
    """The form's place of a control, as the custom properties the window layout reads."""
    x, y, w, h = rect
    # Custom properties are inherited: a label in a group box must not take the box's width.
    size = f"{w}px" if sized else "auto"
    return f"--x:{x}px;--y:{y}px;--w:{size};--h:{h}px"


def start_bill(form, bill_js):
    """The bill for the form's own inputs, worked out by the bill module the page ships (run
    by node): the page shows it at once, before the module has loaded, where the form has
    sample figures that a user must never see."""
    root = form.getroot().find("widget")
    widgets = {w.get("name"): w for w in root.iter("widget")}
    kinds = {}
    for w in widgets.values():
        kinds.setdefault(w.get("class"), []).append(w)
    night = next(w for w in kinds[RADIO] if prop(w, "checked"))
    edits = {w.get("name"): prop(w, "text") for w in kinds[EDIT]}
    lists = {w.get("name"): prop(w, "currentIndex") or 0 for w in kinds[LIST]}
    here = os.path.dirname(os.path.abspath(__file__))
    reply = subprocess.run(
        [shutil.which("node") or "node", os.path.join(here, "start_bill.js"), bill_js,
         "1" if night.get("name") == "RadioButton1" else "0", str(lists["ComboBoxFPA"]),
         str(lists["ComboBoxKVA"]), edits["EditDayKWH"], edits["EditNightKWH"],
         edits["EditDays"], START_SEPARATOR],
        check=True, capture_output=True, text=True, encoding="utf-8").stdout
    bill = json.loads(reply)
    if "error" in bill:
        raise SystemExit(f"make_page.py: the form's own inputs give an error: {bill['error']}")
    return bill


def amount_spans(prefix, amount):
    """A charge's caption and its amount, each in a span of its own, as the page writes them
    (page.js, showCaption): the bill gives them apart."""
    head = prefix.rstrip()
    if START_SEPARATOR in head:
        # page.js would put the browser's separator into the caption instead of the amount.
        raise SystemExit(f"make_page.py: a caption with the separator in it: {prefix}")
    return f"<span>{esc(head)}</span> <span>{esc(amount)}</span>"


class Page:
    """The page's elements in the order a screen reader reads the window: the tariff choice,
    the fields with their captions, each charge group with its lines and subtotal, the
    totals, the buttons. The window layout puts each at the form's place; the phone layout
    (page.css) lays the same elements out in that order, one column."""

    def __init__(self, form, bill, facts):
        self.form = form
        self.facts = facts
        self.captions = {label["name"]: (label["prefix"], label["amount"])
                         for label in bill["labels"]}
        self.hidden = {name for name, shown in bill["visible"].items() if not shown}
        self.tabstops = [t.text for t in form.getroot().findall("tabstops/tabstop")]
        self.parts = []

    def attrs(self, widget, extra=""):
        name = widget.get("name")
        out = f'id="{esc(name)}"'
        tag = prop(widget, "tag")
        if tag:
            out += f' data-tag="{tag}"'
            if self.facts.takes_look_colour(tag):
                out += " data-look-text"
        hint = prop(widget, "toolTip")
        if hint:
            out += f' title="{esc(hint)}"'
        return out + extra

    def label(self, widget, pad, offset=(0, 0), control=None):
        name = widget.get("name")
        x, y, w, h = prop(widget, "geometry")
        rect = (x - offset[0], y - offset[1], w, h)
        result = name in self.captions
        text = amount_spans(*self.captions[name]) if result else esc(caption(prop(widget, "text")))
        classes = "label at"
        if (prop(widget, "font") or {}).get("bold"):
            classes += " bold"
        if result:
            classes += " result"
        hidden = " hidden" if name in self.hidden else ""
        # A caption of a field is that field's label: a tap on it takes the field.
        element, target = ("label", f' for="{esc(control)}"') if control else ("span", "")
        # A label sizes itself to its text: only its place and height are the form's.
        self.parts.append(
            f'{pad}<{element} {self.attrs(widget)}{target} class="{classes}"{hidden} '
            f'style="{place(rect, sized=False)}">{text}</{element}>')
        if result and prop(widget, "toolTip"):
            self.hint(prop(widget, "toolTip"), pad)

    def hint(self, text, pad, look=False):
        """A hint as a line under what it is about, which the touch layout shows: a finger
        never brings up a tooltip. A screen reader has it already, as the element's
        description (its title). It takes the text colour of what it is about: a group's
        line inherits it from the group; look=True gives it the scheme's, as the captions
        of the fields it stands under have."""
        more = " data-look-text" if look else ""
        self.parts.append(f'{pad}<p class="hint"{more} aria-hidden="true">{esc(text)}</p>')

    def control(self, widget, pad):
        kind = widget.get("class")
        name = widget.get("name")
        style = place(prop(widget, "geometry"))
        aria = prop(widget, "accessibleName")
        description = prop(widget, "accessibleDescription")
        hint = prop(widget, "toolTip")
        if description and hint:
            # A description stands for the title, which a hint is: a screen reader
            # has both from it (the hint's drawn line is hidden from it, being a copy).
            description = f"{description}. {hint}"
        a11y = ""
        if aria:
            a11y += f' aria-label="{esc(aria)}"'
        if description:
            a11y += f' aria-description="{esc(description)}"'
        if kind == EDIT:
            # Digits on a phone's keypad: kWh and days are whole numbers.
            self.parts.append(
                f'{pad}<input {self.attrs(widget)} class="edit at" type="text" '
                f'inputmode="numeric" enterkeyhint="go" autocomplete="off" '
                f'autocapitalize="off" spellcheck="false"{a11y} '
                f'value="{esc(prop(widget, "text"))}" style="{style}">')
        elif kind == LIST:
            # No control of the form is given back by a browser that opens the page again
            # from its history (autocomplete="off", the fields' too): the page is then the
            # start form with the start bill, or, kept whole in the back/forward cache, the
            # form as it was left; never a mix of the two.
            items = [i.find("property/string").text for i in widget.findall("item")]
            current = prop(widget, "currentIndex") or 0
            options = "".join(
                f'<option{" selected" if i == current else ""}>{esc(t)}</option>'
                for i, t in enumerate(items))
            self.parts.append(
                f'{pad}<select {self.attrs(widget)} class="list at"{a11y} autocomplete="off" '
                f'style="{style}">{options}</select>')
        elif kind == RADIO:
            # The caption is the option's label, and so its accessible name.
            checked = " checked" if prop(widget, "checked") else ""
            more = f' aria-description="{esc(description)}"' if description else ""
            self.parts.append(
                f'{pad}<label class="radio at" style="{style}"><input {self.attrs(widget)} '
                f'type="radio" name="tariff" autocomplete="off"{checked}{more}>'
                f'<span>{esc(caption(prop(widget, "text")))}</span></label>')
        elif kind in BUTTONS:
            self.parts.append(
                f'{pad}<button {self.attrs(widget)} class="button at" type="button"{a11y} '
                f'style="{style}">{esc(caption(prop(widget, "text")))}</button>')
        else:
            raise SystemExit(f"make_page.py: no way to show {kind} {name}")

    def group(self, widget, pad, subtotal=None):
        """A group box with its lines in reading order, then its subtotal, which the form
        sets to the right of the box."""
        name = widget.get("name")
        rect = prop(widget, "geometry")
        title = caption(prop(widget, "title"))
        self.parts.append(
            f'{pad}<div {self.attrs(widget)} class="group at" role="group" '
            f'aria-labelledby="{esc(name)}-title" style="{place(rect)}">')
        self.parts.append(
            f'{pad}  <span class="group-title" id="{esc(name)}-title">{esc(title)}</span>')
        for child in sorted(widget.findall("widget"), key=reading_order):
            if child.get("class") == LABEL:
                self.label(child, pad + "  ")
            else:
                self.control(child, pad + "  ")
        if subtotal is not None:
            self.label(subtotal, pad + "  ", offset=rect[:2])
        self.parts.append(f"{pad}</div>")

    def body(self):
        root = self.form.getroot().find("widget")
        children = root.findall("widget")
        kinds = {w.get("name"): w.get("class") for w in children}
        groups = [w for w in children if w.get("class") == GROUP]
        choices = [g for g in groups
                   if any(c.get("class") == RADIO for c in g.findall("widget"))]
        charges = sorted((g for g in groups if g not in choices), key=reading_order)
        labels = [w for w in children if w.get("class") == LABEL]
        inputs = [w for w in children if w.get("class") in (EDIT, LIST)]
        inputs.sort(key=lambda w: self.tabstops.index(w.get("name"))
                    if w.get("name") in self.tabstops else len(self.tabstops))
        buttons = sorted((w for w in children if w.get("class") in BUTTONS), key=reading_order)
        top_of_charges = min(prop(g, "geometry")[1] for g in charges)

        # Each charge group's subtotal: the label beside the box, within its height.
        subtotals = {}
        for g in charges:
            gx, gy, gw, gh = prop(g, "geometry")
            for lab in labels:
                x, y, _, _ = prop(lab, "geometry")
                if x >= gx + gw and gy <= y < gy + gh:
                    subtotals[g.get("name")] = lab
        # A field's caption: the label that the form names as its buddy, the nearest where
        # there are two (the day field's "kWh:" and "Ημέρας"); a further buddy stands as a
        # label of its own over the rows of the fields beside it (below).
        captions = {}
        field_labels = [lab for lab in labels if prop(lab, "geometry")[1] < top_of_charges]
        names = {f.get("name") for f in inputs}
        for lab in labels:
            buddy = prop(lab, "buddy")
            if buddy is None:
                continue
            if buddy not in names:
                raise SystemExit(f"make_page.py: {lab.get('name')}'s buddy {buddy} is not a field")
            if lab not in field_labels:
                raise SystemExit(f"make_page.py: {lab.get('name')} is a field's caption among "
                                 "the charges")
            have = captions.get(buddy)
            if have is None or prop(lab, "geometry")[0] > prop(have[0], "geometry")[0]:
                captions[buddy] = [lab]
        for field in inputs:
            if field.get("name") not in captions:
                raise SystemExit(f"make_page.py: {field.get('name')} has no caption (a buddy)")
        captioned_labels = [lab for labs in captions.values() for lab in labs]
        captioned = {lab.get("name") for lab in captioned_labels}
        used = captioned | {lab.get("name") for lab in subtotals.values()}

        # Two sides, which the touch layout sets beside each other where the screen is wide
        # enough: what the user types, and the bill.
        side = "    "
        pad = side + "  "
        self.parts.append(f'{side}<div class="side inputs">')
        for g in choices:
            self.group(g, pad)
        self.parts.append(f'{pad}<div class="fields">')
        # The fields' grid on the touch layout: a row for each field in tab order, its
        # caption before it; a label that no field takes as its caption (the unit kWh) stands
        # first, over the rows of the fields just right of it on the form.
        self.grid = []
        rows = {f.get("name"): i + 1 for i, f in enumerate(inputs)}
        shared = set()  # the rows whose first column such a label takes
        for lab in sorted(field_labels, key=reading_order):
            if lab.get("name") not in captioned:
                self.label(lab, pad + "  ")
                used.add(lab.get("name"))
                x, _, w, _ = prop(lab, "geometry")
                right = [f for f in inputs if prop(f, "geometry")[0] >= x + w]
                nearest = min(prop(f, "geometry")[0] for f in right)
                spanned = sorted(rows[f.get("name")] for f in right
                                 if prop(f, "geometry")[0] == nearest)
                self.grid.append((lab.get("name"), f"{spanned[0]} / 1 / {spanned[-1] + 1} / 2"))
                shared.update(range(spanned[0], spanned[-1] + 1))
        for field in inputs:
            row = rows[field.get("name")]
            for lab in captions.get(field.get("name"), []):
                self.label(lab, pad + "  ", control=field.get("name"))
                self.grid.append((lab.get("name"),
                                  f"{row} / 2" if row in shared else f"{row} / 1 / {row + 1} / 3"))
            self.control(field, pad + "  ")
            self.grid.append((field.get("name"), f"{row} / 3"))
        # The fields' hint (one line where they share it).
        hints = dict.fromkeys(prop(f, "toolTip") for f in inputs if prop(f, "toolTip"))
        look = any(self.facts.takes_look_colour(prop(lab, "tag") or 0) for lab in captioned_labels)
        for hint in hints:
            self.hint(hint, pad + "  ", look=look)
        self.parts.append(f"{pad}</div>")
        self.parts.append(f"{side}</div>")
        self.parts.append(f'{side}<div class="side bill">')
        for g in charges:
            self.group(g, pad, subtotals.get(g.get("name")))
        self.parts.append(f'{pad}<div class="totals">')
        for lab in sorted(labels, key=reading_order):
            if lab.get("name") not in used:
                self.label(lab, pad + "  ")
        self.parts.append(f"{pad}</div>")
        self.parts.append(f'{pad}<div class="buttons">')
        for b in buttons:
            self.control(b, pad + "  ")
        self.parts.append(f"{pad}</div>")
        self.parts.append(f"{side}</div>")
        unknown = set(kinds.values()) - {EDIT, LIST, RADIO, LABEL, GROUP, *BUTTONS}
        if unknown:
            raise SystemExit(f"make_page.py: no way to show {sorted(unknown)}")
        return "\n".join(self.parts)

    def flow_style(self):
        """The fields' places in the touch layout's grid (page.css, .fields), after body()."""
        return "\n".join(f".flow #{name} {{ grid-area: {area}; }}" for name, area in self.grid)


def reading_order(widget):
    x, y, _, _ = prop(widget, "geometry")
    return (y, x)


def fill(template, values):
    """The template's @NAME@ placeholders filled in one pass, so that no value is searched for
    placeholders in its turn; a placeholder without a value, or a value without its
    placeholder, stops the build."""
    names = set(re.findall(r"@([A-Z_]+)@", template))
    if names != set(values):
        raise SystemExit("make_page.py: page.html's placeholders and the values differ: "
                         f"no value for {sorted(names - set(values))}, "
                         f"no place for {sorted(set(values) - names)}")
    return re.sub(r"@([A-Z_]+)@", lambda m: values[m.group(1)], template)


def data_uri(path, mime):
    with open(path, "rb") as f:
        return f"data:{mime};base64,{base64.b64encode(f.read()).decode()}"


def main():
    ap = argparse.ArgumentParser()
    for option in ("ui", "facts", "texts", "bill", "web", "icons", "version", "out", "terser"):
        ap.add_argument(f"--{option}", required=True)
    args = ap.parse_args()

    form = ET.parse(args.ui)
    with_tariff_figures(form, args.texts)
    window = form.getroot().find("widget")
    title = prop(window, "windowTitle")
    _, _, width, height = prop(window, "geometry")
    facts = Facts(read_facts(args.facts), form)
    page = Page(form, start_bill(form, args.bill), facts)
    controls = page.body()

    def read(name):
        with open(os.path.join(args.web, name), encoding="utf-8") as f:
            return f.read()

    def script(name):
        """A script of the page as it is sent: minified by terser, which keeps its behaviour
        (the source, with its comments, is what is read and reviewed)."""
        env = dict(os.environ)
        env["NODE_PATH"] = os.pathsep.join(p for p in (env.get("NODE_PATH"), "/usr/share/nodejs") if p)
        return subprocess.run([args.terser, os.path.join(args.web, name), "--compress",
                               "--mangle", "--ecma", "2020"], check=True, capture_output=True,
                              text=True, env=env).stdout.strip()

    def style(text):
        """The style as it is sent: without its comments (no string of it holds one)."""
        return re.sub(r"/\*.*?\*/\n?", "", text, flags=re.S)

    with open(args.bill, encoding="utf-8") as f:
        bill = f.read()
    os.makedirs(args.out, exist_ok=True)
    icon = data_uri(os.path.join(args.icons, "org.example.KVZ_Calcs-32.png"), "image/png")

    # The page's script and the bill's module are files of their own beside the page, which
    # loader.js fetches once the form is drawn; each is named after its contents, so that a
    # browser's copy of an older version's is never taken for the new one's.
    scripts = {}
    for stem, text in (("kvz-page", script("page.js")), ("kvz-bill", bill)):
        scripts[f"{stem}.{hashlib.sha256(text.encode('utf-8')).hexdigest()[:12]}.js"] = text
    for old in glob.glob(os.path.join(args.out, "kvz-*.js")):
        if os.path.basename(old) not in scripts:
            os.remove(old)

    out = fill(read("page.html"), {
        "TITLE": esc(title),
        "WIDTH": str(width),
        "HEIGHT": str(height),
        "VERSION": esc(args.version),
        "ICON": icon,
        "CONTROLS": controls,
        "TABSTOPS": esc(" ".join(page.tabstops)),
        "START_SEPARATOR": START_SEPARATOR,
        "STYLE": facts.style() + "\n" + page.flow_style() + "\n" + style(read("page.css")),
        "GREY": facts.grey,
        "SCHEMES": esc(json.dumps(facts.schemes())),
        "STATEMENT_CAPTION": esc(facts.facts["kStatementCaption"]),
        "APPLICATION_TITLE": esc(facts.facts["kApplicationTitle"]),
        "FIELD_ENABLED": esc(facts.facts["kFieldEnabledWord"]),
        "FIELD_DISABLED": esc(facts.facts["kFieldDisabledWord"]),
        "ERROR_CAPTION": esc(facts.facts["kErrorCaption"]),
        "INFORMATION_CAPTION": esc(facts.facts["kInformationCaption"]),
        "LAYOUT": script("layout.js"),
        "EARLY": script("early.js"),
        "LOADER": script("loader.js"),
        "SCRIPTS": " ".join(scripts),
    })
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(out)
    for name, text in scripts.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8") as f:
            f.write(text)

    # The web-app manifest, the icons and the service worker: what a browser needs to install
    # the page and keep it offline when it is served.
    for size in (48, 128, 256):
        shutil.copyfile(os.path.join(args.icons, f"org.example.KVZ_Calcs-{size}.png"),
                        os.path.join(args.out, f"icon-{size}.png"))
    shutil.copyfile(os.path.join(args.icons, "org.example.KVZ_Calcs.svg"),
                    os.path.join(args.out, "icon.svg"))
    manifest = {
        "name": title,
        "short_name": facts.facts["kApplicationTitle"],
        "lang": "el",
        "start_url": "./index.html",
        "scope": "./",
        "display": "standalone",
        "background_color": facts.grey,
        "theme_color": facts.grey,
        "icons": [
            {"src": "icon-48.png", "sizes": "48x48", "type": "image/png"},
            {"src": "icon-128.png", "sizes": "128x128", "type": "image/png"},
            {"src": "icon-256.png", "sizes": "256x256", "type": "image/png"},
            {"src": "icon.svg", "sizes": "any", "type": "image/svg+xml"},
        ],
    }
    with open(os.path.join(args.out, "manifest.webmanifest"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=2)
        f.write("\n")
    # What the worker keeps, each file with its digest (a fetch checks it), and the worker's
    # cache named after them all, so that a new page replaces the old one at the next visit.
    files = {}
    everything = hashlib.sha256()
    for name in ["index.html", *scripts, "manifest.webmanifest", "icon-48.png", "icon-128.png",
                 "icon-256.png", "icon.svg"]:
        with open(os.path.join(args.out, name), "rb") as f:
            data = f.read()
        files["./" + name] = "sha256-" + base64.b64encode(hashlib.sha256(data).digest()).decode()
        everything.update(name.encode("utf-8") + b"\0" + data)
    digest = everything.hexdigest()[:16]
    worker = (read("sw.js").replace("@CACHE@", f"kvz-calcs-{args.version}-{digest}")
              .replace("@FILES@", json.dumps(files, indent=4)))
    with open(os.path.join(args.out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
