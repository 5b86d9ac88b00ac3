"""`build/native/kestrova /c` on an X server: the configuration dialog in a
top-level window of its own, answered through real X input (xdotool, which
uses XTest). The tests run twice: on a private server without a window
manager, where the dialog gives its window the keyboard focus itself and
the test sends the close request that a window manager's close button
sends, and again under a real window manager (matchbox), whose frame has a
close button that the test clicks.

The dialog's client area is the template laid out with 7 by 14 pixel base
units, so the controls lie at fixed places in the window; the screenshot of
the dialog in the window manager's frame is kept in the work directory
(docs/config-dialog-x11.png is a copy)."""

import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

import winehost  # noqa: E402
import xnative  # noqa: E402
from winehost import poll  # noqa: E402

CAPTION = "スクリーンセーバー・Kestrova"
ABOUT_CAPTION = "スクリーンセーバー・Kestrovaについて"
KEYS = ["平均半径", "画面洗浄までの回数", "初期画面：デスクトップ", "初期画面：全面黒", "濃度：濃い",
        "濃度：普通", "濃度：薄い", "中央が濃い", "均一", "透明Kestrova"]
DEFAULTS = [100, 50, 1, 0, 0, 1, 0, 1, 0, 1]
SIZE = (418, 331)
# Centres of controls in the dialog's window.
START_BLACK = (101, 74)
RADIUS_FIELD = (367, 132)
SET = (65, 293)
SETTLE = 0.4
RED = (255, 0, 0)


def section(values):
    lines = ["[ScreenSaver.Kestrova]"] + [f"{k}={v}" for k, v in zip(KEYS, values)]
    return "".join(line + "\r\n" for line in lines).encode("cp932")


