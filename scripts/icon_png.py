#!/usr/bin/env python3
"""Draws the application icon of a compiled resource file (.res) as PNG files.

Usage: icon_png.py KESTROVA.RES SIZE:OUT.png [SIZE:OUT.png ...]

The image is icon group 100's first image, a 4-bit DIB with its 1-bit mask;
each PNG is RGBA, transparent where the mask is set, scaled from the icon's
own size to SIZE by nearest neighbour, so that its pixels stay sharp.
"""
import struct
import sys
import zlib

RT_ICON, RT_GROUP_ICON = 3, 14
APP_ICON = 100


def read_resources(data):
    """{(type, name): bytes} of a .res file, for entries named by number."""
    resources = {}
    offset = 0
    while offset + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        ids = []
        at = offset + 8
        for _ in range(2):
            if data[at:at + 2] == b"\xff\xff":
                ids.append(struct.unpack_from("<H", data, at + 2)[0])
                at += 4
            else:
                end = at
                while data[end:end + 2] != b"\0\0":
                    end += 2
                ids.append(data[at:end].decode("utf-16-le"))
                at = end + 2
        start = offset + header_size
        resources[tuple(ids)] = data[start:start + data_size]
        offset = (start + data_size + 3) & ~3
    return resources


def icon_pixels(resources):
    """(size, rows of (r, g, b, a)) of the application icon's first image."""
    group = resources[(RT_GROUP_ICON, APP_ICON)]
    (icon_id,) = struct.unpack_from("<H", group, 6 + 12)
    image = resources[(RT_ICON, icon_id)]
    header_size, width, double_height, _planes, bits = struct.unpack_from("<IiiHH", image, 0)
    if bits != 4 or width != double_height // 2:
        sys.exit(f"icon_png: the icon is {width}x{double_height // 2} at {bits} bits; 4 bits square expected")
    size = width
    palette_at = header_size
    palette = [struct.unpack_from("BBBB", image, palette_at + 4 * i)[2::-1] for i in range(16)]
    xor_at = palette_at + 16 * 4
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_at = xor_at + xor_stride * size
    and_stride = ((size + 31) // 32) * 4
    rows = []
    for y in range(size):
        stored = size - 1 - y  # DIB rows run bottom-up
        row = []
        for x in range(size):
            byte = image[xor_at + stored * xor_stride + x // 2]
            index = byte >> 4 if x % 2 == 0 else byte & 0x0F
            transparent = image[and_at + stored * and_stride + x // 8] >> (7 - x % 8) & 1
            row.append((0, 0, 0, 0) if transparent else (*palette[index], 255))
        rows.append(row)
    return size, rows


def scaled(size, rows, target):
    return [[rows[y * size // target][x * size // target] for x in range(target)] for y in range(target)]


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2])
    with open(sys.argv[1], "rb") as f:
        size, rows = icon_pixels(read_resources(f.read()))
    for request in sys.argv[2:]:
        target, path = request.split(":", 1)
        with open(path, "wb") as out:
            out.write(png(scaled(size, rows, int(target))))


if __name__ == "__main__":
    main()
