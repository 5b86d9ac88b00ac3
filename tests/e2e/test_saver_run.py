"""`kestrova.scr /s`: the saver covers the whole virtual screen and ends on
input.

Input: inside the Wine virtual desktop the saver window receives keys
without a click (the X pointer rests on the desktop and X gives it the
keyboard), so keys need no click first; pointer motion needs no focus.

Pointer travel: Wine, like Windows, posts a WM_MOUSEMOVE at the pointer's
place when the saver window appears, and that first message records the
origin. The pointer is parked at PARK before the start; every path below
begins with a move to (1, -1) and is laid out so that each later point is as
far from PARK as from (1, -1): the verdict is the same whether the origin was
taken at PARK or at that first real move.

The cursor: xwd leaves the pointer out of its dumps, so the pointer image is
read from the X server (XFixes); over the saver it must have no opaque pixel.
"""

import sys
import time
import unittest

import winehost
from winehost import poll

BLACK = (0, 0, 0)
PARK = (400, 300)
SETTLE = 0.3  # lets the saver take each pointer move as a message of its own


class SaverRunTests(winehost.WineTestCase):
    saver_failed_to_start = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A black start whose bursts have radius 0: the screen stays plain
        # black, so what these tests look at is the window alone.
        cls.session.prefix.write_saver_settings(averageRadius=0, startOnDesktop=0, startOnBlack=1)

    def start_saver(self):
        """Parks the pointer, starts the saver and waits until its window is
        up and painted under the pointer (covering all of the desktop is
        the business of one test alone)."""
        if self.saver_failed_to_start:
            self.fail(f"the saver did not start before: {self.saver_failed_to_start}")
        self.session.move_pointer(*PARK)
        saver = self.session.start(self.scr, "/s", timeout=10)
        try:
            poll(lambda: self.session.visible_program_windows(self.scr), 10,
                 "the saver's window")
            self.session.wait_for_desktop(lambda shot: shot.pixel(*PARK) == BLACK, 10,
                                          "the saver window to be painted black")
            time.sleep(SETTLE)  # the first WM_MOUSEMOVE, posted as the window appears
            self.assertTrue(saver.running(), "the saver ended on its own")
        except BaseException as error:
            type(self).saver_failed_to_start = str(error) or type(error).__name__
            saver.__exit__(*sys.exc_info())
            raise
        return saver

    def assert_ends_with_zero(self, saver, after):
        try:
            self.assertEqual(saver.wait(5), 0, f"exit code after {after}")
        except TimeoutError:
            self.fail(f"the saver is still running after {after}")

    def test_covers_the_whole_desktop_without_cursor(self):
        with self.start_saver() as saver:
            try:
                self.session.wait_for_desktop(lambda shot: shot.is_uniform(BLACK), 5,
                                              "the whole desktop to turn black")
            except TimeoutError:
                shot = self.session.desktop_screenshot()
                self.fail(f"{shot.width * shot.height - shot.count(BLACK)} pixels of the "
                          f"desktop are not black")
            windows = self.session.saver_windows(self.scr)
            self.assertEqual(len(windows), 1, "windows covering the desktop: "
                             f"{self.session.visible_program_windows(self.scr)}")
            self.assertEqual(self.session.cursor_opaque_pixels(), 0,
                             "the pointer is visible over the saver")
            self.session.save_screenshot("saver")
            self.session.key("space")
            self.assert_ends_with_zero(saver, "a key press")

    def test_ends_on_keys_and_buttons(self):
        inputs = [("key", "space"), ("key", "a"), ("key", "Escape"), ("key", "Shift_L"),
                  ("key", "Alt_L"), ("click", 1), ("click", 2), ("click", 3)]
        for kind, what in inputs:
            with self.subTest(f"{kind} {what}"), self.start_saver() as saver:
                getattr(self.session, kind)(what)
                self.assert_ends_with_zero(saver, f"{kind} {what}")

    def test_pointer_travel(self):
        # (path relative to PARK, whether its last move ends the saver)
        paths = {
            "3 to the right keeps it": ([(1, -1), (3, 0)], False),
            "3 to the left and up keeps it": ([(1, -1), (-2, -1)], False),
            "4 to the right and down ends it": ([(1, -1), (3, 1)], True),
            "4 to the left and up ends it": ([(1, -1), (-2, -2)], True),
            "4 counted from the origin, not the last place, ends it":
                ([(1, -1), (2, 1), (3, 1)], True),
        }
        for name, (path, ends) in paths.items():
            with self.subTest(name), self.start_saver() as saver:
                for step, (dx, dy) in enumerate(path, 1):
                    self.session.move_pointer(PARK[0] + dx, PARK[1] + dy)
                    if step < len(path) or not ends:
                        time.sleep(SETTLE if step < len(path) else 1.0)
                        self.assertTrue(saver.running(),
                                        f"ended at step {step} of {path}, offset {(dx, dy)}")
                if ends:
                    self.assert_ends_with_zero(saver, f"the path {path}")
                else:
                    self.session.key("space")
                    self.assert_ends_with_zero(saver, f"the path {path} and a key press")


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
