#!/usr/bin/env python3
"""Builds the application icon (.ico) from its text pixel map.

The map is 32 lines of 32 characters, the top row first. Each character is a
colour of the standard 16-colour palette as one hex digit (0 black .. F
white), or '.' for a transparent pixel. Lines starting with '#' are comments.
The icon holds one image: 32 x 32, 4 bits per pixel, with its 1-bit mask.
"""
import struct
import sys

PALETTE = [  # (red, green, blue) of the standard VGA palette
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
SIZE = 32


def read_map(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            if len(line) != SIZE or any(c not in "0123456789ABCDEFabcdef." for c in line):
                sys.exit(f"{path}: bad pixel row {line!r}")
            rows.append(line.upper())
    if len(rows) != SIZE:
        sys.exit(f"{path}: {len(rows)} rows, expected {SIZE}")
    return rows


def build_image(rows):
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # DIBs are stored bottom-up
        for x in range(0, SIZE, 2):
            hi = 0 if row[x] == "." else int(row[x], 16)
            lo = 0 if row[x + 1] == "." else int(row[x + 1], 16)
            xor.append(hi << 4 | lo)
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (row[x] == ".")
        mask += bits.to_bytes(SIZE // 8, "big")  # rows of 32 bits are already 4-byte aligned
    return header + palette + bytes(xor) + bytes(mask)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py MAP ICO")
    image = build_image(read_map(sys.argv[1]))
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    with open(sys.argv[2], "wb") as f:
        f.write(directory + entry + image)


if __name__ == "__main__":
    main()
