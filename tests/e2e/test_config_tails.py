"""Tails that do not ask for a saver run ask for the configuration dialog:
no saver window, and (while the dialog template is not in the resources)
exit code 1."""

import sys
import unittest

import winehost


class ConfigurationTailTests(winehost.WineTestCase):
    def test_no_saver_and_exit_code_1(self):
        tails = [["/c"], ["-c"], ["c"], ["/C"], ["x"], []]
        for tail in tails:
            with self.subTest(tail=" ".join(tail) or "(none)"):
                exit_code, sightings = self.session.run_watching_desktop(
                    self.scr, *tail, timeout=10)
                self.assertEqual(sightings, [], "a window covered the desktop")
                self.assertEqual(exit_code, 1)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
