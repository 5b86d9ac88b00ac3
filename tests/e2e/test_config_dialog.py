"""`kestrova.scr /c`: the configuration dialog on Wine, with the prefix's
wineserver under the Japanese locale. Keys go to the dialog without a click
(inside the virtual desktop X gives the program the keyboard). The dialog
opens with the focus on the checked starting-screen button, so nine Tabs
reach "ヘルプ": 3005, 3011, 3000, 3006, 3014, 1, 2, 3008, 3015.

The screenshot of the dialog is kept in the test's work directory, and the
README shows it (docs/config-dialog.png is a copy)."""

import os
import shutil
import sys
import time
import unittest

import winehost
from winehost import poll

CAPTION = "スクリーンセーバー・Kestrova"
ABOUT_CAPTION = "スクリーンセーバー・Kestrovaについて"
KEYS = ["平均半径", "画面洗浄までの回数", "初期画面：デスクトップ", "初期画面：全面黒", "濃度：濃い",
        "濃度：普通", "濃度：薄い", "中央が濃い", "均一", "透明Kestrova"]
DEFAULTS = [100, 50, 1, 0, 0, 1, 0, 1, 0, 1]
TABS_TO_HELP = 9
CAPTION_BAR = 24  # pixels, the frame included
SETTLE = 0.5  # lets the dialog take in a key before the next look


def section(values):
    lines = ["[ScreenSaver.Kestrova]"] + [f"{k}={v}" for k, v in zip(KEYS, values)]
    return "".join(line + "\r\n" for line in lines).encode("cp932")


