#!/usr/bin/env python3
"""Checks the application icon in a compiled resource file (.res).

Usage: check_icon.py KESTROVA.RES

The icon must be group 100 holding one 32 x 32, 16-colour image (icon 1), and
the image must show what the icon promises: a blue spray can on an opaque
grey ground spraying dark-red dots into a red cloud with a small transparent
hole at its heart.
"""
import struct
import sys

RT_ICON, RT_GROUP_ICON = 3, 14
GROUP_ID, ICON_ID = 100, 1
SIZE = 32
NAMED_COLOURS = {
    (0x00, 0x00, 0xFF): "blue", (0xFF, 0xFF, 0xFF): "white", (0xFF, 0xFF, 0x00): "yellow",
    (0x00, 0xFF, 0xFF): "cyan", (0x80, 0x00, 0x00): "dark red", (0xFF, 0x00, 0x00): "red",
    (0xC0, 0xC0, 0xC0): "light grey",
}
TRANSPARENT = "transparent"


def fail(message):
    sys.exit(f"check_icon: {message}")


def read_id(data, offset):
    """Returns (ordinal or string, offset after it) of a resource TYPE or NAME."""
    if data[offset:offset + 2] == b"\xff\xff":
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while data[end:end + 2] != b"\0\0":
        if end >= len(data):
            fail("resource name runs past the end of the file")
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def read_resources(path):
    """Maps (type, name) to (language, data) for every entry of the file."""
    with open(path, "rb") as f:
        data = f.read()
    resources = {}
    offset = 0
    while offset + 8 <= len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        if header_size < 32:
            fail(f"{path}: entry at {offset} has a {header_size}-byte header")
        kind, at = read_id(data, offset + 8)
        name, at = read_id(data, at)
        at = (at + 3) & ~3
        language = struct.unpack_from("<IHH", data, at)[2]
        start = offset + header_size
        if start + data_size > len(data):
            fail(f"{path}: entry {kind}/{name} runs past the end of the file")
        resources[(kind, name)] = (language, data[start:start + data_size])
        offset = (start + data_size + 3) & ~3
    return resources


def find(resources, kind, name):
    if (kind, name) not in resources:
        fail(f"no resource of type {kind} named {name}")
    language, data = resources[(kind, name)]
    if language != 0:
        fail(f"resource {kind}/{name} has language {language:#x}, expected neutral (0)")
    return data


def check_group(group, icon_size):
    if len(group) < 6:
        fail("icon group too short")
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if (reserved, kind, count) != (0, 1, 1) or len(group) != 6 + 14 * count:
        fail(f"icon group header {reserved}, {kind}, {count} (size {len(group)}): expected one icon")
    width, height, colours, _, planes, bits, size, icon = struct.unpack_from("<BBBBHHIH", group, 6)
    if (width, height, colours, planes, bits, icon) != (SIZE, SIZE, 16, 1, 4, ICON_ID):
        fail(f"icon group entry {width}x{height}, {colours} colours, {planes} planes, {bits} bits,"
             f" icon {icon}: expected 32x32, 16 colours, 1 plane, 4 bits, icon {ICON_ID}")
    if size != icon_size:
        fail(f"icon group says icon {ICON_ID} has {size} bytes, it has {icon_size}")


def decode_image(image):
    """Returns the picture as rows (top first) of colour names or RGB triples."""
    header_size, width, height, planes, bits = struct.unpack_from("<IiiHH", image, 0)
    colours_used = struct.unpack_from("<I", image, 32)[0]
    if (header_size, width, height, planes, bits) != (40, SIZE, 2 * SIZE, 1, 4):
        fail(f"icon bitmap header {header_size} bytes, {width}x{height}, {planes} planes, {bits} bits:"
             " expected 40 bytes, 32x64, 1 plane, 4 bits")
    if colours_used not in (0, 16):
        fail(f"icon palette has {colours_used} colours, expected 16")
    xor_start = 40 + 16 * 4
    and_start = xor_start + SIZE * SIZE // 2
    if len(image) != and_start + SIZE * SIZE // 8:
        fail(f"icon image has {len(image)} bytes, expected {and_start + SIZE * SIZE // 8}")
    palette = [(r, g, b) for b, g, r, _ in struct.iter_unpack("BBBB", image[40:xor_start])]
    rows = []
    for y in range(SIZE):
        stored = SIZE - 1 - y  # bottom-up
        xor = image[xor_start + stored * SIZE // 2:][:SIZE // 2]
        mask = int.from_bytes(image[and_start + stored * SIZE // 8:][:SIZE // 8], "big")
        row = []
        for x in range(SIZE):
            index = xor[x // 2] >> (4 if x % 2 == 0 else 0) & 0xF
            if mask >> (SIZE - 1 - x) & 1:
                if index != 0:  # a set mask bit over a non-black pixel inverts the screen there
                    fail(f"transparent pixel ({x}, {y}) has colour index {index}, expected 0")
                row.append(TRANSPARENT)
            else:
                row.append(NAMED_COLOURS.get(palette[index], palette[index]))
        rows.append(row)
    return rows


def check_picture(rows):
    problems = []
    pixels = {(x, y): colour for y, row in enumerate(rows) for x, colour in enumerate(row)}
    where = {}
    for point, colour in pixels.items():
        where.setdefault(colour, []).append(point)

    for corner in ((0, 0), (SIZE - 1, 0), (0, SIZE - 1), (SIZE - 1, SIZE - 1)):
        if pixels[corner] != "light grey":
            problems.append(f"corner {corner} is {pixels[corner]}, expected opaque light grey")
    for colour in ("blue", "white", "yellow", "cyan", "dark red", "red"):
        if colour not in where:
            problems.append(f"no {colour} pixels")

    hole = set(where.get(TRANSPARENT, []))
    if not hole:
        problems.append("no transparent pixels in the cloud")
    elif len(hole) > 16:
        problems.append(f"{len(hole)} transparent pixels, expected a small patch (at most 16)")
    if hole:
        patch, todo = set(), [min(hole)]
        while todo:  # flood-fill one 4-connected patch
            x, y = todo.pop()
            if (x, y) in hole and (x, y) not in patch:
                patch.add((x, y))
                todo += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
        if patch != hole:
            problems.append("transparent pixels form more than one patch")
        if any(x + y >= SIZE - 1 for x, y in hole):
            problems.append("transparent patch reaches outside the upper-left half")
        rim = {(x + dx, y + dy) for x, y in hole for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - hole
        if any(pixels.get(point) != "red" for point in rim):
            problems.append("transparent patch is not fully surrounded by red pixels")

    if "red" in where and "cyan" in where:
        red_right = max(x for x, _ in where["red"])
        red_bottom = max(y for _, y in where["red"])
        if any(x <= red_right or y <= red_bottom for x, y in where["cyan"]):
            problems.append("cyan nozzle is not right of and below the red cloud")
    return problems


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_icon.py KESTROVA.RES")
    resources = read_resources(sys.argv[1])
    image = find(resources, RT_ICON, ICON_ID)
    check_group(find(resources, RT_GROUP_ICON, GROUP_ID), len(image))
    problems = check_picture(decode_image(image))
    if problems:
        fail("the icon does not show its picture:\n  " + "\n  ".join(problems))
    print("check_icon: icon group 100 and its 32x32 16-colour picture are as expected")


if __name__ == "__main__":
    main()
