"""The form of the Windows executable, read from the file (no Wine): what
Windows needs to load it as a 32-bit GUI screen saver, stand alone."""

import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import peimage
from peimage import PEImage

# The Windows DLLs a stand-alone Kestrova may import.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll",
               "comctl32.dll", "comdlg32.dll", "shell32.dll", "ole32.dll", "oleaut32.dll",
               "winmm.dll", "version.dll", "shlwapi.dll", "scrnsave.dll"}
MINGW_RUNTIME_PREFIXES = ("libgcc", "libstdc++", "libwinpthread")

STRINGS = {
    1001: "control.ini",
    1002: "ScreenSaver",
    1007: "ScreenSaver.Kestrova",
    1008: "Insufficient memory for help application.",
    1009: "control.hlp",
}
LANGUAGE_NEUTRAL = 0
APP_ICON = 100
PROCESS_MANIFEST = 1  # the manifest that Windows reads when it starts the process
VERSION_INFO = 1

ASSEMBLY_V1 = "urn:schemas-microsoft-com:asm.v1"
ASSEMBLY_V3 = "urn:schemas-microsoft-com:asm.v3"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
JAPANESE_UNICODE = "041104B0"  # the string block of language 0x0411, code page 1200


def version_numbers(text):
    """(major, minor, patch, 0) of a version such as "1.0.0"."""
    parts = [int(part) for part in text.split(".")]
    return tuple(parts + [0] * (4 - len(parts)))


class ExecutableFormTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        path = os.environ["KESTROVA_SCR"]  # the .scr to read
        with open(path, "rb") as f:
            cls.image = PEImage(f.read())
        cls.resources = cls.image.resources()

    def test_32_bit_windows_gui_program(self):
        self.assertEqual(self.image.magic, peimage.PE32_MAGIC, "not PE32")
        self.assertEqual(self.image.machine, peimage.MACHINE_I386, "not Intel 80386")
        self.assertEqual(self.image.subsystem, peimage.SUBSYSTEM_WINDOWS_GUI, "not a GUI program")

    def test_exports_the_screen_saver_entry_points(self):
        module, names = self.image.exports()
        self.assertEqual(module, "kestrova.exe")
        for name in ("ScreenSaverProc", "ScreenSaverConfigureDialog"):
            with self.subTest(name):
                self.assertIn(name, names)

    def test_imports_only_windows_system_dlls(self):
        dlls = self.image.imported_dlls()
        self.assertIn("kernel32.dll", [d.lower() for d in dlls])
        for dll in dlls:
            with self.subTest(dll):
                self.assertFalse(dll.lower().startswith(MINGW_RUNTIME_PREFIXES),
                                 f"{dll} is a mingw runtime DLL: link it statically")
                self.assertIn(dll.lower(), SYSTEM_DLLS, f"{dll} is no Windows system DLL")

    def test_string_table(self):
        strings = peimage.string_table(self.resources, LANGUAGE_NEUTRAL)
        for number, text in STRINGS.items():
            with self.subTest(number):
                self.assertEqual(strings.get(number), text)

    def test_application_icon(self):
        group = self.resources.get((peimage.RT_GROUP_ICON, APP_ICON, LANGUAGE_NEUTRAL))
        self.assertIsNotNone(group, f"no language-neutral icon group {APP_ICON}")
        images = peimage.icon_group(group)
        self.assertTrue(images, "the icon group is empty")
        for width, height, bits, size, icon_id in images:
            with self.subTest(f"{width}x{height}, {bits} bits"):
                icon = self.resources.get((peimage.RT_ICON, icon_id, LANGUAGE_NEUTRAL))
                self.assertIsNotNone(icon, f"icon image {icon_id} is missing")
                self.assertEqual(len(icon), size)


    def test_manifest_declares_dpi_awareness_and_nothing_that_changes_the_program(self):
        data = self.resources.get((peimage.RT_MANIFEST, PROCESS_MANIFEST, LANGUAGE_NEUTRAL))
        self.assertIsNotNone(data, "no language-neutral manifest 1 (RT_MANIFEST)")
        root = ElementTree.fromstring(data)
        self.assertEqual(root.tag, f"{{{ASSEMBLY_V1}}}assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        settings = root.findall(f"{{{ASSEMBLY_V3}}}application/{{{ASSEMBLY_V3}}}windowsSettings")
        self.assertEqual(len(settings), 1, "one application/windowsSettings element")
        aware = settings[0].findall(f"{{{SETTINGS_2005}}}dpiAware")
        awareness = settings[0].findall(f"{{{SETTINGS_2016}}}dpiAwareness")
        # true/pm: per-monitor on Windows 8.1 and later, system-wide before;
        # dpiAwareness, read from Windows 10 1607 on, takes the first it knows.
        self.assertEqual([e.text.strip().lower() for e in aware], ["true/pm"])
        self.assertEqual(len(awareness), 1)
        self.assertEqual([v.strip() for v in awareness[0].text.split(",")], ["PerMonitorV2", "PerMonitor"])
        # No themed common controls (the dialog keeps its classic look) and no
        # execution level (which would move control.ini out of the
        # virtualised Windows folder that the saver has always used).
        text = data.decode("utf-8")
        for absent in ("Microsoft.Windows.Common-Controls", "requestedExecutionLevel", "trustInfo"):
            with self.subTest(absent):
                self.assertNotIn(absent, text)

    def test_version_resource(self):
        data = self.resources.get((peimage.RT_VERSION, VERSION_INFO, LANGUAGE_NEUTRAL))
        self.assertIsNotNone(data, "no version resource 1")
        fixed, strings, translations = peimage.version_info(data)
        version = os.environ["KESTROVA_VERSION"]  # the project's version, from CMake
        major, minor, patch, build = version_numbers(version)
        self.assertEqual(fixed.get("signature"), peimage.VS_FIXEDFILEINFO_SIGNATURE)
        for field in ("file", "product"):
            with self.subTest(f"{field} version numbers"):
                self.assertEqual((fixed[f"{field}_version_ms"], fixed[f"{field}_version_ls"]),
                                 (major << 16 | minor, patch << 16 | build))
        self.assertEqual(fixed["type"], 1, "not an application (VFT_APP)")
        self.assertEqual(translations, [(0x0411, 1200)])
        self.assertEqual(list(strings), [JAPANESE_UNICODE])
        expected = {
            "FileDescription": "Kestrova スクリーンセーバー",
            "FileVersion": version,
            "ProductName": "Kestrova",
            "ProductVersion": version,
            "OriginalFilename": "kestrova.scr",
        }
        for name, text in expected.items():
            with self.subTest(name):
                self.assertEqual(strings[JAPANESE_UNICODE].get(name), text)


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
