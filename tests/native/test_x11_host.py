"""Host mode: the saver inside a window that a screen-saver daemon made
(here the test), chosen with -window-id or XSCREENSAVER_WINDOW."""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

import xnative  # noqa: E402
from winehost import poll  # noqa: E402

BLUE = (0, 0, 255)
AREA = (150, 100, 400, 300)  # x, y, width, height of the daemon's window
SETTINGS = dict(startOnDesktop=1, transparentBursts=0, washInterval=1000)


def outside(shot):
    """The screen's pixels with the daemon's window blanked out."""
    x, y, width, height = AREA
    rgb = bytearray(shot.rgb)
    for row in range(y, y + height):
        start = (row * shot.width + x) * 3
        rgb[start:start + width * 3] = bytes(width * 3)
    return bytes(rgb)


class HostMode(xnative.NativeTestCase):

    def run_in_window(self, start):
        """Starts the saver with start(window id, settings) inside a blue window and
        checks that it paints there and nowhere else, then ends it with
        SIGTERM."""
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*AREA, BLUE)
            before = self.wait_for_screen(lambda shot: shot.crop(*AREA).is_uniform(BLUE), 5,
                                          "the daemon's window")
            with start(window, dict(SETTINGS, washInterval=2)) as saver:
                painted = self.wait_for_screen(
                    lambda shot: shot.crop(*AREA).count(BLUE) < AREA[2] * AREA[3] * 0.9
                    or not saver.running(), 10, "dots in the daemon's window")
                self.assertTrue(saver.running(), saver.stderr())
                time.sleep(1.0)  # washes every other tick
                shot = self.screenshot()
                # The desktop start is the window as it was: washes bring blue
                # back, never black.
                self.assertEqual(shot.crop(*AREA).count((0, 0, 0)), 0,
                                 "black in the window after washes: " + self.save(shot, "washed"))
                self.assertTrue(outside(shot) == outside(before),
                                "the screen outside the window changed: " + self.save(shot, "outside"))
                self.save(painted, "painted")
                saver.signal(signal.SIGTERM)
                self.assert_ends_by(saver, signal.SIGTERM)

    def test_window_id(self):
        self.run_in_window(lambda window, settings: self.start("-window-id", hex(window), **settings))

    def test_xscreensaver_window_in_the_environment(self):
        self.run_in_window(lambda window, settings: self.start(
            env=self.env(XSCREENSAVER_WINDOW=str(window)), **settings))

    def test_root_window(self):
        # The root (white on this server) is the daemon's window: dots on it.
        with self.start("-root", **SETTINGS) as saver:
            self.wait_for_screen(lambda shot: shot.count((255, 255, 255)) < 0.99 * shot.width * shot.height
                                 or not saver.running(), 10, "dots on the root window")
            self.assertTrue(saver.running(), saver.stderr())
            saver.signal(signal.SIGTERM)
            self.assert_ends_by(saver, signal.SIGTERM)

    def test_sigint_ends_it_too(self):
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*AREA, BLUE)
            with self.start("-window-id", str(window), **SETTINGS) as saver:
                time.sleep(1.0)
                self.assertTrue(saver.running(), saver.stderr())
                saver.signal(signal.SIGINT)
                self.assert_ends_by(saver, signal.SIGINT)

    def assert_ends_by(self, saver, number):
        """Ended by the signal, as the daemon's own savers end, with nothing said."""
        self.assert_exits(saver, -number, signal.Signals(number).name)
        self.assertEqual(saver.stderr(), "")

    def test_a_signal_ignored_from_the_start_stays_ignored(self):
        # As under nohup: a hangup does not end the saver.
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*AREA, BLUE)
            with self.start("-window-id", hex(window), ignore=(signal.SIGHUP,), **SETTINGS) as saver:
                time.sleep(1.0)
                saver.signal(signal.SIGHUP)
                time.sleep(0.5)
                self.assertTrue(saver.running(), saver.stderr())
                saver.signal(signal.SIGTERM)
                self.assert_ends_by(saver, signal.SIGTERM)

    def test_input_does_not_end_it(self):
        # The daemon owns the input: keys and the pointer are not the saver's.
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*AREA, BLUE)
            with self.start("-window-id", hex(window), **SETTINGS) as saver:
                time.sleep(1.0)
                self.xdotool("mousemove", AREA[0] + 10, AREA[1] + 10)
                self.xdotool("mousemove", AREA[0] + 100, AREA[1] + 100)
                self.xdotool("click", 1)
                time.sleep(1.0)
                self.assertTrue(saver.running(), saver.stderr())
                saver.signal(signal.SIGTERM)
                self.assert_ends_by(saver, signal.SIGTERM)

    def test_the_window_disappearing_ends_it_quietly(self):
        # The daemon's business: no error, exit code 0.
        with xnative.XClient(self.xvfb.display) as client:
            window = client.make_window(*AREA, BLUE)
            with self.start("-window-id", hex(window), **SETTINGS) as saver:
                time.sleep(1.0)
                self.assertTrue(saver.running(), saver.stderr())
                client.destroy_window(window)
                self.assert_exits(saver, 0, "the window's destruction")
                self.assertEqual(saver.stderr(), "")

    def test_a_missing_window(self):
        with self.start(env=self.env(XSCREENSAVER_WINDOW="12345")) as run:
            self.assert_exits(run, 1, "a missing window")
            self.assertIn("0x3039", run.stderr())


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
