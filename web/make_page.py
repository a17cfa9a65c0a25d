#!/usr/bin/env python3
"""Writes the browser edition's page from the window's form (ui/FormKVZ_Calcs.ui).

Every control of the form becomes an element at its place and size, with the control's name
as its id, its captions, hints, tab order and tag; the page's style and behaviour
(page.css, page.js) and the bill in WebAssembly (one JavaScript file with the module inside)
are put into the one HTML file, so that it works opened straight from a folder. Beside it go
the web-app manifest, the icons and the service worker.

Usage: make_page.py --ui FORM.ui --bill BILL.js --web WEB_DIR --icons ICON_DIR
                    --licences DIR --version VERSION --out OUT_DIR
"""

import argparse
import base64
import hashlib
import html
import json
import os
import re
import shutil
import xml.etree.ElementTree as ET

# The form's kinds of control, as the page draws them.
EDIT = "KvzLineEdit"
LIST = "KvzComboBox"
RADIO = "KvzRadioButton"
BUTTONS = ("QPushButton", "KvzLookButton")
LABEL = "QLabel"
GROUP = "QGroupBox"

# The result labels, which the bill fills in: the form keeps sample figures in them that a
# user must never see, so the page starts them empty.
RESULTS = {
    "LabelDayPagio", "LabelDayEnergia", "LabelNightPagio", "LabelNightEnergia", "LabelSum1",
    "LabelMetPow", "LabelMetEnerg", "LabelMetLoipa", "LabelMetSum2", "LabelDianPow",
    "LabelDianEnerg", "LabelDianSum3", "LabelSkata1", "LabelSkata2", "LabelSkata3",
    "LabelSkata4", "LabelSkataSum4", "LabelSumAllNoFPA", "LabelSumAll", "LabelAverageDay",
    "LabelAverageNight", "LabelAverageAll",
}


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


def caption(text):
    """A Qt caption as shown: a doubled ampersand is one ampersand, a single one marks a
    mnemonic and is not shown."""
    return re.sub(r"&(&?)", lambda m: m.group(1), text or "")


def esc(text):
    return html.escape(text, quote=True)


def geometry_style(rect):
    x, y, w, h = rect
    return f"left:{x}px;top:{y}px;width:{w}px;height:{h}px"


class Page:
    def __init__(self, form):
        self.form = form
        tabstops = [t.text for t in form.getroot().findall("tabstops/tabstop")]
        # Positive tab indexes in the form's tab order: the page's elements stand in the
        # form's component order, which is not the tab order.
        self.tabindex = {name: i + 1 for i, name in enumerate(tabstops)}
        self.parts = []

    def attrs(self, widget, extra=""):
        name = widget.get("name")
        out = f'id="{esc(name)}"'
        tag = prop(widget, "tag")
        if tag:
            out += f' data-tag="{tag}"'
        hint = prop(widget, "toolTip")
        if hint:
            out += f' title="{esc(hint)}"'
        if name in self.tabindex:
            out += f' tabindex="{self.tabindex[name]}"'
        return out + extra

    def widget(self, widget, depth):
        kind = widget.get("class")
        name = widget.get("name")
        rect = prop(widget, "geometry")
        style = geometry_style(rect)
        pad = "  " * depth
        aria = prop(widget, "accessibleName")
        description = prop(widget, "accessibleDescription")
        a11y = ""
        if aria:
            a11y += f' aria-label="{esc(aria)}"'
        if description:
            a11y += f' aria-description="{esc(description)}"'
        if kind == LABEL:
            x, y, _, h = rect
            text = "" if name in RESULTS else caption(prop(widget, "text"))
            classes = "label"
            if (prop(widget, "font") or {}).get("bold"):
                classes += " bold"
            if name in RESULTS:
                classes += " result"
            live = ' aria-live="polite"' if name == "LabelSumAll" else ""
            # A label sizes itself to its text: only its place and height are the form's.
            self.parts.append(
                f'{pad}<span {self.attrs(widget)} class="{classes}"{live} '
                f'style="left:{x}px;top:{y}px;height:{h}px">{esc(text)}</span>')
        elif kind == EDIT:
            self.parts.append(
                f'{pad}<input {self.attrs(widget)} class="edit" type="text" '
                f'inputmode="numeric" enterkeyhint="go" autocomplete="off" '
                f'autocapitalize="off" spellcheck="false"{a11y} '
                f'value="{esc(prop(widget, "text"))}" style="{style}">')
        elif kind == LIST:
            items = [i.find("property/string").text for i in widget.findall("item")]
            current = prop(widget, "currentIndex") or 0
            options = "".join(
                f'<option{" selected" if i == current else ""}>{esc(t)}</option>'
                for i, t in enumerate(items))
            self.parts.append(
                f'{pad}<select {self.attrs(widget)} class="list"{a11y} '
                f'style="{style}">{options}</select>')
        elif kind == RADIO:
            # The caption is the option's label, and so its accessible name.
            checked = " checked" if prop(widget, "checked") else ""
            more = f' aria-description="{esc(description)}"' if description else ""
            self.parts.append(
                f'{pad}<label class="radio" style="{style}"><input {self.attrs(widget)} '
                f'type="radio" name="tariff"{checked}{more}>'
                f'<span>{esc(caption(prop(widget, "text")))}</span></label>')
        elif kind in BUTTONS:
            self.parts.append(
                f'{pad}<button {self.attrs(widget)} class="button" type="button"{a11y} '
                f'style="{style}">{esc(caption(prop(widget, "text")))}</button>')
        elif kind == GROUP:
            title = caption(prop(widget, "title"))
            self.parts.append(
                f'{pad}<div {self.attrs(widget)} class="group" role="group" '
                f'aria-labelledby="{esc(name)}-title" style="{style}">')
            self.parts.append(
                f'{pad}  <span class="group-title" id="{esc(name)}-title">{esc(title)}</span>')
            for child in widget.findall("widget"):
                self.widget(child, depth + 1)
            self.parts.append(f"{pad}</div>")
        else:
            raise SystemExit(f"make_page.py: no way to show {kind} {name}")

    def body(self):
        root = self.form.getroot().find("widget")
        for child in root.findall("widget"):
            self.widget(child, 2)
        return "\n".join(self.parts)


