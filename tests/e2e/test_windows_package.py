"""The Windows package: `cpack` in the windows build makes
kestrova-VERSION-win32.zip. Its names and read-me are read from the file; the
.scr from inside it runs on Wine as the built one does; Windows reads the
.scr's DPI settings from its manifest and its version from its version
resource (a probe makes the activation context that the loader makes, and
asks version.dll as Explorer does); and the saver still covers the whole
screen on a display set to 144 DPI (150 %).

The zip is made afresh by the test, with the build's own CPack configuration
(KESTROVA_CPACK_CONFIG), into the test's working directory.
"""

import os
import subprocess
import sys
import time
import unittest
import zipfile

import peimage
import winehost
from peimage import PEImage
from winehost import poll

BLACK = (0, 0, 0)
PARK = (400, 300)
CAPTION = "スクリーンセーバー・Kestrova"
BOM = b"\xef\xbb\xbf"

_made = {}


def version():
    return os.environ["KESTROVA_VERSION"]


def zip_path():
    """Makes the zip once per process; returns its path."""
    if "zip" not in _made:
        out = os.path.join(os.path.abspath(os.environ["KESTROVA_E2E_WORKDIR"]), "cpack")
        os.makedirs(out, exist_ok=True)
        for name in os.listdir(out):
            if name.endswith(".zip"):
                os.remove(os.path.join(out, name))
        subprocess.run(["cpack", "--config", os.environ["KESTROVA_CPACK_CONFIG"], "-B", out],
                       check=True, stdout=subprocess.DEVNULL, timeout=120)
        zips = [name for name in os.listdir(out) if name.endswith(".zip")]
        if len(zips) != 1:
            raise AssertionError(f"cpack made {zips}, expected one zip")
        _made["zip"] = os.path.join(out, zips[0])
    return _made["zip"]


def extracted_scr(workdir):
    """kestrova.scr taken out of the zip into a folder of its own."""
    folder = os.path.join(workdir, "from-zip")
    os.makedirs(folder, exist_ok=True)
    with zipfile.ZipFile(zip_path()) as archive:
        archive.extract("kestrova.scr", folder)
    return os.path.join(folder, "kestrova.scr")


