"""The harness itself: its image handling (no Wine), and its hold on Wine:
locale, pointer, files of the Windows directory, and the exit code of
kestrova.scr."""

import os
import re
import struct
import sys
import tempfile
import time
import unittest
import zlib

import winehost
from winehost import HarnessError, Screenshot, parse_xwd, poll

# A 3x2 image whose pixels all differ, channel by channel.
PIXELS = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
          [(1, 2, 3), (250, 128, 7), (0, 0, 0)]]
RGB = bytes(c for row in PIXELS for pixel in row for c in pixel)


def make_xwd(pixels, bits_per_pixel=32, byte_order=0, pad=0, ncolors=0, masks=None,
             version=7, pixmap_format=2, name=b"root\0"):
    """An X window dump of these pixels, written as xwd writes one."""
    height, width = len(pixels), len(pixels[0])
    red, green, blue = masks or (0xFF0000, 0xFF00, 0xFF)
    pixel_bytes = bits_per_pixel // 8
    bytes_per_line = width * pixel_bytes + pad
    image = bytearray()
    for row in pixels:
        for r, g, b in row:
            value = 0
            for channel, mask in zip((r, g, b), (red, green, blue)):
                value |= (channel << ((mask & -mask).bit_length() - 1)) & mask
            image += value.to_bytes(pixel_bytes, "little" if byte_order == 0 else "big")
        image += b"\xAA" * pad  # padding must be skipped, whatever it holds
    header_size = 100 + len(name)
    header = struct.pack(">25I", header_size, version, pixmap_format, 24, width, height, 0,
                         byte_order, 32, byte_order, 32, bits_per_pixel, bytes_per_line, 4,
                         red, green, blue, 8, 256, ncolors, width, height, 0, 0, 0)
    return header + name + b"\x55" * (12 * ncolors) + bytes(image)


