#!/usr/bin/env python3
"""kestrova_dialog_png as a tool: the README's command writes a PNG of the
dialog (418x331, 8-bit RGB, every chunk's CRC right, the picture mostly the
dialog's face with dark text on it); --about makes one with the about box
over the dialog; a bad option is refused with exit code 2."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

FACE = (192, 192, 192)


def read_png(path):
    """(width, height, rows of RGB bytes), checking the signature and CRCs."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, chunks = 8, []
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        crc, = struct.unpack_from(">I", data, at + 8 + length)
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad CRC in {kind!r}")
        chunks.append((kind, body))
        at += 12 + length
    if chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("IHDR or IEND missing")
    width, height, depth, colour = struct.unpack_from(">IIBB", chunks[0][1])
    if (depth, colour) != (8, 2):
        raise ValueError(f"depth {depth}, colour type {colour}: not 8-bit RGB")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = 1 + 3 * width
    if len(raw) != height * stride or any(raw[y * stride] != 0 for y in range(height)):
        raise ValueError("image data of the wrong size or filter")
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


def colours(rows):
    for row in rows:
        for x in range(0, len(row), 3):
            yield tuple(row[x:x + 3])


def main(tool):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        dialog, about = os.path.join(work, "dialog.png"), os.path.join(work, "about.png")
        for args in ([dialog], ["--about", about]):
            result = subprocess.run([tool, *args], capture_output=True, timeout=60)
            if result.returncode != 0:
                failures.append(f"{args}: exit code {result.returncode}: {result.stderr.decode(errors='replace')}")
        if not failures:
            width, height, rows = read_png(dialog)
            if (width, height) != (418, 331):
                failures.append(f"the dialog's picture is {width}x{height}, not 418x331")
            pixels = list(colours(rows))
            face = sum(1 for c in pixels if c == FACE)
            dark = sum(1 for c in pixels if sum(c) < 150)
            if face < len(pixels) // 2 or dark < 2000:
                failures.append(f"not the dialog: {face} face pixels, {dark} dark ones of {len(pixels)}")
            _, _, about_rows = read_png(about)
            if about_rows == rows:
                failures.append("--about made the same picture")
        bad = subprocess.run([tool, "--nonsense", dialog], capture_output=True, timeout=60)
        if bad.returncode != 2:
            failures.append(f"a bad option: exit code {bad.returncode}, expected 2")
    for failure in failures:
        print(failure)
    print("kestrova_dialog_png: " + ("FAILED" if failures else "all checks passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