class ConfigDialogTests(winehost.WineTestCase):
    def setUp(self):
        self.session.prefix.remove_windows_file("control.ini")

    def open_dialog(self):
        dialog = self.session.start(self.scr, "/c", timeout=30)
        try:
            window = poll(lambda: self.window_named(CAPTION), 20, "the configuration dialog")
            # Painted: its face is no longer the desktop's colour.
            self.session.wait_for_desktop(
                lambda shot: self.crop(shot, window).count(winehost.DESKTOP_BACKGROUND) == 0, 10,
                "the dialog to be painted")
            time.sleep(SETTLE)
        except BaseException:
            dialog.__exit__(*sys.exc_info())
            raise
        return dialog, window

    def window_named(self, name):
        for w in self.session.visible_program_windows(self.scr):
            if w["name"] == name:
                return w
        return None

    def crop(self, shot, window):
        dx, dy, _, _ = self.session.desktop
        return shot.crop(window["x"] - dx, window["y"] - dy, window["width"], window["height"])

    def dialog_picture(self, window):
        return self.crop(self.session.desktop_screenshot(), window)

    def client_picture(self, window):
        """The dialog below its caption bar, which shows whether the dialog
        is active: without a window manager it is not when it first opens."""
        shot = self.dialog_picture(window)
        return shot.crop(0, CAPTION_BAR, shot.width, shot.height - CAPTION_BAR)

    def keys(self, *names):
        for name in names:
            self.session.key(name)
            time.sleep(0.1)
        time.sleep(SETTLE)

    def control_ini(self):
        path = os.path.join(self.session.prefix.windows_dir, "control.ini")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def test_c_shows_the_dialog_with_japanese_captions(self):
        dialog, window = self.open_dialog()
        with dialog:
            shot = self.dialog_picture(window)
            path = self.session.save_screenshot("config-dialog")
            shot.save_png(os.path.join(self.session.workdir, "config-dialog.png"))
            winehost.log(f"the dialog: {path}")
            # The client area is the dialog face with dark text on it; the
            # caption bar has no close box, so nothing but the caption text.
            self.assertGreater(window["width"], 300)
            self.assertGreater(window["height"], 250)
            dark = sum(1 for y in range(shot.height) for x in range(shot.width)
                       if sum(shot.pixel(x, y)) < 100)
            self.assertGreater(dark, 2000, "little text on the dialog: " + path)
            self.keys("Escape")
            self.assertEqual(dialog.wait(10), 1)

    def test_enter_writes_the_ten_defaults_in_order(self):
        dialog, _ = self.open_dialog()
        with dialog:
            self.keys("Return")
            self.assertEqual(dialog.wait(10), 1)
        self.assertEqual(self.control_ini(), section(DEFAULTS))

    def test_esc_writes_nothing(self):
        dialog, _ = self.open_dialog()
        with dialog:
            self.keys("Tab", "Tab", "Tab", "5", "Escape")  # 5 typed into the radius field
            self.assertEqual(dialog.wait(10), 1)
        self.assertIsNone(self.control_ini())

    def test_a_save_keeps_other_sections(self):
        before = "[Desktop]\r\nWallpaper=(なし)\r\n[Other]\r\n平均半径=5\r\n".encode("cp932")
        self.session.prefix.write_windows_file("control.ini", before)
        dialog, _ = self.open_dialog()
        with dialog:
            self.keys("Tab", "Tab", "Tab", "2", "0", "0", "Return")  # radius 200
            self.assertEqual(dialog.wait(10), 1)
        saved = self.control_ini()
        self.assertTrue(saved.startswith(before), saved)
        self.assertEqual(saved[len(before):], section([200] + DEFAULTS[1:]))

    def test_help_shows_the_about_box_and_leaves_the_dialog_as_it_was(self):
        dialog, window = self.open_dialog()
        with dialog:
            self.keys(*["Tab"] * TABS_TO_HELP)
            before = self.client_picture(window)
            self.keys("Return")
            box = poll(lambda: self.window_named(ABOUT_CAPTION), 10, "the about box")
            self.session.save_screenshot("about-box")
            # Over the dialog, with six lines of text.
            self.assertLess(box["x"], window["x"] + window["width"])
            self.assertLess(box["y"], window["y"] + window["height"])
            picture = self.crop(self.session.desktop_screenshot(), box)
            text_rows = sum(1 for y in range(picture.height)
                            if any(sum(picture.pixel(x, y)) < 100 for x in range(picture.width)))
            self.assertGreater(text_rows, 6 * 8, "the message's six lines")
            self.keys("Return")
            poll(lambda: self.window_named(ABOUT_CAPTION) is None, 10, "the about box to close")
            time.sleep(SETTLE)
            after = self.client_picture(window)
            self.assertEqual(after.rgb, before.rgb, "the dialog changed: "
                             + self.session.save_screenshot("after-about"))
            self.assertTrue(dialog.running())
            self.assertIsNone(self.control_ini())
            self.keys("Escape")
            self.assertEqual(dialog.wait(10), 1)

    def bursts_area(self, radius):
        """The share of 16-pixel cells of the desktop that a few seconds of
        bursts of the given radius touch, starting on black."""
        values = [radius, 100000, 0, 1, 0, 1, 0, 1, 0, 0]
        self.session.prefix.write_windows_file("control.ini", section(values))
        with self.session.start(self.scr, "/s", timeout=30) as saver:
            poll(lambda: self.session.visible_program_windows(self.scr), 10, "the saver's window")
            time.sleep(3)
            shot = self.session.desktop_screenshot()
            self.session.save_screenshot(f"radius-{radius}")
            self.session.key("space")
            saver.wait(10)
        cells = touched = 0
        for cy in range(0, shot.height - 15, 16):
            for cx in range(0, shot.width - 15, 16):
                cells += 1
                touched += any(shot.pixel(cx + dx, cy + dy) != (0, 0, 0)
                               for dy in range(0, 16, 2) for dx in range(0, 16, 2))
        return touched / cells

    def test_a_saved_radius_of_10_paints_smaller_bursts_than_200(self):
        small = self.bursts_area(10)
        large = self.bursts_area(200)
        winehost.log(f"share of cells touched: radius 10 {small:.3f}, radius 200 {large:.3f}")
        self.assertGreater(small, 0, "radius 10 painted nothing")
        self.assertGreater(large, 4 * small)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
