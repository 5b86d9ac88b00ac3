"""Tails that do not ask for a saver run ask for the configuration dialog:
the dialog appears, no window covers the desktop, and after Esc the run
ends with exit code 1."""

import sys
import time
import unittest

import winehost
from winehost import poll

CAPTION = "スクリーンセーバー・Kestrova"


class ConfigurationTailTests(winehost.WineTestCase):
    def test_dialog_no_saver_and_exit_code_1(self):
        tails = [["/c"], ["-c"], ["c"], ["/C"], ["x"], []]
        for tail in tails:
            with self.subTest(tail=" ".join(tail) or "(none)"):
                with self.session.start(self.scr, *tail, timeout=30) as run:
                    poll(lambda: any(w["name"] == CAPTION
                                     for w in self.session.visible_program_windows(self.scr)),
                         20, "the configuration dialog")
                    self.assertEqual(self.session.saver_windows(self.scr), [],
                                     "a window covered the desktop")
                    time.sleep(0.3)
                    self.session.key("Escape")
                    self.assertEqual(run.wait(10), 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