class ImageTests(unittest.TestCase):
    def test_parses_each_pixel_layout(self):
        layouts = [
            dict(bits_per_pixel=32, byte_order=0),
            dict(bits_per_pixel=32, byte_order=1),
            dict(bits_per_pixel=24, byte_order=0, pad=3),
            dict(bits_per_pixel=24, byte_order=1, pad=3),
            dict(bits_per_pixel=32, byte_order=0, masks=(0xFF, 0xFF00, 0xFF0000)),
            dict(bits_per_pixel=32, byte_order=0, ncolors=4, pad=4),
        ]
        for layout in layouts:
            with self.subTest(**layout):
                shot = parse_xwd(make_xwd(PIXELS, **layout))
                self.assertEqual((shot.width, shot.height), (3, 2))
                self.assertEqual(shot.rgb, RGB)
                self.assertEqual(shot.pixel(1, 1), (250, 128, 7))

    def test_rejects_what_it_cannot_read(self):
        good = make_xwd(PIXELS)
        cases = {
            "another version": make_xwd(PIXELS, version=6),
            "XY pixmap": make_xwd(PIXELS, pixmap_format=1),
            "16 bits per pixel": make_xwd(PIXELS, bits_per_pixel=16, masks=(0xF800, 0x7E0, 0x1F)),
            "masks not on bytes": make_xwd(PIXELS, masks=(0xFF0, 0xF000, 0xF)),
            "cut short image": good[:-1],
            "cut short header": good[:40],
        }
        for name, data in cases.items():
            with self.subTest(name):
                with self.assertRaises(HarnessError):
                    parse_xwd(data)

    def test_crop_and_colour_counts(self):
        shot = Screenshot(3, 2, RGB)
        corner = shot.crop(1, 1, 2, 1)
        self.assertEqual(corner.rgb, bytes([250, 128, 7, 0, 0, 0]))
        self.assertEqual(shot.count((0, 0, 0)), 1)
        self.assertFalse(shot.is_uniform((0, 0, 0)))
        self.assertTrue(shot.crop(2, 1, 1, 1).is_uniform((0, 0, 0)))
        with self.assertRaises(ValueError):
            shot.crop(2, 0, 2, 1)
        # Bytes of neighbouring pixels that happen to spell a colour are no pixel.
        self.assertEqual(Screenshot(2, 1, bytes([5, 0, 1, 0, 9, 9])).count((0, 1, 0)), 0)
        self.assertEqual(Screenshot(2, 1, bytes([0, 1, 0, 1, 0, 0])).count((1, 0, 0)), 1)

    def test_differences_and_positions(self):
        shot = Screenshot(3, 2, RGB)
        self.assertEqual(shot.differing_pixels(shot), 0)
        changed = bytearray(RGB)
        changed[2] ^= 1       # one channel of (0, 0)
        changed[12:15] = b"\0\0\0"  # all of (1, 1)
        self.assertEqual(shot.differing_pixels(Screenshot(3, 2, changed)), 2)
        with self.assertRaises(ValueError):
            shot.differing_pixels(Screenshot(2, 3, RGB))
        self.assertEqual(shot.positions_not((0, 0, 0)), [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1)])
        self.assertEqual(shot.positions_not((250, 128, 7)),
                         [(0, 0), (1, 0), (2, 0), (0, 1), (2, 1)])
        self.assertEqual(Screenshot(2, 1, bytes(6)).positions_not((0, 0, 0)), [])

    def test_png_holds_the_pixels(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Screenshot(3, 2, RGB).save_png(os.path.join(folder, "shot.png"))
            with open(path, "rb") as f:
                data = f.read()
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
        chunks, offset = {}, 8
        while offset < len(data):
            length, kind = struct.unpack_from(">I4s", data, offset)
            body = data[offset + 8:offset + 8 + length]
            (crc,) = struct.unpack_from(">I", data, offset + 8 + length)
            self.assertEqual(crc, zlib.crc32(kind + body), kind)
            chunks[kind] = body
            offset += 12 + length
        self.assertEqual(list(chunks), [b"IHDR", b"IDAT", b"IEND"])
        self.assertEqual(struct.unpack(">IIBBBBB", chunks[b"IHDR"]), (3, 2, 8, 2, 0, 0, 0))
        rows = zlib.decompress(chunks[b"IDAT"])
        self.assertEqual(rows, b"\0" + RGB[:9] + b"\0" + RGB[9:])


class SettingsFileTests(unittest.TestCase):
    def test_keys_are_the_programs_own(self):
        # The program's keys, as the bytes of its C string literals.
        path = os.path.join(os.path.dirname(__file__), "..", "..", "src", "settings",
                            "setting_keys.cpp")
        with open(path, encoding="utf-8") as f:
            source = f.read()
        program_keys = {}
        for name, literals in re.findall(r'const char (\w+)Key\[\] =\s*((?:"[^"]*"\s*)+);', source):
            text = "".join(re.findall(r'"([^"]*)"', literals))
            program_keys[name] = text.encode("latin-1").decode("unicode_escape").encode("latin-1")
        self.assertEqual(program_keys, {name: key.encode("cp932")
                                        for name, key in winehost.SETTING_KEYS.items()})


class WineTests(winehost.WineTestCase):
    def test_programs_see_code_page_932(self):
        self.assertEqual(self.session.ansi_code_page(), 932)

    def test_pointer_lands_in_desktop_coordinates(self):
        _, _, width, height = self.session.desktop
        self.assertEqual((width, height), winehost.DESKTOP_SIZE)
        for point in [(0, 0), (width - 1, height - 1), (123, 45)]:
            with self.subTest(point=point):
                self.session.move_pointer(*point)  # raises unless the pointer got there
                self.assertEqual(self.session.pointer(), point)

    def test_windows_directory_files_reach_programs(self):
        text = "[ScreenSaver.Kestrova]\nName=ケストロヴァ\n"
        self.session.prefix.write_windows_file("control.ini", text)
        typed = winehost._run_logged(["wine", "cmd", "/c", "type", r"C:\windows\control.ini"],
                                     self.session.env, timeout=30)
        self.assertEqual(typed.replace("\r\n", "\n"), text)
        self.assertEqual(self.session.prefix.read_windows_file("control.ini"),
                         text.replace("\n", "\r\n"))
        self.session.prefix.remove_windows_file("control.ini")

    def test_saver_settings_are_written_as_the_program_stores_them(self):
        self.session.prefix.write_saver_settings(averageRadius=-1, startOnDesktop=0)
        self.assertEqual(self.session.prefix.read_windows_file("control.ini", encoding=None),
                         "[ScreenSaver.Kestrova]\r\n平均半径=4294967295\r\n"
                         "初期画面：デスクトップ=0\r\n".encode("cp932"))
        self.session.prefix.remove_windows_file("control.ini")

    def test_exit_code_is_what_winmain_returns(self):
        # A dialog run, ended with Esc: WinMain returns 1 however the dialog ends.
        with self.session.start(self.scr, "x", timeout=30) as run:
            poll(lambda: any(w["name"] == "スクリーンセーバー・Kestrova"
                             for w in self.session.visible_program_windows(self.scr)),
                 20, "the configuration dialog")
            self.assertEqual(self.session.saver_windows(self.scr), [], "a window covered the desktop")
            time.sleep(0.3)
            self.session.key("Escape")
            self.assertEqual(run.wait(10), 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
