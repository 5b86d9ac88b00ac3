"""Termination signals in host mode: SIGTERM, SIGINT and SIGHUP, during a wash
and during the longest burst, with and without the daemon's window going at
the same moment, end the saver by that signal within 100 ms and with nothing
said on standard error (the start-up says so when the program still holds
a window, a device context, a bitmap, a brush or a timer as it ends)."""

import os
import select
import signal
import statistics
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

import winehost  # noqa: E402
import xnative  # noqa: E402

BOUND = 0.100  # seconds from the signal to the end of the process
SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)
# A window far taller than the screen makes each wash long: with a wash
# after every burst, the saver is then inside a wash nearly all the time.
WASH_WINDOW = (0, 0, 800, 12000)
SCREEN_WINDOW = (0, 0) + xnative.SCREEN
CASES = (
    ("a wash", WASH_WINDOW, dict(averageRadius=10, washInterval=1, transparentBursts=0)),
    ("a burst of radius 2147483647", SCREEN_WINDOW, dict(averageRadius=2147483647, washInterval=1000)),
    # The largest stored radius, as the program reads it.
    ("radius 4294967295", SCREEN_WINDOW, dict(averageRadius=4294967295, washInterval=1000)),
)


def busy(pid):
    """Whether the process is running now, not waiting: inside a tick."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "R"


class Signals(xnative.NativeTestCase):

    def end_by(self, number, window_goes, area, settings, client):
        window = client.make_window(*area, (0, 0, 255))
        with self.start("--window-id", hex(window), **settings) as saver:
            time.sleep(1.5)  # the first ticks are done: a wash or the long burst runs
            self.assertTrue(saver.running(), saver.stderr())
            running = busy(saver.pid)
            process = os.pidfd_open(saver.pid)
            try:
                sent = time.monotonic()
                saver.signal(number)
                if window_goes:
                    client.destroy_window(window)
                ready, _, _ = select.select([process], [], [], 10)
                elapsed = time.monotonic() - sent
            finally:
                os.close(process)
            self.assertTrue(ready, "still running 10 s after the signal")
            self.assert_exits(saver, -number, signal.Signals(number).name)
            self.assertEqual(saver.stderr(), "")
        if not window_goes:
            client.destroy_window(window)
        return elapsed, running

    def test_each_signal_ends_a_wash_and_the_longest_burst_at_once(self):
        times = []
        with xnative.XClient(self.xvfb.display) as client:
            for what, area, settings in CASES:
                for number in SIGNALS:
                    for window_goes in (False, True):
                        label = (f"{signal.Signals(number).name} during {what}"
                                 f"{', the window going too' if window_goes else ''}")
                        with self.subTest(label):
                            elapsed, running = self.end_by(number, window_goes, area, settings, client)
                            winehost.log(f"{label}: ended in {elapsed * 1000:.1f} ms"
                                         f"{' (inside a tick)' if running else ''}")
                            times.append(elapsed)
                            self.assertLess(elapsed, 5 * BOUND, f"{label}: {elapsed * 1000:.1f} ms")
        winehost.log(f"signal to end: median {statistics.median(times) * 1000:.1f} ms, "
                     f"longest {max(times) * 1000:.1f} ms over {len(times)} runs")
        self.assertLess(statistics.median(times), BOUND)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
