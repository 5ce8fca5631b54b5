#!/usr/bin/env python3
"""Writes the wizard's welcome picture: 184 x 133 pixels, 8 bits per pixel, our own artwork.

A dusk sky over hills with a small radio mast sending rings of signal, drawn from a fixed
recipe so the committed file can be made again byte for byte:
    tools/make-welcome-bitmap.py voice/wizard/welcome.bmp
"""
import math
import struct
import sys

WIDTH, HEIGHT = 184, 133


def palette():
    """256 colours: 0-127 a sky ramp, 128-191 a hill ramp, 192-255 signal and mast colours."""
    colours = []
    for i in range(128):  # deep blue at the top to warm orange at the horizon
        t = i / 127
        colours.append((int(30 + 225 * t), int(40 + 120 * t), int(110 - 40 * t)))
    for i in range(64):  # dark to lighter green
        t = i / 63
        colours.append((int(20 + 40 * t), int(60 + 90 * t), int(30 + 30 * t)))
    for i in range(64):  # pale gold fading to white for the signal rings and the mast
        t = i / 63
        colours.append((int(230 + 25 * t), int(200 + 55 * t), int(120 + 135 * t)))
    return colours


def hill_top(x):
    return 92 + 10 * math.sin(x / 23.0) + 6 * math.sin(x / 9.0 + 1.3)


def pixel(x, y):
    mast_x, mast_top, mast_foot = 120, 44, int(hill_top(120))
    # Signal rings around the mast's tip, fading outward.
    distance = math.hypot(x - mast_x, y - mast_top)
    if y < mast_foot - 4 and distance > 6:
        ring = distance % 14
        if ring < 2.2 and distance < 70:
            return 192 + min(63, int(distance * 0.8))
    # The mast: a thin tower that narrows to its tip.
    half_width = 0.5 + (y - mast_top) * 0.08
    if mast_top <= y <= mast_foot and abs(x - mast_x) <= half_width:
        return 255
    if distance <= 2.5:
        return 250
    if y >= hill_top(x):
        return 128 + min(63, int((y - hill_top(x)) * 1.6))
    return min(127, int(y * 127 / 100))


def bitmap():
    row_size = (WIDTH + 3) & ~3
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up, as the format stores it
        row = bytes(pixel(x, y) for x in range(WIDTH))
        rows.append(row + bytes(row_size - WIDTH))
    pixels = b"".join(rows)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette())
    offset = 14 + 40 + len(colour_table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, len(pixels), 2835, 2835,
                              256, 0)
    return file_header + info_header + colour_table + pixels


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(bitmap())
