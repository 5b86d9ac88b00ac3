"""`build/native/kestrova /s` on an X server: a real screen saver.

Settings come from the test's own control.ini. The pointer is parked at PARK
before the start: the saver's window appears under it, and the message that
the platform posts then records the travel origin there.
"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

import winehost  # noqa: E402
import xnative  # noqa: E402
from winehost import poll  # noqa: E402
from xnative import SCREEN, non_black  # noqa: E402

BLACK = (0, 0, 0)
RED = (255, 0, 0)
PARK = (400, 300)
SETTLE = 0.5  # lets the saver take each pointer move as a message of its own
BLACK_START = dict(startOnDesktop=0, startOnBlack=1, transparentBursts=0)


def lone_dots(shot):
    """Painted pixels whose four neighbours are all black."""
    rgb, width = shot.rgb, shot.width
    black = bytes(3)
    def is_black(x, y):
        i = (y * width + x) * 3
        return rgb[i:i + 3] == black
    return sum(1 for y in range(1, shot.height - 1) for x in range(1, width - 1)
               if not is_black(x, y) and is_black(x - 1, y) and is_black(x + 1, y)
               and is_black(x, y - 1) and is_black(x, y + 1))


class SaverOnX(xnative.NativeTestCase):

    def start_saver(self, **settings):
        """Parks the pointer, starts the saver, and waits for its window to
        cover the screen with the pointer hidden."""
        self.xdotool("mousemove", *PARK)
        saver = self.start("/s", **settings)
        try:
            poll(lambda: self.saver_window() or not saver.running(), 10, "the saver's window")
            self.assertTrue(saver.running(), f"the saver ended: {saver.stderr()!r}")
            poll(lambda: winehost.cursor_opaque_pixels(self.xvfb.display) == 0, 5,
                 "the pointer to be hidden")
        except BaseException:
            saver.__exit__(*sys.exc_info())
            raise
        return saver

    def test_covers_the_screen_paints_dots_and_washes_back_to_black(self):
        with self.start_saver(washInterval=12, averageRadius=60, **BLACK_START) as saver:
            window = self.saver_window()
            self.assertEqual((window["x"], window["y"], window["width"], window["height"]),
                             (0, 0, *SCREEN))
            self.assertEqual(winehost.cursor_opaque_pixels(self.xvfb.display), 0)
            # Bursts pile up, a wash takes all but the next one away.
            most, fullest, washed = 0, None, None
            deadline = time.monotonic() + 15
            while washed is None and time.monotonic() < deadline:
                shot = self.screenshot()
                painted = non_black(shot)
                if most > 10000 and painted < most / 3:
                    washed = shot
                if painted > most:
                    most, fullest = painted, shot
            self.assertGreater(most, 10000, "the saver painted too few dots")
            self.assertGreater(lone_dots(fullest), 100, "no single-pixel dots: " + self.save(fullest, "fullest"))
            self.assertIsNotNone(washed, f"no wash seen: at most {most} pixels painted, never a "
                                 "drop to a third")
            self.save(washed, "after-wash")
            self.assertTrue(saver.running())
            self.xdotool("key", "space")
            self.assert_exits(saver, 0, "a key press")

    def test_desktop_start_shows_the_red_window_at_first_and_after_a_wash(self):
        area = (100, 100, 600, 400)
        with xnative.XClient(self.xvfb.display) as client:
            client.make_window(*area, RED)
            self.wait_for_screen(lambda shot: shot.crop(*area).is_uniform(RED), 5, "the red window")
            with self.start_saver(washInterval=20, averageRadius=80, densityThick=1,
                                  startOnDesktop=1, transparentBursts=0) as saver:
                size = area[2] * area[3]
                first = self.screenshot().crop(*area)
                self.assertGreater(first.count(RED), size // 2,
                                   "the red window is not on the saver's first frame: "
                                   + self.save(first, "first-frame"))
                least, restored = size, None
                deadline = time.monotonic() + 30
                while restored is None and time.monotonic() < deadline:
                    shot = self.screenshot().crop(*area)
                    red = shot.count(RED)
                    if least < 0.8 * size and red > 0.9 * size:
                        restored = shot
                    least = min(least, red)
                self.assertLess(least, 0.8 * size, "the bursts never covered the red window")
                self.assertIsNotNone(restored, "no wash brought the red window back")
                self.xdotool("click", 1)
                self.assert_exits(saver, 0, "a click")

    # Bursts that cover the screen several times over before each wash, so
    # that a wash shows as the black it restores coming down.
    COVERING = dict(BLACK_START, washInterval=40, averageRadius=150, densityThick=1, uniformSpread=1)

    def wash_frames(self, sampler):
        """The frames of the next wash: from the first with the top restored
        across the whole screen until the median column is restored."""
        height = SCREEN[1]
        seen = []
        for frame in sampler:
            if frame.least > 0 and frame.bottom_painted > 0 and frame.median < height:
                seen.append(frame)
            elif seen and frame.median == height:
                seen.append(frame)
                return seen
            elif seen and frame.least == 0:
                seen = []  # a burst's gap at the top, not a wash
        return seen

    def test_a_wash_comes_down_as_a_curtain_in_many_frames(self):
        with self.start_saver(**self.COVERING) as saver, \
                xnative.ScreenSampler(self.xvfb.env(), 30) as sampler:
            frames = self.wash_frames(sampler)
            self.assertTrue(saver.running(), saver.stderr())
        height = SCREEN[1]
        curtain = [f for f in frames if 0.05 * height < f.median < 0.95 * height]
        # At the pace of Windows a wash of this screen takes about a second:
        # dozens of frames, each restored at the top and painted at the
        # bottom, the restored part growing from one to the next.
        self.assertGreaterEqual(len(curtain), 20, [(f.time, f.median) for f in frames])
        self.assertTrue(all(f.least > 0 and f.bottom_painted > 0 for f in curtain))
        medians = [f.median for f in curtain]
        self.assertEqual(medians, sorted(medians), "the curtain went up again")

    def test_a_key_in_the_middle_of_a_wash_ends_the_saver_before_the_wash_would_end(self):
        height = SCREEN[1]
        with self.start_saver(**self.COVERING) as saver, \
                xnative.ScreenSampler(self.xvfb.env(), 30) as sampler:
            pressed, deepest = None, 0
            for frame in sampler:
                if pressed is None and frame.least > 0 and frame.bottom_painted > 0 \
                        and 0.15 * height < frame.median < 0.4 * height:
                    self.xdotool("key", "space")
                    pressed = frame.median
                elif pressed is not None:
                    if frame.dominant == "FFFFFF":  # the white root: the saver's window is gone
                        break
                    deepest = max(deepest, frame.median)
            self.assertIsNotNone(pressed, "no wash seen")
            self.assert_exits(saver, 0, "a key in the middle of a wash")
        # The wash stopped where the key found it, far from its end.
        self.assertLess(deepest, 0.75 * height)

    def test_the_largest_radius_still_gives_bursts_of_several_colours(self):
        # Each burst of the largest radius covers most of the screen in its
        # colour; they end, and new ones come.
        colours = set()
        with self.start_saver(averageRadius=2147483647, **BLACK_START) as saver, \
                xnative.ScreenSampler(self.xvfb.env(), 30) as sampler:
            for frame in sampler:
                if frame.dominant:
                    colours.add(frame.dominant)
                if len(colours) >= 4:
                    break
            self.assertTrue(saver.running(), saver.stderr())
        self.assertGreaterEqual(len(colours), 4, colours)

    def test_ends_on_keys_and_buttons(self):
        for kind, what in [("key", "space"), ("key", "a"), ("key", "Escape"), ("key", "alt+x"),
                           ("click", 1), ("click", 2), ("click", 3)]:
            with self.subTest(f"{kind} {what}"), self.start_saver(**BLACK_START) as saver:
                self.xdotool(kind, what)
                self.assert_exits(saver, 0, f"{kind} {what}")

    def test_keys_stay_with_the_saver_when_another_program_takes_the_focus(self):
        # The keyboard grab, not the focus, brings the keys to the saver; the
        # lost focus is a deactivation, which without pointer travel keeps it.
        with xnative.XClient(self.xvfb.display) as client:
            other = client.make_window(20, 20, 100, 80, (0, 0, 255))
            with self.start_saver(**BLACK_START) as saver:
                client.take_keys(other)
                time.sleep(SETTLE)
                self.assertTrue(saver.running(), "the lost focus ended the saver")
                self.xdotool("key", "space")
                self.assert_exits(saver, 0, "a key press")
                self.assertEqual(client.key_presses(), 0, "the key reached the other program")
            # Without the saver the same key reaches it: the check above can fail.
            client.take_keys(other)
            self.xdotool("key", "space")
            self.assertEqual(client.key_presses(), 1)

    def test_a_click_nudges_the_real_pointer(self):
        # The close on a click moves the pointer to (x + 1, y - 1) with
        # SetCursorPos, after reading it with GetCursorPos.
        with self.start_saver(**BLACK_START) as saver:
            self.xdotool("click", 1)
            self.assert_exits(saver, 0, "a click")
        # xdotool also reads the window under the pointer, which may be going away: asked again.
        location = poll(lambda: winehost.x_tool(self.xvfb.env(), "xdotool", "getmouselocation", "--shell",
                                                check=False), 5, "the pointer's place")
        values = dict(line.split("=", 1) for line in location.split())
        self.assertEqual((int(values["X"]), int(values["Y"])), (PARK[0] + 1, PARK[1] - 1))

    def test_pointer_travel_of_four_ends_it_but_three_does_not(self):
        with self.start_saver(**BLACK_START) as saver:
            self.xdotool("mousemove", PARK[0] + 2, PARK[1] - 1)
            time.sleep(SETTLE)
            self.xdotool("mousemove", PARK[0] + 1, PARK[1] + 2)
            time.sleep(1.0)
            self.assertTrue(saver.running(), "a travel of 3 ended the saver")
            self.xdotool("mousemove", PARK[0] + 3, PARK[1] + 1)
            self.assert_exits(saver, 0, "a travel of 4")

    def test_termination_signals_close_its_window_and_end_it_by_the_signal(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal.Signals(number).name):
                self.xdotool("mousemove", *PARK)
                with self.start("/s", **BLACK_START) as saver:
                    poll(lambda: self.saver_window() or not saver.running(), 10, "the saver's window")
                    self.assertTrue(saver.running(), saver.stderr())
                    saver.signal(number)
                    self.assert_exits(saver, -number, signal.Signals(number).name)
                    self.assertEqual(saver.stderr(), "")
                # The grabs went with the window: another program takes the keyboard.
                with xnative.XClient(self.xvfb.display) as client:
                    client.grab_keyboard()

    def test_a_tail_that_is_no_saver_switch_takes_the_dialog_path(self):
        # The configuration dialog opens in a window of its own; no saver
        # window ever covers the screen, and after Esc the run ends with the
        # dialog path's result, 1.
        with self.start("x") as run:
            poll(lambda: any(w["name"] == "スクリーンセーバー・Kestrova"
                             for w in winehost.x_windows(self.xvfb.env())) or not run.running(), 10,
                 "the dialog's window")
            self.assertTrue(run.running(), run.stderr())
            self.assertIsNone(self.saver_window())
            time.sleep(SETTLE)
            self.xdotool("key", "Escape")
            self.assert_exits(run, 1, "Esc")


class Faults(xnative.NativeTestCase):

    def test_no_display_at_all(self):
        env = self.env()
        del env["DISPLAY"]
        for switch in ("/s", "/c"):
            with self.subTest(switch), self.start(switch, env=env) as run:
                self.assert_exits(run, 1, "no DISPLAY")
                message = run.stderr().strip()
                self.assertEqual(message.count("\n"), 0, message)
                self.assertIn("DISPLAY", message)

    def test_an_unreachable_display(self):
        with self.start("/s", env=self.env(DISPLAY=":65000")) as run:
            self.assert_exits(run, 1, "no X server")
            message = run.stderr().strip()
            self.assertEqual(message.count("\n"), 0, message)
            self.assertIn(":65000", message)

    def test_a_pace_that_is_none_of_the_two(self):
        with self.start("/s", env=self.env(KESTROVA_PACE="fast"), **BLACK_START) as run:
            self.assert_exits(run, 1, "KESTROVA_PACE=fast")
            message = run.stderr().strip()
            self.assertEqual(message.count("\n"), 0, message)
            self.assertIn("KESTROVA_PACE=fast", message)
            self.assertIsNone(self.saver_window())

    def test_a_window_id_that_names_no_window(self):
        with self.start("-window-id", "0x7ffffff") as run:
            self.assert_exits(run, 1, "a missing window")
            self.assertIn("0x7ffffff", run.stderr())

    def test_another_program_holding_the_keyboard(self):
        with xnative.XClient(self.xvfb.display) as client:
            client.grab_keyboard()
            self.xdotool("mousemove", *PARK)
            with self.start("/s", **BLACK_START) as saver:
                poll(lambda: "keyboard grab" in saver.stderr() or not saver.running(), 10,
                     "the message about the keyboard grab")
                self.assertTrue(saver.running(), saver.stderr())
                self.assertEqual(saver.stderr().count("\n"), 1, saver.stderr())
                self.xdotool("click", 1)
                self.assert_exits(saver, 0, "a click")

    def test_the_server_going_away(self):
        xvfb = winehost.Xvfb(SCREEN)
        with xvfb:
            env = self.env(DISPLAY=xvfb.display)
            with self.start("/s", env=env, **BLACK_START) as saver:
                time.sleep(1.0)
                self.assertTrue(saver.running(), saver.stderr())
                xvfb._process.kill()
                xvfb._process.wait()
                self.assert_exits(saver, 1, "the X server's end")
                self.assertIn("X server", saver.stderr())


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
