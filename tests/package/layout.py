"""What the native build installs, and readers for checking it: the files
under an installation prefix, PNG images, desktop entries and the manual
page. Shared by the install test and the Debian package test."""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "scripts"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "native"))

import make_icon  # noqa: E402  the icon's pixel map and palette

XSCREENSAVER_SETTINGS = os.path.join(SOURCE_DIR, "data", "xscreensaver", "kestrova.xml")
HACK_LINK = "libexec/xscreensaver/kestrova"
ICON_SIZES = (32, 48)


def installed_files():
    """{path under the prefix: kind}, kind "program", "link" or "file"."""
    files = {
        "bin/kestrova": "program",
        HACK_LINK: "link",
        "share/applications/kestrova-settings.desktop": "file",
        "share/man/man1/kestrova.1.gz": "file",
        "share/doc/kestrova/copyright": "file",
        "share/doc/kestrova/changelog.gz": "file",
        "share/xscreensaver/config/kestrova.xml": "file",
    }
    for size in ICON_SIZES:
        files[f"share/icons/hicolor/{size}x{size}/apps/kestrova.png"] = "file"
    return files


def assert_runs_as_saver(test, exe):
    """On the test's private Xvfb (a NativeTestCase): exe /s covers the
    screen and ends with exit code 0 on a key."""
    import xnative
    from winehost import poll
    test.xdotool("mousemove", 400, 300)
    with xnative.NativeRun(exe, ["/s"], test.env(), test.workdir) as saver:
        poll(lambda: test.saver_window() or not saver.running(), 10, "the saver's window")
        test.assertTrue(saver.running(), f"{exe} /s ended: {saver.stderr()!r}")
        test.xdotool("key", "space")
        test.assert_exits(saver, 0, "a key press")


# PNG


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA PNG; every
    chunk's CRC is checked and every row filter undone."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        raise ValueError(f"{path}: no PNG signature")
    offset, chunks = 8, []
    while offset < len(data):
        (length,) = struct.unpack_from(">I", data, offset)
        kind = data[offset + 4:offset + 8]
        body = data[offset + 8:offset + 8 + length]
        (crc,) = struct.unpack_from(">I", data, offset + 8 + length)
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"{path}: bad CRC in {kind!r}")
        chunks.append((kind, body))
        offset += 12 + length
    if chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError(f"{path}: chunks {[k for k, _ in chunks]}")
    width, height, depth, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}; 8-bit RGBA expected")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * 4
    if len(raw) != height * (stride + 1):
        raise ValueError(f"{path}: {len(raw)} bytes of image data for {width}x{height}")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                nearest = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                              (abs(estimate - corner), 2, corner))[2]
                line[i] = (line[i] + nearest) & 0xFF
            elif kind != 0:
                raise ValueError(f"{path}: row {y} has filter {kind}")
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def icon_map_pixels():
    """The application icon as its pixel map draws it: rows of (r, g, b, a)."""
    rows = make_icon.read_map(os.path.join(SOURCE_DIR, "src", "resources", "kestrova_icon.txt"))
    return [[(0, 0, 0, 0) if c == "." else (*make_icon.PALETTE[int(c, 16)], 255) for c in row] for row in rows]


# Desktop entries


def read_desktop_entry(path):
    """{key: value} of the [Desktop Entry] group."""
    entry, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group == "[Desktop Entry]":
                key, value = line.split("=", 1)
                entry[key.strip()] = value.strip()
    return entry


# Manual pages


def man_warnings(path):
    """What man prints to standard error while it formats the page
    (groff's warnings included), as lintian checks it; None without man."""
    if not shutil.which("man"):
        return None
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", path],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            timeout=60)
    return result.stderr.strip() + ("" if result.returncode == 0 else f" (exit code {result.returncode})")


def man_text(path):
    """The page as plain text (rendered by man when it is there)."""
    if shutil.which("man"):
        env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200")
        text = subprocess.run(["man", "-l", path], env=env, capture_output=True, text=True, check=True,
                              timeout=60).stdout
        return re.sub(".\b", "", text).replace("\u2010", "-").replace("\u2212", "-")
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return f.read().replace("\\-", "-")
