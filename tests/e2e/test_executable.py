"""The form of the Windows executable, read from the file (no Wine): what
Windows needs to load it as a 32-bit GUI screen saver, stand alone."""

import os
import sys
import unittest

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


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
