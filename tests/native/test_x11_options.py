"""The command line that daemons and their settings panels give: the preview
that xscreensaver-settings runs, the settings as options (they change what
is painted, and write nothing), and the usage."""

import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

import xnative  # noqa: E402
from winehost import poll  # noqa: E402

BLUE = (0, 0, 255)
BLACK = (0, 0, 0)
PREVIEW = (240, 180, 320, 240)  # the settings program's preview pane
WHOLE = (0, 0) + xnative.SCREEN
STORED = dict(averageRadius=100, washInterval=1000, transparentBursts=1, startOnDesktop=1, startOnBlack=0)


def positions_painted(shot):
    return set(shot.positions_not(BLUE))


class Options(xnative.NativeTestCase):

    def run_for(self, seconds, *args, area=WHOLE, settings=STORED, watch=None):
        """Runs the saver in a blue window with the arguments; returns the
        window's screenshot after that long (and watch's result, called
        with each screenshot meanwhile until it returns something)."""
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*area, BLUE)
            self.wait_for_screen(lambda shot: shot.crop(*area).is_uniform(BLUE), 5, "the blue window")
            with self.start("--window-id", hex(window), *args, **settings) as saver:
                seen = None
                deadline = time.monotonic() + seconds
                while time.monotonic() < deadline:
                    shot = self.screenshot().crop(*area)
                    if watch and seen is None:
                        seen = watch(shot)
                    time.sleep(0.1)
                self.assertTrue(saver.running(), saver.stderr())
                shot = self.screenshot()
                saver.signal(signal.SIGTERM)
                self.assert_exits(saver, -signal.SIGTERM, "SIGTERM")
                self.assertEqual(saver.stderr(), "")
            return shot, seen

    def test_the_preview_paints_inside_its_window_only(self):
        x, y, width, height = PREVIEW
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*PREVIEW, BLUE)
            before = self.wait_for_screen(lambda shot: shot.crop(*PREVIEW).is_uniform(BLUE), 5, "the pane")
            with self.start("--root", "--window-id", hex(window), **STORED) as saver:
                painted = self.wait_for_screen(
                    lambda shot: shot.crop(*PREVIEW).count(BLUE) < width * height * 0.9 or not saver.running(),
                    10, "dots in the preview pane")
                self.assertTrue(saver.running(), saver.stderr())
                time.sleep(1.0)
                after = self.screenshot()
                for shot in (painted, after):
                    outside = [p for p in shot.positions_not(before.pixel(0, 0))
                               if not (x <= p[0] < x + width and y <= p[1] < y + height)]
                    self.assertEqual(outside, [], "painted outside the pane: " + self.save(shot, "outside"))
                saver.signal(signal.SIGTERM)
                self.assert_exits(saver, -signal.SIGTERM, "SIGTERM")

    def test_the_radius_changes_the_share_of_the_screen_touched(self):
        settings = dict(STORED, transparentBursts=0)
        small, _ = self.run_for(3, "--radius", "10", settings=settings)
        large, _ = self.run_for(3, "--radius", "200", settings=settings)
        share = {name: 1 - shot.count(BLUE) / (shot.width * shot.height)
                 for name, shot in (("10", small), ("200", large))}
        xnative.winehost.log(f"share touched after 3 s: radius 10 {share['10']:.4f}, radius 200 {share['200']:.4f}")
        self.assertGreater(share["10"], 0)
        self.assertGreater(share["200"], 10 * share["10"])

    def test_a_black_start_covers_the_window(self):
        shot, _ = self.run_for(1.5, "--start", "black", "--radius", "10")
        self.assertLess(shot.count(BLUE), shot.width * shot.height * 0.01, self.save(shot, "black"))
        self.assertGreater(shot.count(BLACK), shot.width * shot.height * 0.9, self.save(shot, "black"))

    def test_no_transparent_never_brings_the_start_back(self):
        # Stored: transparent bursts, which bring the window's blue back
        # where dots had been.
        def restored(history):
            def watch(shot):
                painted = positions_painted(shot)
                back = sorted(history[-1] - painted)[:5] if history else []
                history.append(painted)
                return back or None
            return watch

        _, seen = self.run_for(10, "--radius", "200", settings=STORED, watch=restored([]))
        self.assertTrue(seen, "no transparent burst in 10 s with them stored: the check sees nothing")
        _, seen = self.run_for(6, "--radius", "200", "--no-transparent", settings=STORED, watch=restored([]))
        self.assertIsNone(seen, f"a burst let the start show through with --no-transparent: at {seen}")

    def test_options_write_nothing(self):
        xnative.write_settings(self.windows_dir, **STORED)
        path = os.path.join(self.windows_dir, "control.ini")
        def state():
            with open(path, "rb") as stored:
                return stored.read(), os.stat(path).st_mtime_ns

        before = state()
        self.run_for(1, "--radius", "5", "--wash-interval", "3", "--start", "black", "--density", "thin",
                     "--spread", "uniform", "--no-transparent", settings={})
        self.assertEqual(state(), before)
        self.assertEqual(sorted(os.listdir(self.windows_dir)), ["control.ini"])


class Usage(xnative.NativeTestCase):

    def run_exe(self, *args):
        return subprocess.run([self.exe, *args], env=self.env(), capture_output=True, text=True, timeout=30)

    def test_help_names_the_options_and_the_settings_file(self):
        for flag in ("--help", "-h"):
            with self.subTest(flag):
                result = self.run_exe(flag)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, "")
                self.assertIn("Settings: " + os.path.join(self.windows_dir, "control.ini") + "\n", result.stdout)
                for option in ("--root", "--window-id", "--radius", "--wash-interval", "--start", "--density",
                               "--spread", "--transparent", "--no-transparent", "KESTROVA_DISPLAY",
                               "KESTROVA_WINDIR", "XSCREENSAVER_WINDOW", "/s", "/c"):
                    self.assertIn(option, result.stdout)

    def test_bad_options_end_with_one_line_before_any_window(self):
        for args, names in ((["--radius", "-1"], "--radius"), (["--root", "--radius", "4294967296"], "--radius"),
                            (["--start", "grey"], "--start"), (["--colour"], "--colour")):
            with self.subTest(" ".join(args)):
                result = self.run_exe(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertRegex(result.stderr, r"^kestrova: [^\n]*" + re.escape(names) + r"[^\n]*\n$")
                self.assertIsNone(self.saver_window())
        self.assertEqual(os.listdir(self.windows_dir), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