class DialogOnX(xnative.NativeTestCase):

    def open_dialog(self, *args):
        run = self.start(*(args or ("/c",)))
        try:
            window = poll(lambda: self.window_named(CAPTION) or (None if run.running() else "ended"), 10,
                          "the dialog's window")
            self.assertNotEqual(window, "ended", run.stderr())
            # Painted: dark text on the dialog's face.
            self.wait_for_screen(lambda shot: self.dark_pixels(shot, window) > 2000, 10, "the dialog painted")
            time.sleep(SETTLE)
        except BaseException:
            run.__exit__(*sys.exc_info())
            raise
        return run, window

    def window_named(self, name):
        for window in winehost.x_windows(self.xvfb.env()):
            if window["name"] == name:
                info = winehost.x_tool(self.xvfb.env(), "xwininfo", "-id", hex(window["id"]), check=False)
                if "IsViewable" in info:
                    return window
        return None

    def dark_pixels(self, shot, window):
        part = shot.crop(window["x"], window["y"], window["width"], window["height"])
        return sum(1 for y in range(part.height) for x in range(part.width) if sum(part.pixel(x, y)) < 150)

    def click(self, window, at):
        self.xdotool("mousemove", window["x"] + at[0], window["y"] + at[1])
        time.sleep(0.1)
        self.xdotool("click", "1")
        time.sleep(SETTLE)

    def keys(self, *names):
        for name in names:
            self.xdotool("key", name)
            time.sleep(0.05)
        time.sleep(SETTLE)

    def control_ini(self):
        path = os.path.join(self.windows_dir, "control.ini")
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def test_c_maps_a_window_of_the_dialogs_size_titled_with_the_caption(self):
        run, window = self.open_dialog()
        with run:
            self.assertEqual((window["width"], window["height"]), SIZE)
            # Centred on the screen, as the window asks.
            self.assertEqual((window["x"], window["y"]),
                             ((xnative.SCREEN[0] - SIZE[0]) // 2, (xnative.SCREEN[1] - SIZE[1]) // 2))
            title = winehost.x_tool(self.xvfb.env(), "xprop", "-id", hex(window["id"]), "_NET_WM_NAME")
            self.assertIn(f'"{CAPTION}"', title)
            shot = self.screenshot()
            part = shot.crop(window["x"], window["y"], window["width"], window["height"])
            part.save_png(os.path.join(self.workdir, "config-dialog-x11.png"))
            self.keys("Escape")
            self.assert_exits(run, 1, "Esc")

    def test_enter_writes_the_ten_defaults_in_order(self):
        run, _ = self.open_dialog()
        with run:
            self.keys("Return")
            self.assert_exits(run, 1, "Enter")
        self.assertEqual(self.control_ini(), section(DEFAULTS))

    def test_esc_and_the_close_request_write_nothing(self):
        for how in ("Esc", "the close request"):
            with self.subTest(how):
                run, window = self.open_dialog()
                with run:
                    self.keys("Tab", "Tab", "Tab", "5")  # typed into the radius field, then dropped
                    if how == "Esc":
                        self.keys("Escape")
                    else:
                        with xnative.XClient(self.xvfb.display) as client:
                            client.close_request(window["id"])
                    self.assert_exits(run, 1, how)
                self.assertIsNone(self.control_ini())

    def test_clicking_all_black_then_set_stores_the_black_start(self):
        run, window = self.open_dialog()
        with run:
            self.click(window, START_BLACK)
            self.click(window, SET)
            self.assert_exits(run, 1, "a click on 設定")
        self.assertEqual(self.control_ini(), section([100, 50, 0, 1] + DEFAULTS[4:]))

    def test_typing_250_into_the_radius_field_stores_250(self):
        run, window = self.open_dialog()
        with run:
            self.click(window, RADIUS_FIELD)  # the caret into the field
            self.keys("End", "BackSpace", "BackSpace", "BackSpace", "2", "5", "0")
            self.click(window, SET)
            self.assert_exits(run, 1, "a click on 設定")
        self.assertEqual(self.control_ini(), section([250] + DEFAULTS[1:]))

    def test_arrows_shift_tab_and_space_from_the_keyboard(self):
        run, _ = self.open_dialog()
        with run:
            # Down moves デスクトップ's set to 全面黒; Shift+Tab goes back from
            # the density set to it; space there keeps it; three Tabs to the
            # radius field, whose text the Tab selected, takes 42.
            self.keys("Down", "Tab", "shift+Tab", "space", "Tab", "Tab", "Tab", "4", "2", "Return")
            self.assert_exits(run, 1, "Enter")
        self.assertEqual(self.control_ini(), section([42, 50, 0, 1] + DEFAULTS[4:]))

    def test_help_opens_the_about_box_over_the_dialog_and_enter_closes_it(self):
        run, window = self.open_dialog()
        with run:
            # From デスクトップ: the density and spread sets, the tab stops, ヘルプ.
            self.keys(*["Tab"] * 9, "space")
            box = poll(lambda: self.window_named(ABOUT_CAPTION), 10, "the about box")
            transient = winehost.x_tool(self.xvfb.env(), "xprop", "-id", hex(box["id"]), "WM_TRANSIENT_FOR")
            self.assertIn(hex(window["id"]), transient)
            shot = self.screenshot()
            part = shot.crop(box["x"], box["y"], box["width"], box["height"])
            rows = sum(1 for y in range(part.height) if any(sum(part.pixel(x, y)) < 150 for x in range(part.width)))
            self.assertGreater(rows, 6 * 8, "the message's six lines")
            self.keys("Return")
            poll(lambda: self.window_named(ABOUT_CAPTION) is None, 10, "the about box to close")
            self.assertTrue(run.running())
            self.assertIsNotNone(self.window_named(CAPTION))
            self.keys("Escape")
            self.assert_exits(run, 1, "Esc")
        self.assertIsNone(self.control_ini())

    def test_the_saver_starts_as_the_dialog_saved(self):
        with xnative.XClient(self.xvfb.display) as client:
            client.make_window(0, 0, *xnative.SCREEN, RED)  # the desktop
            run, window = self.open_dialog()
            with run:
                self.click(window, START_BLACK)
                self.click(window, SET)
                self.assert_exits(run, 1, "a click on 設定")
            self.xdotool("mousemove", 400, 300)
            with self.start("/s") as saver:
                shot = self.wait_for_screen(lambda s: self.saver_window() is not None and s.count(RED) == 0, 10,
                                            "the saver's black start over the red desktop")
                self.assertGreater(shot.count((0, 0, 0)), xnative.SCREEN[0] * xnative.SCREEN[1] // 2)
                self.xdotool("key", "space")
                self.assert_exits(saver, 0, "a key press")


class DialogUnderAWindowManager(DialogOnX):
    """The same tests with matchbox managing the windows: it frames the
    dialog with a title bar and a close button and places it (centred, as
    the window asks), and it gives the keyboard focus."""

    wm = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        wm = shutil.which("matchbox-window-manager")
        if not wm:
            raise unittest.SkipTest("matchbox-window-manager missing (scripts/setup installs it)")
        cls.wm = subprocess.Popen([wm, "-use_titlebar", "yes"], env=cls.xvfb.env(),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Running once it has named its check window on the root window.
        poll(lambda: "window id" in winehost.x_tool(cls.xvfb.env(), "xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                     check=False), 10, "the window manager")

    @classmethod
    def tearDownClass(cls):
        if cls.wm:
            cls.wm.terminate()
            cls.wm.wait(10)
            cls.wm = None
        super().tearDownClass()

    def test_the_window_managers_close_button_acts_as_esc(self):
        run, window = self.open_dialog()
        with run:
            # The frame: a 20-pixel title bar with the close button at its right end, 4-pixel borders.
            shot = self.screenshot()
            shot.crop(window["x"] - 4, window["y"] - 20, window["width"] + 8, window["height"] + 24).save_png(
                os.path.join(self.workdir, "config-dialog-x11-managed.png"))
            self.keys("Tab", "Tab", "Tab", "5")
            self.click(window, (window["width"] - 8, -10))
            self.assert_exits(run, 1, "a click on the window manager's close button")
        self.assertIsNone(self.control_ini())


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
