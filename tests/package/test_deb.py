"""The Debian package that `cpack` makes of the native build: its name and
control fields, its contents, lintian's verdict, and, as root, an install
with dpkg, a saver run of the installed kestrova on a private Xvfb and a
removal that leaves no file behind.

The package is made afresh by the test, with the build's own CPack
configuration, into the test's working directory. While it is installed the
test holds xnative's system install lock alone, so that no other test run on
the machine meets it (XScreenSaver would run it instead of a test's own
kestrova); a package left installed by an earlier run is removed first.

Configured by ctest: KESTROVA_BUILD_DIR, KESTROVA_VERSION, KESTROVA_NATIVE
and KESTROVA_E2E_WORKDIR.
"""

import os
import re
import subprocess
import sys
import time
import unittest

import layout  # noqa: E402  (puts the e2e and native harnesses on the path)
import xnative  # noqa: E402

PACKAGE = "kestrova"
FONT_DEPENDENCY = "fonts-ipafont-gothic | fonts-japanese-gothic"
LINTIAN_FAILING = ("E", "W")  # errors and warnings fail; the rest is reported


def run(*args, check=True, timeout=120):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    if check and result.returncode != 0:
        raise AssertionError(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def architecture():
    return run("dpkg", "--print-architecture").stdout.strip()


def make_package(workdir):
    out = os.path.join(workdir, "cpack")
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".deb"):
            os.remove(os.path.join(out, name))
    run("cpack", "--config", os.path.join(os.environ["KESTROVA_BUILD_DIR"], "CPackConfig.cmake"), "-B", out,
        timeout=300)
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    if len(debs) != 1:
        raise AssertionError(f"cpack made {debs}, expected one .deb")
    return os.path.join(out, debs[0])


def installed_version():
    result = run("dpkg-query", "-W", "-f", "${Status} ${Version}", PACKAGE, check=False)
    if result.returncode != 0 or not result.stdout.startswith("install ok installed"):
        return None
    return result.stdout.split()[-1]


def dpkg(*args):
    """dpkg as root, waiting out another program's hold on dpkg's own lock."""
    deadline = time.monotonic() + 120
    while True:
        result = run("dpkg", *args, check=False, timeout=300)
        if result.returncode == 0:
            return result
        if "lock" not in result.stderr or time.monotonic() > deadline:
            raise AssertionError(f"dpkg {' '.join(args)} failed:\n{result.stdout}{result.stderr}")
        time.sleep(1)


class DebianPackage(xnative.NativeTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.deb = make_package(cls.workdir)
        cls.version = os.environ["KESTROVA_VERSION"]

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_name_and_control_fields(self):
        self.assertEqual(os.path.basename(self.deb), f"{PACKAGE}_{self.version}_{architecture()}.deb")
        info = run("dpkg-deb", "--info", self.deb).stdout
        for name, value in {"Package": PACKAGE, "Version": self.version, "Architecture": architecture(),
                            "Section": "x11", "Priority": "optional", "Recommends": "xscreensaver"}.items():
            with self.subTest(name):
                self.assertEqual(self.field(name), value)
        description = self.field("Description").splitlines()
        self.assertGreater(len(description), 3, "no long description")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@]+@[^<>@]+>$")
        self.assertIn("Installed-Size", info)

    def test_depends_on_every_library_it_links_and_a_japanese_font(self):
        depends = [d.strip() for d in self.field("Depends").split(",")]
        self.assertIn(FONT_DEPENDENCY, depends)
        named = {re.split(r"[ (]", d)[0] for d in depends}
        # Each shared library that the executable names, by the package that holds it here.
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]",
                            run("readelf", "-d", os.environ["KESTROVA_NATIVE"]).stdout)
        self.assertIn("libX11.so.6", needed)
        for library in needed:
            with self.subTest(library):
                path = run("/sbin/ldconfig", "-p").stdout
                match = re.search(rf"^\s+{re.escape(library)} \(libc6,x86-64\) => (\S+)$", path, re.M)
                self.assertIsNotNone(match, f"{library} not in the linker cache")
                real = os.path.realpath(match.group(1))
                # With a merged /usr, dpkg may know the file under either name.
                owner = run("dpkg-query", "-S", real, check=False).stdout or \
                    run("dpkg-query", "-S", real.replace("/usr/lib/", "/lib/", 1), check=False).stdout
                packages = {p.split(":")[0].strip() for p in owner.rsplit(": ", 1)[0].split(",")}
                self.assertTrue(packages & named, f"{library} comes from {packages}, not in Depends {depends}")

    def test_contents(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout.splitlines()
        files, links = {}, {}
        for line in listing:
            mode, owner, _size, _date, _time, path, *rest = line.split()
            self.assertEqual(owner, "root/root", line)
            path = path[1:]  # ./usr/... -> /usr/...
            if mode.startswith("d"):
                continue
            files[path] = "link" if mode.startswith("l") else "program" if "x" in mode else "file"
            if rest:
                links[path] = rest[-1]
        expected = {"/usr/" + p: kind for p, kind in layout.installed_files().items()}
        self.assertEqual(files, expected)
        self.assertEqual(links, {"/usr/" + layout.HACK_LINK: "../../bin/kestrova"})

    def test_lintian(self):
        if not run("sh", "-c", "command -v lintian", check=False).stdout:
            self.skipTest("lintian is not installed")
        result = run("lintian", "--display-info", "--pedantic", "--tag-display-limit", "0", self.deb, check=False,
                     timeout=300)
        findings = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        sys.stderr.write("lintian:\n" + "".join(f"  {line}\n" for line in findings or ["(nothing)"]))
        self.assertNotEqual(result.returncode, 1, f"lintian failed to run: {result.stderr}")
        self.assertEqual([line for line in findings if line[0] in LINTIAN_FAILING], [])

    @unittest.skipUnless(os.geteuid() == 0, "dpkg -i needs root")
    def test_install_run_and_remove_leaving_nothing_behind(self):
        paths = ["/usr/" + p for p in layout.installed_files()]
        folders = sorted({os.path.dirname(p) for p in paths})
        with xnative.SystemInstallLock(exclusive=True):
            if installed_version() is not None:  # left behind by an earlier run
                dpkg("-r", PACKAGE)
            existed = {p for p in folders if os.path.isdir(p)}
            for path in paths:
                self.assertFalse(os.path.lexists(path), f"{path} exists before the package is installed")
            try:
                dpkg("-i", self.deb)
                self.assertEqual(installed_version(), self.version)
                listed = set(run("dpkg-query", "-L", PACKAGE).stdout.split())
                for path in paths:
                    with self.subTest(path):
                        self.assertTrue(os.path.lexists(path))
                        self.assertIn(path, listed)
                self.assertIn("/usr/share/man/man1/kestrova.1.gz", run("man", "-aw", "kestrova").stdout.split())
                self.assertEqual(os.path.realpath("/usr/" + layout.HACK_LINK), os.path.realpath("/usr/bin/kestrova"))
                layout.assert_runs_as_saver(self, "/usr/bin/kestrova")
            finally:
                if installed_version() is not None:
                    dpkg("-r", PACKAGE)
            self.assertIsNone(installed_version())
            status = run("dpkg-query", "-W", "-f", "${db:Status-Abbrev}", PACKAGE, check=False).stdout.strip()
            self.assertIn(status, ("", "un"), "the package is not gone from dpkg's records")
            left = [p for p in paths if os.path.lexists(p)] + \
                [f for f in folders if os.path.isdir(f) and f not in existed]
            self.assertEqual(left, [], "left behind after dpkg -r")


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
