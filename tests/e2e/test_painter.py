"""`kestrova.scr /s` paints: dots over black or over the desktop, washes
that pour the starting screen back, on screens wider than 1024 pixels too,
and a key that ends it at once whatever it is drawing.

Every case writes the settings it needs into the prefix's control.ini
before the saver starts, and watches the screen by polling screenshots
against a deadline: bursts come every 100 ms and a wash of an 800x600
screen takes one to a few seconds on Wine, so the moments looked for (the
dots, a screen washed clean) come and go, and the deadlines leave room for
a loaded machine.

A wash is told apart from everything else by what it restores: with
transparent bursts off, nothing but a wash ever puts a pixel of the
starting screen back once a burst has painted over it.
"""

import contextlib
import os
import sys
import time
import unittest

import winehost
from winehost import poll

BLACK = (0, 0, 0)
RED = (255, 0, 0)
BACKGROUND = winehost.DESKTOP_BACKGROUND
# Where the red window lies on the 800x600 desktop, (x, y, width, height):
# in the upper half, so that a wash's curtain passes it early.
RED_WINDOW = (120, 90, 240, 150)

# How long to wait for what should come within a second or two, and for
# what takes a wash or a few (on a loaded machine several times longer).
SOON = 20
WASHES = 60


def isolated_pixels(positions):
    """The positions, of those given, whose eight neighbours are all outside the set."""
    painted = set(positions)
    return [(x, y) for x, y in positions
            if not any((x + dx, y + dy) in painted
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1) if dx or dy)]


