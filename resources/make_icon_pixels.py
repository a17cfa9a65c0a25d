#!/usr/bin/env python3
"""Writes icons/window_icon_pixels.h: the 16, 24 and 48-pixel renderings of the icon as raw
RGB rows, which the program gives its window icon without decoding a PNG at start.

make_icons.sh runs it after rendering the PNGs; the unit tests check the two agree.
"""
import pathlib
import struct
import zlib

here = pathlib.Path(__file__).resolve().parent / "icons"
SIZES = (16, 24, 48)


def rgb_rows(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"{path}: 8-bit RGB(A) only"
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line[x] for x in range(stride) if x % channels < 3))
        previous = line
    return width, height, b"".join(rows)


out = [
    "// Written by resources/make_icon_pixels.py from the PNG renderings beside it; do not edit.",
    "#pragma once",
    "",
    "// Raw RGB, 8 bits a channel, rows top to bottom without padding.",
    "struct WindowIconPixels {",
    "    int side;",
    "    const unsigned char *rgb;",
    "};",
    "",
]
for size in SIZES:
    width, height, pixels = rgb_rows(here / f"org.example.KVZ_Calcs-{size}.png")
    assert width == height == size
    out.append(f"inline constexpr unsigned char kWindowIcon{size}[] = {{")
    for start in range(0, len(pixels), 24):
        out.append("    " + ", ".join(f"0x{b:02x}" for b in pixels[start : start + 24]) + ",")
    out.append("};")
out.append("inline constexpr WindowIconPixels kWindowIconRenderings[] = {")
out += [f"    {{ {size}, kWindowIcon{size} }}," for size in SIZES]
out.append("};")
(here / "window_icon_pixels.h").write_text("\n".join(out) + "\n")
