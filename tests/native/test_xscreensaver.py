"""Kestrova under the real XScreenSaver daemon (version 6), run as the user
it runs for: an unprivileged account (nobody, when the tests run as root),
with a home of its own holding a .xscreensaver whose programs: list holds
the README's line. Activating shows Kestrova's bursts in the daemon's
window; deactivating and cycling end it cleanly: the daemon's verbose log
has no "crashed", no "abnormally" and no line of Kestrova's. The times from
activation to the first burst on screen and from deactivation to the end
of the process go to the log."""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))

import winehost  # noqa: E402
import xnative  # noqa: E402
from winehost import poll  # noqa: E402

README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")
CYCLES = 10
# Seconds from deactivation to the end of Kestrova's process: generous, for
# the daemon's own part may be slow to pass the signal on.
EXIT_BOUND = 10.0
UNPRIVILEGED = 65534  # nobody, nogroup


def readme_programs_line():
    """The line the README tells the user to put in the programs: list."""
    with open(README, encoding="utf-8") as readme:
        text = readme.read()
    found = re.search(r"^programs:.*\n(\s*\"Kestrova\"[^\n]*)\n", text, re.MULTILINE)
    if not found:
        raise AssertionError("the README shows no programs: line for Kestrova")
    return found.group(1).rstrip()


def processes_of(executable):
    """The ids of the processes that run this executable file."""
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/exe") == executable:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


