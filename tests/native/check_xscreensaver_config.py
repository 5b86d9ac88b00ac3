#!/usr/bin/env python3
"""The XScreenSaver settings panel (kestrova.xml) against the executable and
the configuration dialog: every option the panel passes is one that
`kestrova` accepts, its range is the range the executable takes, its default
is the settings' default (as `kestrova --help` states it), and its labels
are the dialog's captions.

Arguments: the native executable, kestrova.xml, the resource script."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

EXE, XML, RC = sys.argv[1:4]
del sys.argv[1:4]


def run(*args):
    with tempfile.TemporaryDirectory() as windows_dir:
        env = dict(os.environ, KESTROVA_DISPLAY="headless", KESTROVA_WINDIR=windows_dir)
        env.pop("XSCREENSAVER_WINDOW", None)
        return subprocess.run([EXE, *args], env=env, capture_output=True, text=True, timeout=30)


def accepted(*args):
    """Whether the executable takes the arguments: read before --help, which then ends the run."""
    result = run("--root", *args, "--help")
    return result.returncode == 0, result.stderr.strip()


def dialog_captions():
    with open(RC, encoding="utf-8") as script:
        return set(re.findall(r'^\s*CONTROL\s+"([^"]+)"', script.read(), re.MULTILINE))


def help_defaults():
    """Option -> default, as the usage states them."""
    usage = run("--help").stdout
    defaults = {}
    for option in re.findall(r"^\s+(--[a-z-]+)", usage, re.MULTILINE):
        tail = usage[usage.index(option):]
        found = re.search(r"\(default ([^)]+)\)", tail)
        defaults[option] = found.group(1)
    return usage, defaults


class PanelMatchesTheExecutable(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.root = ElementTree.parse(XML).getroot()
        cls.usage, cls.defaults = help_defaults()
        cls.captions = dialog_captions()

    def test_the_panel_names_the_executable_and_host_mode(self):
        self.assertEqual(self.root.tag, "screensaver")
        self.assertEqual(self.root.get("name"), "kestrova")
        self.assertEqual([c.get("arg") for c in self.root.iter("command")], ["--root"])
        self.assertTrue(self.root.findtext("_description").strip())

    def test_every_widget_is_one_setting_of_the_dialog(self):
        # Two numbers, a check box and three radio sets: each option of the
        # executable has exactly one widget.
        options = set()
        for number in self.root.iter("number"):
            options.add(number.get("arg").split()[0])
        for boolean in self.root.iter("boolean"):
            options.add((boolean.get("arg-set") or boolean.get("arg-unset")).split()[0])
        for select in self.root.iter("select"):
            words = {o.get("arg-set").split()[0] for o in select.iter("option") if o.get("arg-set")}
            self.assertEqual(len(words), 1, ElementTree.tostring(select, encoding="unicode"))
            options |= words
        self.assertEqual(options, {"--radius", "--wash-interval", "--no-transparent", "--start", "--density",
                                   "--spread"})
        self.assertEqual(len(list(self.root.iter("number"))) + len(list(self.root.iter("boolean"))) +
                         len(list(self.root.iter("select"))), 6)

    def test_numbers_take_the_executables_range_and_the_settings_default(self):
        for number in self.root.iter("number"):
            with self.subTest(number.get("id")):
                arg = number.get("arg")
                option = arg.split()[0]
                self.assertEqual(arg, option + " %")
                low, high = int(number.get("low")), int(number.get("high"))
                for value, expected in ((low, True), (high, True), (low - 1, False), (high + 1, False)):
                    ok, message = accepted(option, str(value))
                    self.assertEqual(ok, expected, f"{option} {value}: {message}")
                self.assertEqual(number.get("default"), self.defaults[option])

    def test_choices_are_accepted_and_the_one_without_argument_is_the_default(self):
        for select in self.root.iter("select"):
            with self.subTest(select.get("id")):
                options = list(select.iter("option"))
                plain = [o for o in options if not o.get("arg-set")]
                self.assertEqual(len(plain), 1)
                word = None
                for option in options:
                    if option.get("arg-set"):
                        word, choice = option.get("arg-set").split()
                        self.assertEqual(choice, option.get("id"))
                        ok, message = accepted(word, choice)
                        self.assertTrue(ok, message)
                # The option that passes nothing stands for the default.
                self.assertEqual(plain[0].get("id"), self.defaults[word])
                self.assertTrue(accepted(word, plain[0].get("id"))[0])
        for boolean in self.root.iter("boolean"):
            with self.subTest(boolean.get("id")):
                # arg-unset: the box is ticked by default, so the default is on.
                self.assertIsNone(boolean.get("arg-set"))
                self.assertEqual(self.defaults["--transparent"], "--transparent")
                self.assertTrue(accepted(boolean.get("arg-unset"))[0])

    def test_all_arguments_at_once_are_accepted(self):
        args = []
        for number in self.root.iter("number"):
            args += number.get("arg").replace("%", number.get("high")).split()
        for element in list(self.root.iter("option")) + list(self.root.iter("boolean")):
            args += (element.get("arg-set") or element.get("arg-unset") or "").split()
        ok, message = accepted(*args)
        self.assertTrue(ok, f"{' '.join(args)}: {message}")

    def test_labels_are_the_dialogs_captions(self):
        for widget in list(self.root.iter("number")) + list(self.root.iter("boolean")):
            self.assertIn(widget.get("_label"), self.captions)
        # A radio button's label is its frame's caption and its own.
        for option in self.root.iter("option"):
            frame, _, caption = option.get("_label").partition("：")
            self.assertIn(frame, self.captions, option.get("_label"))
            self.assertIn(caption, self.captions, option.get("_label"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
