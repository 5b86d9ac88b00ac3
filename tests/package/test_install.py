"""`cmake --install` of the native build, into two prefixes under DESTDIR:
every file in its place and nothing outside the prefix, the files what they
should be, and the installed executable on a private Xvfb: a screen saver
started through XScreenSaver's link, the dialog started by the menu entry's
command.

Configured by ctest: KESTROVA_BUILD_DIR, KESTROVA_VERSION, KESTROVA_NATIVE
and KESTROVA_E2E_WORKDIR.
"""

import gzip
import os
import shutil
import subprocess
import sys
import time
import unittest

import layout  # noqa: E402  (puts the e2e and native harnesses on the path)
import winehost  # noqa: E402
import xnative  # noqa: E402
from winehost import poll  # noqa: E402

PREFIXES = ("/usr", "/opt/kestrova")
DIALOG_CAPTION = "スクリーンセーバー・Kestrova"

# What the manual page must speak of, by section.
MAN_PAGE = {
    "SYNOPSIS": ["kestrova"],
    "DESCRIPTION": ["/s", "-s", "/c", "-c"],
    "Host mode": ["-root", "--root", "-window-id", "--window-id", "XSCREENSAVER_WINDOW", "SIGTERM"],
    "OPTIONS": ["--radius", "--wash-interval", "--start", "desktop", "black", "--density", "thick",
                "normal", "thin", "--spread", "centre", "uniform", "--transparent", "--no-transparent",
                "--pace", "windows", "native", "--help", "-h"],
    "ENVIRONMENT": ["DISPLAY", "KESTROVA_DISPLAY", "headless", "KESTROVA_PACE", "KESTROVA_WINDIR", "XDG_CONFIG_HOME",
                    "XSCREENSAVER_WINDOW"],
    "FILES": ["control.ini", "ScreenSaver.Kestrova", ".config/kestrova", "kestrova.xml",
              "libexec/xscreensaver/kestrova"],
}
EXIT_CODES = ["0", "1", "2"]  # each a tagged paragraph of EXIT STATUS
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "EXIT STATUS", "SEE ALSO"]


def install(build_dir, destdir, prefix):
    shutil.rmtree(destdir, ignore_errors=True)
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], env=dict(os.environ, DESTDIR=destdir),
                   check=True, stdout=subprocess.DEVNULL, timeout=120)
    return destdir + prefix


def tree(root):
    """{path relative to root: kind} of every file and link under root."""
    found = {}
    for folder, _dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root)
            if os.path.islink(path):
                found[relative] = "link"
            elif os.access(path, os.X_OK):
                found[relative] = "program"
            else:
                found[relative] = "file"
    return found


class InstallTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.build_dir = os.environ["KESTROVA_BUILD_DIR"]
        cls.workdir = os.path.abspath(os.environ["KESTROVA_E2E_WORKDIR"])
        cls.roots = {prefix: install(cls.build_dir, os.path.join(cls.workdir, f"stage{i}"), prefix)
                     for i, prefix in enumerate(PREFIXES)}

    def test_every_file_in_its_place_and_nothing_outside_the_prefix(self):
        expected = layout.installed_files()
        for prefix, root in self.roots.items():
            with self.subTest(prefix):
                destdir = root[:-len(prefix)]
                self.assertEqual(tree(destdir), {os.path.join(prefix, p)[1:]: kind for p, kind in expected.items()})
                link = os.path.join(root, layout.HACK_LINK)
                self.assertFalse(os.path.isabs(os.readlink(link)), "the link is absolute")
                self.assertEqual(os.path.realpath(link), os.path.realpath(os.path.join(root, "bin/kestrova")))

    def test_installed_files_are_the_build_and_the_sources(self):
        root = self.roots["/usr"]
        with open(os.path.join(self.build_dir, "kestrova"), "rb") as built, \
                open(os.path.join(root, "bin/kestrova"), "rb") as installed:
            self.assertEqual(installed.read(), built.read())
        with open(layout.XSCREENSAVER_SETTINGS, "rb") as source, \
                open(os.path.join(root, "share/xscreensaver/config/kestrova.xml"), "rb") as installed:
            self.assertEqual(installed.read(), source.read())
        with gzip.open(os.path.join(root, "share/doc/kestrova/changelog.gz"), "rt", encoding="utf-8") as f:
            self.assertTrue(f.readline().startswith(f"kestrova ({os.environ['KESTROVA_VERSION']}) "))

    def test_icons_show_the_programs_icon(self):
        expected = layout.icon_map_pixels()
        source = len(expected)
        for size in layout.ICON_SIZES:
            with self.subTest(f"{size}x{size}"):
                path = os.path.join(self.roots["/usr"], f"share/icons/hicolor/{size}x{size}/apps/kestrova.png")
                width, height, rows = layout.read_png(path)
                self.assertEqual((width, height), (size, size))
                wrong = [(x, y) for y in range(size) for x in range(size)
                         if rows[y][x] != expected[y * source // size][x * source // size]]
                self.assertEqual(wrong[:10], [], f"{len(wrong)} pixels differ from the icon's map")

    def test_desktop_entry_opens_the_settings(self):
        path = os.path.join(self.roots["/usr"], "share/applications/kestrova-settings.desktop")
        entry = layout.read_desktop_entry(path)
        self.assertEqual(entry.get("Type"), "Application")
        self.assertEqual(entry.get("Exec"), "kestrova /c")
        self.assertEqual(entry.get("Icon"), "kestrova")
        self.assertIn("Kestrova", entry.get("Name", ""))
        self.assertTrue(any(ord(c) > 0x3000 for c in entry.get("Name[ja]", "")), "no Japanese name")
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))

    def test_manual_page(self):
        path = os.path.join(self.roots["/usr"], "share/man/man1/kestrova.1.gz")
        with gzip.open(path, "rt", encoding="utf-8") as f:
            first = f.readline()
        self.assertTrue(first.startswith('.TH KESTROVA 1 '), first)
        self.assertIn(f"Kestrova {os.environ['KESTROVA_VERSION']}", first)
        self.assertEqual(layout.man_warnings(path), "", "man --warnings")
        text = layout.man_text(path)
        lines = text.splitlines()
        places = {name: next((i for i, line in enumerate(lines) if line.strip() == name), None)
                  for name in SECTIONS + ["Host mode"]}
        self.assertEqual([s for s in SECTIONS if places[s] is None], [], "sections missing")
        self.assertEqual(sorted(SECTIONS, key=places.get), SECTIONS, "sections out of order")
        headings = sorted(places.values())
        for section, words in MAN_PAGE.items():
            start = places[section]
            end = min([p for p in headings if p > start], default=len(lines))
            body = "\n".join(lines[start:end])
            for word in words:
                with self.subTest(f"{section}: {word}"):
                    self.assertIn(word, body)
        start = places["EXIT STATUS"]
        codes = [line.split()[0] for line in lines[start + 1:places["SEE ALSO"]]
                 if line.split()[:1] and line.split()[0] in EXIT_CODES]
        self.assertEqual(codes, EXIT_CODES)


class InstalledExecutable(xnative.NativeTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.root = install(os.environ["KESTROVA_BUILD_DIR"], os.path.join(cls.workdir, "stage"), "/usr")

    def test_runs_as_the_saver_through_the_xscreensaver_link(self):
        layout.assert_runs_as_saver(self, os.path.join(self.root, layout.HACK_LINK))

    def test_the_menu_entrys_command_opens_the_dialog(self):
        entry = layout.read_desktop_entry(os.path.join(self.root, "share/applications/kestrova-settings.desktop"))
        command = entry["Exec"].split()
        env = self.env(PATH=os.path.join(self.root, "bin") + os.pathsep + "/usr/bin:/bin")
        exe = shutil.which(command[0], path=env["PATH"])
        self.assertEqual(exe, os.path.join(self.root, "bin", "kestrova"))
        with xnative.NativeRun(exe, command[1:], env, self.workdir) as dialog:
            poll(lambda: self.viewable_window_named(DIALOG_CAPTION) or not dialog.running(), 10,
                 "the configuration dialog")
            self.assertTrue(dialog.running(), f"the dialog run ended: {dialog.stderr()!r}")
            time.sleep(0.5)
            self.xdotool("key", "Escape")
            self.assert_exits(dialog, 1, "Esc in the dialog")

    def viewable_window_named(self, name):
        for window in winehost.x_windows(self.xvfb.env()):
            if window["name"] == name and "IsViewable" in winehost.x_tool(
                    self.xvfb.env(), "xwininfo", "-id", hex(window["id"]), check=False):
                return window
        return None

    def test_help_prints_the_usage(self):
        exe = os.path.join(self.root, "bin/kestrova")
        result = subprocess.run([exe, "--help"], env=self.env(), capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 0, result.stderr)
        for word in ("/s", "--root", "--radius", "KESTROVA_WINDIR", "control.ini"):
            with self.subTest(word):
                self.assertIn(word, result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