class PainterTestCase(winehost.WineTestCase):
    @contextlib.contextmanager
    def saver(self, **settings):
        """Runs the saver with these settings until the block ends, then ends
        it with a key and checks its exit code. The pointer rests in the
        middle of the desktop, where the saver leaves it alone."""
        self.session.prefix.write_saver_settings(**settings)
        _, _, width, height = self.session.desktop
        self.session.move_pointer(width // 2, height // 2)
        with self.session.start(self.scr, "/s", timeout=WASHES + 30) as saver:
            poll(lambda: self.session.saver_windows(self.scr) or not saver.running(), SOON,
                 "the saver's window to cover the desktop")
            self.assertTrue(saver.running(), f"the saver ended at once: {saver.output()}")
            yield saver
            self.assert_still_saving(saver)
            self.session.key("space")
            self.assertEqual(saver.wait(10), 0, "exit code after a key press")

    def assert_still_saving(self, saver):
        """What the screen shows is the saver's: it runs and its window covers the desktop."""
        self.assertTrue(saver.running(), "the saver ended on its own")
        self.assertEqual(len(self.session.saver_windows(self.scr)), 1,
                         "the saver's window no longer covers the desktop")

    def wait_for(self, predicate, timeout, what):
        """The first desktop screenshot for which predicate holds; on a
        timeout the test fails with the last screenshot saved."""
        try:
            return self.session.wait_for_desktop(predicate, timeout, what)
        except TimeoutError as error:
            self.fail(f"{error}; the screen: {self.session.save_screenshot('timeout')}")

    def save_artifact(self, shot, name):
        path = shot.save_png(os.path.join(self.session.workdir, name))
        print(f"saved {path}", flush=True)
        return path


class StartingScreenTests(PainterTestCase):
    """The 800x600 desktop: the black start and the desktop start."""

    def test_black_start_shows_single_pixel_dots_of_many_colours(self):
        # No wash for the length of the test, no transparent dots.
        with self.saver(startOnDesktop=0, startOnBlack=1, washInterval=1000000,
                        transparentBursts=0):
            found = {}

            def dots_of_five_colours(shot):
                painted = shot.positions_not(BLACK)
                alone = isolated_pixels(painted)
                found.update(painted=len(painted), alone=len(alone),
                             colours={shot.pixel(x, y) for x, y in alone})
                return len(alone) >= 100 and len(found["colours"]) >= 5

            shot = self.wait_for(dots_of_five_colours, SOON,
                                 "100 lone dots in 5 colours on the screen")
            self.session.save_screenshot("black-start-dots")
            # The dots lie on black: most of the screen is still untouched.
            self.assertGreater(shot.count(BLACK), shot.width * shot.height // 2, found)

    def test_wash_every_two_bursts_returns_the_screen_to_black(self):
        # Small bursts: two of them lie above a wash's curtain well before it ends.
        with self.saver(startOnDesktop=0, startOnBlack=1, washInterval=2, averageRadius=8,
                        transparentBursts=0) as saver:
            self.wait_for(lambda shot: not shot.is_uniform(BLACK), SOON, "the first dots")
            fewest = []

            def all_black(shot):
                fewest.append(shot.width * shot.height - shot.count(BLACK))
                return fewest[-1] == 0

            try:
                self.session.wait_for_desktop(all_black, WASHES, "the screen washed black")
            except TimeoutError:
                self.fail(f"never all black again; fewest dots on a screenshot: {min(fewest)} "
                          f"({self.session.save_screenshot('never-black')})")
            self.assert_still_saving(saver)

    def test_desktop_start_shows_the_window_beneath_from_the_start_and_after_a_wash(self):
        _, _, width, height = RED_WINDOW
        red_window = os.environ["KESTROVA_E2E_RED_WINDOW"]
        with self.session.start(red_window, *map(str, RED_WINDOW), timeout=WASHES + 60):
            desktop = self.wait_for(
                lambda shot: shot.crop(*RED_WINDOW).is_uniform(RED)
                and shot.count(BACKGROUND) == shot.width * shot.height - width * height,
                SOON, "the red window on the desktop")
            window_area = desktop.crop(*RED_WINDOW)

            with self.saver(startOnDesktop=1, washInterval=30, averageRadius=60,
                            transparentBursts=0) as saver:
                # From its first picture on, the saver shows the desktop with
                # the red window, not black; at most a burst or two has landed.
                first = self.session.desktop_screenshot()
                self.assert_still_saving(saver)
                area = first.width * first.height
                if (first.count(BLACK) >= area // 100 or first.differing_pixels(desktop) >= area // 20
                        or first.crop(*RED_WINDOW).count(RED) <= width * height * 9 // 10):
                    self.fail("the saver's first picture is not the desktop: "
                              + self.save_artifact(first, "first-picture.png"))

                # Bursts land on the red window; then a wash's curtain passes
                # below it and leaves it as it was. Kept for people to look
                # at: a picture well painted before the first wash (a
                # twentieth of the screen changed; the most painted one if
                # the bursts stay small), and the washed one.
                state = {"painted over": False, "painting": None, "most painted": -1}

                def washed_after_painting(shot):
                    changed = shot.differing_pixels(desktop)
                    if state["most painted"] < area // 20 and changed > state["most painted"]:
                        state.update(painting=shot, **{"most painted": changed})
                    if shot.crop(*RED_WINDOW).rgb == window_area.rgb:
                        return state["painted over"]
                    state["painted over"] = True
                    return False

                washed = self.wait_for(washed_after_painting, WASHES,
                                       "the red window painted over and washed clean again")
                self.assert_still_saving(saver)
                self.save_artifact(state["painting"], "saver-painting.png")
                self.save_artifact(washed, "saver-wash.png")


class WideScreenTests(PainterTestCase):
    """A 1600x900 desktop: wider than the 1024 columns of a smaller saver."""

    desktop_size = (1600, 900)

    def test_wash_restores_the_columns_right_of_1024(self):
        right = (1024, 0, 1600 - 1024, 900)
        with self.saver(startOnDesktop=1, washInterval=3, averageRadius=60,
                        transparentBursts=0) as saver:
            state = {"painted": False}

            def right_side_washed(shot):
                clean = shot.crop(*right).is_uniform(BACKGROUND)
                if not clean:
                    state["painted"] = True
                return clean and state["painted"]

            try:
                self.session.wait_for_desktop(right_side_washed, WASHES,
                                              "dots right of 1024, then a wash over them")
            except TimeoutError:
                self.fail(("dots right of column 1024 never washed away" if state["painted"]
                           else "no dot ever painted right of column 1024")
                          + f": {self.session.save_screenshot('right-side')}")
            self.assert_still_saving(saver)


class KeyLatencyTests(PainterTestCase):
    """A 1280x800 desktop: a key ends the saver at once, whatever it draws."""

    desktop_size = (1280, 800)

    def test_key_ends_the_saver_at_once(self):
        # (what the saver does, its settings, seconds from its window's appearance to the key)
        cases = [
            # Bursts of radius 0 draw nothing, so every tick from the second on
            # is one wash of the whole screen after another.
            ("during a wash", dict(startOnDesktop=1, washInterval=1, averageRadius=0), 1.0),
            # Each pass of the first burst is a million dots or more.
            ("during the largest thick burst",
             dict(startOnDesktop=1, averageRadius=2000000000, densityThick=1), 1.5),
            ("between ticks that draw nothing",
             dict(startOnDesktop=1, washInterval=1000000, averageRadius=0), 1.0),
        ]
        figures = []
        for name, settings, delay in cases:
            with self.subTest(name):
                self.session.prefix.write_saver_settings(**settings)
                _, _, width, height = self.session.desktop
                self.session.move_pointer(width // 2, height // 2)
                with self.session.start(self.scr, "/s", timeout=60) as saver:
                    poll(lambda: self.session.saver_windows(self.scr) or not saver.running(),
                         SOON, "the saver's window to cover the desktop")
                    time.sleep(delay)
                    self.assertTrue(saver.running(), "the saver ended on its own")
                    pressed = self.session.key_stroke("space")
                    exit_code, ended = saver.wait_for_exit(30)
                latency_ms = (ended - pressed) * 1000
                figures.append(f"{name}: {latency_ms:.0f} ms")
                print(f"key to exit {name}: {latency_ms:.1f} ms", flush=True)
                self.assertEqual(exit_code, 0)
                # Expected well under 200 ms; only a stalled saver fails this.
                self.assertLess(latency_ms, 5000)
        winehost.log("key to exit on a 1280x800 screen: " + "; ".join(figures))


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