class ZipContents(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = zip_path()
        cls.archive = zipfile.ZipFile(cls.path)

    @classmethod
    def tearDownClass(cls):
        cls.archive.close()

    def readme(self):
        return self.archive.read("readme.txt")

    def test_names_and_the_scr_as_built(self):
        self.assertEqual(os.path.basename(self.path), f"kestrova-{version()}-win32.zip")
        self.assertEqual(sorted(self.archive.namelist()), ["kestrova.scr", "readme.txt"])
        with open(os.environ["KESTROVA_SCR"], "rb") as built:
            self.assertEqual(self.archive.read("kestrova.scr"), built.read(),
                             "the zip's kestrova.scr is not the built one")

    def test_the_scr_inside_carries_the_version_of_the_zips_name(self):
        resources = PEImage(self.archive.read("kestrova.scr")).resources()
        _fixed, strings, _translations = peimage.version_info(resources[(peimage.RT_VERSION, 1, 0)])
        for name in ("FileVersion", "ProductVersion"):
            with self.subTest(name):
                self.assertEqual(strings["041104B0"][name], version())

    def test_readme_opens_in_any_notepad(self):
        data = self.readme()
        # UTF-8 with a byte-order mark is what Notepad recognises on every
        # Windows, whatever the system's ANSI code page.
        self.assertTrue(data.startswith(BOM), "no UTF-8 byte-order mark")
        text = data[len(BOM):].decode("utf-8")  # strict: raises on a bad byte
        self.assertEqual(text.count("\n"), text.count("\r\n"), "a line ends without CR")
        self.assertEqual(text.count("\r"), text.count("\r\n"), "a CR without LF")
        self.assertTrue(text.endswith("\r\n"))
        self.assertTrue(text.startswith(f"Kestrova {version()} スクリーンセーバー\r\n"))
        japanese, english = text.split("-" * 70)
        self.assertTrue(any(ord(c) > 0x3000 for c in japanese), "no Japanese in the first part")
        self.assertFalse(any(ord(c) > 0x3000 for c in english.replace("インストール", "")),
                         "the English part is not English")

    def test_readme_says_how_to_install_choose_configure_and_remove(self):
        lines = self.readme()[len(BOM):].decode("utf-8").split("\r\n")
        text = "\n".join(lines)
        for needed in ("「インストール」", "kestrova.scr", "control.ini", "[ScreenSaver.Kestrova]",
                       "■ インストール", "■ 選び方", "■ 設定の保存場所", "■ アンインストール",
                       "Install", "Choose it", "Where the settings are kept", "Remove it"):
            with self.subTest(needed):
                self.assertIn(needed, text)
        # Each system's folder on the line of its own kind of Windows.
        folders = {"32 ビットの Windows": r"C:\Windows\System32",
                   "64 ビットの Windows": r"C:\Windows\SysWOW64",
                   "32-bit Windows": r"C:\Windows\System32",
                   "64-bit Windows": r"C:\Windows\SysWOW64"}
        for system, folder in folders.items():
            with self.subTest(system):
                matching = [line for line in lines if line.strip().startswith(system + ":")]
                self.assertEqual(len(matching), 1, f"one line for {system}")
                self.assertEqual(matching[0].split(":", 1)[1].strip(), folder)


def observe(session, scr):
    """What a run of /s and then of /c shows on Wine: the saver covering
    the desktop in black and ending on a key, the dialog's caption and size
    and its end on Escape."""
    seen = {}
    session.prefix.write_saver_settings(averageRadius=0, startOnDesktop=0, startOnBlack=1)
    session.move_pointer(*PARK)
    with session.start(scr, "/s", timeout=20) as saver:
        poll(lambda: session.visible_program_windows(scr), 10, "the saver's window")
        try:
            session.wait_for_desktop(lambda shot: shot.is_uniform(BLACK), 10,
                                     "the whole desktop to turn black")
            seen["saver covers the desktop in black"] = True
        except TimeoutError:
            seen["saver covers the desktop in black"] = session.save_screenshot("not-covered")
        seen["saver windows"] = [(w["x"] - session.desktop[0], w["y"] - session.desktop[1],
                                  w["width"], w["height"]) for w in session.saver_windows(scr)]
        time.sleep(0.3)
        session.key("space")
        seen["saver exit code after a key"] = saver.wait(5)
    with session.start(scr, "/c", timeout=20) as dialog:
        window = poll(lambda: [w for w in session.visible_program_windows(scr) if w["name"] == CAPTION],
                      20, "the configuration dialog")[0]
        seen["dialog size"] = (window["width"], window["height"])
        time.sleep(0.5)
        session.key("Escape")
        seen["dialog exit code after Escape"] = dialog.wait(5)
    return seen


def file_facts(session, path):
    """{name: value} of what Windows reads from the file: its manifest's DPI
    settings and its version resource (tests/e2e/file_facts.c)."""
    windows_path = "Z:" + path.replace("/", "\\")
    with session.start(os.environ["KESTROVA_E2E_FILE_FACTS"], windows_path) as probe:
        code = probe.wait(20)
        output = probe.output()
    if code != 0:
        raise AssertionError(f"file_facts ended with {code}: {output}")
    facts = {}
    for line in output.splitlines():
        if "=" in line:
            name, value = line.strip().split("=", 1)
            facts[name] = value.encode("ascii").decode("unicode_escape")
        elif line.strip():
            facts[line.split(":")[0].strip()] = line.strip()  # what it could not read, as it said
    return facts


class ZipOnWine(winehost.WineTestCase):
    def test_windows_reads_the_manifest_and_the_version_of_the_scr_from_the_zip(self):
        facts = file_facts(self.session, extracted_scr(self.session.workdir))
        numbers = ".".join((version().split(".") + ["0"] * 4)[:4])
        self.assertEqual(facts, {
            # The loader's activation context, as at the program's start.
            "dpiAware": "true/pm",
            "dpiAwareness": "PerMonitorV2, PerMonitor",
            # What Explorer's properties of the file show.
            "FileVersionNumbers": numbers,
            "ProductVersionNumbers": numbers,
            "Translation": "0411 1200",
            "FileDescription": "Kestrova スクリーンセーバー",
            "FileVersion": version(),
            "ProductName": "Kestrova",
            "ProductVersion": version(),
            "OriginalFilename": "kestrova.scr",
            "InternalName": "kestrova",
        })

    def test_the_scr_from_the_zip_runs_as_the_built_one(self):
        built = observe(self.session, self.scr)
        _, _, width, height = self.session.desktop
        self.assertEqual(built["saver covers the desktop in black"], True)
        self.assertEqual(built["saver windows"], [(0, 0, width, height)])
        self.assertEqual(built["saver exit code after a key"], 0)
        self.assertEqual(built["dialog exit code after Escape"], 1)
        unzipped = observe(self.session, extracted_scr(self.session.workdir))
        self.assertEqual(unzipped, built)


class HighDpiOnWine(winehost.WineTestCase):
    """The display set to 144 DPI, as Windows has it at 150 %: the prefix's
    LogPixels, read when its wineserver starts."""

    def set_dpi(self, dpi):
        self.session.prefix.import_registry({r"HKEY_CURRENT_USER\Control Panel\Desktop": {"LogPixels": dpi}})
        self.session.stop_server()
        self.session.start_server()

    def test_the_saver_covers_the_whole_screen_at_144_dpi(self):
        at_96 = observe(self.session, self.scr)
        self.set_dpi(144)
        at_144 = observe(self.session, self.scr)
        # The setting holds: the dialog, laid out in dialog units from its
        # font, grows with the DPI.
        self.assertGreater(at_144["dialog size"][0], 1.3 * at_96["dialog size"][0],
                           f"the dialog at 144 DPI is {at_144['dialog size']}, at 96 {at_96['dialog size']}")
        _, _, width, height = self.session.desktop
        self.assertEqual(at_144["saver covers the desktop in black"], True)
        self.assertEqual(at_144["saver windows"], [(0, 0, width, height)],
                         "the saver's window is not the whole desktop at its real size")
        self.assertEqual(at_144["saver exit code after a key"], 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
