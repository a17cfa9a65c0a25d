#!/usr/bin/env python3
"""Writes kvz_calcs.ico (32 x 32, 16 colours, 1-bit mask) from kvz_calcs.xpm.

The XPM is the drawing; the ICO is what the Windows resource script embeds.
Run it again after changing the drawing: python3 resources/make_ico.py
"""
import pathlib
import re
import struct

here = pathlib.Path(__file__).resolve().parent
strings = re.findall(r'"([^"]*)"', (here / "kvz_calcs.xpm").read_text())
width, height, ncolours, cpp = map(int, strings[0].split())
palette = {}
for line in strings[1 : 1 + ncolours]:
    key, _, value = line[:cpp], line[cpp:].split()[0], line[cpp:].split()[1]
    palette[key] = int(value.lstrip("#"), 16)
rows = strings[1 + ncolours : 1 + ncolours + height]

colours = list(dict.fromkeys(palette.values()))
colours += [0] * (16 - len(colours))
index = {key: colours.index(rgb) for key, rgb in palette.items()}

xor = bytearray()
for row in reversed(rows):  # bottom-up
    for x in range(0, width, 2):
        xor.append(index[row[x]] << 4 | index[row[x + 1]])
mask = bytes(width // 8 * height)  # every pixel opaque; rows are 4-byte aligned at 32 px

header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
table = b"".join(struct.pack("<BBBB", rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16, 0) for rgb in colours)
image = header + table + bytes(xor) + mask
ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 22) + image
(here / "kvz_calcs.ico").write_bytes(ico)
