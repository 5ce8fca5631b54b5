#!/usr/bin/env python3
"""Draws updater.ico: a blue folder with a white arrow pointing down into it, 32x32 and 16x16.

Run from this folder: python3 make_icon.py
"""
import struct


def draw(size):
    """Returns rows of (r, g, b, a) from top to bottom."""
    s = size / 32.0
    blue, dark, white = (40, 110, 200, 255), (20, 60, 130, 255), (255, 255, 255, 255)
    clear = (0, 0, 0, 0)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            fx, fy = (x + 0.5) / s, (y + 0.5) / s
            pixel = clear
            # Folder: a tab at the top left and the body below it.
            if 3 <= fx <= 14 and 8 <= fy <= 12 or 3 <= fx <= 29 and 11 <= fy <= 28:
                edge = fx < 4.2 or fx > 27.8 or fy > 26.8 or (fy < 12.2 and fx > 13)
                pixel = dark if edge else blue
            # Arrow: a shaft and a head pointing down into the folder.
            if 13.5 <= fx <= 18.5 and 2 <= fy <= 16:
                pixel = white
            if 16 <= fy <= 24 and abs(fx - 16) <= (24 - fy):
                pixel = white
            row.append(pixel)
        rows.append(row)
    return rows


def bitmap(size):
    rows = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (mask_row * 8 - 1 - x)
        mask += bits.to_bytes(mask_row, "big")
    return header + pixels + mask


def main():
    sizes = (32, 16)
    images = [bitmap(size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open("updater.ico", "wb") as f:
        f.write(out + b"".join(images))


main()