def data_uri(path, mime):
    with open(path, "rb") as f:
        return f"data:{mime};base64,{base64.b64encode(f.read()).decode()}"


def main():
    ap = argparse.ArgumentParser()
    for option in ("ui", "bill", "web", "icons", "licences", "version", "out"):
        ap.add_argument(f"--{option}", required=True)
    args = ap.parse_args()

    form = ET.parse(args.ui)
    window = form.getroot().find("widget")
    title = prop(window, "windowTitle")
    _, _, width, height = prop(window, "geometry")
    page = Page(form)
    controls = page.body()

    def read(name):
        with open(os.path.join(args.web, name), encoding="utf-8") as f:
            return f.read()

    with open(args.bill, encoding="utf-8") as f:
        bill = f.read()
    os.makedirs(args.out, exist_ok=True)
    icon = data_uri(os.path.join(args.icons, "org.example.KVZ_Calcs-32.png"), "image/png")

    template = read("page.html")
    out = (template
           .replace("@TITLE@", esc(title))
           .replace("@WIDTH@", str(width))
           .replace("@HEIGHT@", str(height))
           .replace("@VERSION@", esc(args.version))
           .replace("@ICON@", icon)
           .replace("@CONTROLS@", controls)
           .replace("@STYLE@", read("page.css"))
           .replace("@BILL@", bill.replace("</script", "<\\/script"))
           .replace("@SCRIPT@", read("page.js")))
    assert not re.search(r"@[A-Z]+@", out), "a placeholder of page.html was left unfilled"
    with open(os.path.join(args.out, "index.html"), "w", encoding="utf-8") as f:
        f.write(out)

    # The web-app manifest, the icons and the service worker: what a browser needs to install
    # the page and keep it offline when it is served.
    for size in (48, 128, 256):
        shutil.copyfile(os.path.join(args.icons, f"org.example.KVZ_Calcs-{size}.png"),
                        os.path.join(args.out, f"icon-{size}.png"))
    shutil.copyfile(os.path.join(args.icons, "org.example.KVZ_Calcs.svg"),
                    os.path.join(args.out, "icon.svg"))
    manifest = {
        "name": title,
        "short_name": "KVZ_Calculator",
        "lang": "el",
        "start_url": "./index.html",
        "scope": "./",
        "display": "standalone",
        "background_color": "#808080",
        "theme_color": "#808080",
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
    # The worker's cache is named after the page's contents, so that a new page replaces the
    # old one at the next visit.
    files = ["./", "./index.html", "./manifest.webmanifest", "./icon-48.png", "./icon-128.png",
             "./icon-256.png", "./icon.svg"]
    digest = hashlib.sha256(out.encode("utf-8")).hexdigest()[:16]
    worker = (read("sw.js").replace("@CACHE@", f"kvz-calcs-{args.version}-{digest}")
              .replace("@FILES@", json.dumps(files)))
    with open(os.path.join(args.out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    licences = os.path.join(args.out, "licences")
    os.makedirs(licences, exist_ok=True)
    for name in sorted(os.listdir(args.licences)):
        shutil.copyfile(os.path.join(args.licences, name), os.path.join(licences, name))


if __name__ == "__main__":
    main()