class XScreenSaver(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.as_root = os.geteuid() == 0
        cls.workdir = tempfile.mkdtemp(prefix="kestrova-xscreensaver-")
        os.chmod(cls.workdir, 0o755)
        # A copy of the executable where the daemon's user may run it.
        cls.bin = os.path.join(cls.workdir, "bin")
        os.makedirs(cls.bin)
        cls.exe = os.path.join(cls.bin, "kestrova")
        shutil.copy(os.environ["KESTROVA_NATIVE"], cls.exe)
        os.chmod(cls.bin, 0o755)
        os.chmod(cls.exe, 0o755)
        cls.home = os.path.join(cls.workdir, "home")
        os.makedirs(os.path.join(cls.home, "windows"))
        xnative.write_settings(os.path.join(cls.home, "windows"), averageRadius=100, washInterval=30,
                               startOnDesktop=1, startOnBlack=0)
        line = readme_programs_line()
        with open(os.path.join(cls.home, ".xscreensaver"), "w") as config:
            config.write("timeout: 1:00:00\ncycle: 0:00:00\nlock: False\nfade: False\nunfade: False\n"
                         "splash: False\ndpmsEnabled: False\nmode: one\nselected: 0\n"
                         "grabDesktopImages: False\n"
                         f"programs: \\\n{line}\n\\\n  deco --root \\n\\\n\n")
        if cls.as_root:
            for folder, _, files in os.walk(cls.home):
                os.chown(folder, UNPRIVILEGED, UNPRIVILEGED)
                for name in files:
                    os.chown(os.path.join(folder, name), UNPRIVILEGED, UNPRIVILEGED)
        # Any local client may connect: the daemon's user is not the server's.
        cls.xvfb = winehost.Xvfb(xnative.SCREEN, options=("-ac",))
        cls.xvfb.__enter__()
        cls.env = {"HOME": cls.home, "DISPLAY": cls.xvfb.display, "PATH": cls.bin + ":/usr/bin:/bin",
                   "LANG": "C.UTF-8", "KESTROVA_WINDIR": os.path.join(cls.home, "windows")}
        cls.log_path = os.path.join(cls.workdir, "xscreensaver.log")
        cls.log = open(cls.log_path, "wb")
        cls.daemon = subprocess.Popen(cls.as_user(["xscreensaver", "-no-splash", "-verbose"]), env=cls.env,
                                      cwd=cls.home, stdin=subprocess.DEVNULL, stdout=cls.log,
                                      stderr=subprocess.STDOUT, start_new_session=True)
        poll(lambda: cls.command("-time", check=False).returncode == 0, 20, "the daemon to answer")

    @classmethod
    def tearDownClass(cls):
        cls.command("-exit", check=False)
        try:
            cls.daemon.wait(5)
        except subprocess.TimeoutExpired:
            cls.daemon.kill()
            cls.daemon.wait()
        for pid in processes_of(cls.exe):
            os.kill(pid, signal.SIGKILL)
        cls.log.close()
        cls.xvfb.__exit__(None, None, None)
        shutil.rmtree(cls.workdir, ignore_errors=True)

    @classmethod
    def as_user(cls, command):
        if not cls.as_root:
            return command
        return ["setpriv", f"--reuid={UNPRIVILEGED}", f"--regid={UNPRIVILEGED}", "--clear-groups", *command]

    @classmethod
    def command(cls, *args, check=True):
        return subprocess.run(cls.as_user(["xscreensaver-command", *args]), env=cls.env, capture_output=True,
                              text=True, timeout=20, check=check)

    def daemon_log(self):
        self.log.flush()
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def assert_clean_log(self):
        log = self.daemon_log()
        bad = [line for line in log.splitlines()
               if re.search(r"crashed|abnormally|kestrova:", line)]
        self.assertEqual(bad, [], "the daemon's log:\n" + log[-3000:])

    def screenshot(self):
        return winehost.take_screenshot(self.xvfb.env())

    def wait_for_bursts(self, since):
        """Waits for Kestrova's bursts on the screen; returns the time they took."""
        def painted():
            pids = processes_of(self.exe)
            shot = self.screenshot()
            coloured = shot.width * shot.height - shot.count((0, 0, 0))
            return (pids, shot) if pids and coloured > 200 else None
        pids, shot = poll(painted, 20, "Kestrova's bursts on the screen")
        elapsed = time.monotonic() - since
        self.assertEqual(len(pids), 1)
        with open(f"/proc/{pids[0]}/cmdline", "rb") as cmdline:
            self.assertEqual(cmdline.read().split(b"\0")[1:-1], [b"--root"])
        if self.as_root:
            self.assertEqual(os.stat(f"/proc/{pids[0]}").st_uid, UNPRIVILEGED)
        # It draws in the daemon's window, which covers the screen.
        with open(f"/proc/{pids[0]}/environ", "rb") as environ:
            variables = dict(item.split(b"=", 1) for item in environ.read().split(b"\0") if b"=" in item)
        window = int(variables[b"XSCREENSAVER_WINDOW"], 0)
        info = winehost.x_tool(self.xvfb.env(), "xwininfo", "-id", hex(window))
        self.assertIn("IsViewable", info)
        self.assertRegex(info, rf"Width: {xnative.SCREEN[0]}\s+Height: {xnative.SCREEN[1]}")
        return pids[0], elapsed

    def wait_for_end(self, pid, since):
        """Waits for the process to end; returns the time it took, and the
        time its parent (the daemon's part that runs the hacks and sends
        them SIGTERM) took, or None when that was still running."""
        parent = self.parent_of(pid)
        parent_ended = None
        while os.path.exists(f"/proc/{pid}") and not self.zombie(pid):
            if parent_ended is None and parent and not os.path.exists(f"/proc/{parent}"):
                parent_ended = time.monotonic() - since
            if time.monotonic() - since > 20:
                self.fail("Kestrova still runs 20 s after it was told to end")
            time.sleep(0.002)
        return time.monotonic() - since, parent_ended

    @staticmethod
    def parent_of(pid):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                return int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return None

    @staticmethod
    def zombie(pid):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
        except OSError:
            return False

    def test_1_activate_and_deactivate_ten_times(self):
        starts, ends = [], []
        for cycle in range(CYCLES):
            with self.subTest(cycle=cycle + 1):
                sent = time.monotonic()
                self.command("-activate")
                pid, start = self.wait_for_bursts(sent)
                time.sleep(0.5)
                sent = time.monotonic()
                self.command("-deactivate")
                answered = time.monotonic() - sent
                end, parent_end = self.wait_for_end(pid, sent)
                parent = "still running" if parent_end is None else f"ended after {parent_end * 1000:.0f} ms"
                winehost.log(f"cycle {cycle + 1}: bursts on screen {start * 1000:.0f} ms after -activate, "
                             f"the process ended {end * 1000:.0f} ms after -deactivate (which the daemon "
                             f"answered in {answered * 1000:.0f} ms; its parent {parent})")
                starts.append(start)
                ends.append(end)
                self.assertLess(end, EXIT_BOUND)
                time.sleep(0.3)
        winehost.log(f"medians over {len(starts)} cycles: activate to bursts {statistics.median(starts) * 1000:.0f} ms, "
                     f"deactivate to exit {statistics.median(ends) * 1000:.0f} ms")
        self.assert_clean_log()

    def test_2_cycle_to_another_hack_and_back(self):
        deco = "/usr/libexec/xscreensaver/deco"
        self.command("-select", "1")
        pid, _ = self.wait_for_bursts(time.monotonic())
        sent = time.monotonic()
        self.command("-cycle")
        end, _ = self.wait_for_end(pid, sent)
        winehost.log(f"-cycle: Kestrova ended {end * 1000:.0f} ms after it")
        self.assertLess(end, EXIT_BOUND)
        # With one hack chosen, cycling starts it afresh; -next goes on to
        # the other hack of the list.
        pid, _ = self.wait_for_bursts(time.monotonic())
        sent = time.monotonic()
        self.command("-next")
        end, _ = self.wait_for_end(pid, sent)
        winehost.log(f"-next: Kestrova ended {end * 1000:.0f} ms after it")
        poll(lambda: processes_of(deco), 20, "the other hack")
        sent = time.monotonic()
        self.command("-select", "1")
        pid, start = self.wait_for_bursts(sent)
        winehost.log(f"-select 1: Kestrova's bursts again {start * 1000:.0f} ms after it")
        self.command("-cycle")
        self.wait_for_end(pid, time.monotonic())
        # The daemon's part that runs the hacks saw Kestrova end by the
        # signal it sent, as its own hacks end.
        poll(lambda: re.search(r"\(kestrova\) exited normally with SIGTERM", self.daemon_log()), 10,
             "the daemon to see Kestrova end")
        self.command("-deactivate")
        self.assert_clean_log()


if __name__ == "__main__":
    unittest.main(argv=sys.argv, verbosity=2)
