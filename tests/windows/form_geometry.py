#!/usr/bin/env python3
"""Prints where the form puts its controls, as the window check needs them.

Usage: form_geometry.py FORM.ui NAME...
For each NAME (a control's objectName, or the form's own), one line: NAME X Y WIDTH HEIGHT,
in the form's pixels (the client area's, on Windows).
"""
import sys
import xml.etree.ElementTree as ElementTree


def geometry(widget):
    rect = widget.find("./property[@name='geometry']/rect")
    if rect is None:
        return None
    return [int(rect.findtext(part)) for part in ("x", "y", "width", "height")]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    root = ElementTree.parse(sys.argv[1]).getroot()
    widgets = {w.get("name"): w for w in root.iter("widget")}
    for name in sys.argv[2:]:
        rect = geometry(widgets[name]) if name in widgets else None
        if rect is None:
            sys.exit(f"no control {name} with a geometry in {sys.argv[1]}")
        print(name, *rect)


if __name__ == "__main__":
    main()
