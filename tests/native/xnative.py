"""Runs the native executable on a private X server (Xvfb).

The X server, screenshots and window listing come from the Wine harness
(``tests/e2e/winehost.py``); this adds what the native tests need:

* ``NativeRun``: the native ``kestrova`` as a process on that server, with a
  Windows directory of its own (``KESTROVA_WINDIR``) holding the settings
  the test gives, standard error kept for the test to read; killed when its
  block ends.
* ``XClient``: a client of the test's own, through Xlib and ctypes, that
  makes plain windows of one colour (a window for host mode, a "red window"
  on the desktop) and can hold the keyboard grab.
* ``NativeTestCase``: one Xvfb per test class, ended with the class.

Configured by the environment that ctest gives: KESTROVA_NATIVE (the
executable) and KESTROVA_E2E_WORKDIR.
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import winehost
from winehost import SETTING_KEYS, SETTINGS_SECTION, HarnessError, Xvfb, poll, take_screenshot, x_windows

SCREEN = (800, 600)


def write_settings(windows_dir, **settings):
    lines = [f"[{SETTINGS_SECTION}]"] + [f"{SETTING_KEYS[name]}={value & 0xFFFFFFFF}"
                                         for name, value in settings.items()]
    os.makedirs(windows_dir, exist_ok=True)
    with open(os.path.join(windows_dir, "control.ini"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


class NativeRun:
    """One run of the native executable; a context manager that kills it."""

    def __init__(self, exe, args, env, workdir, timeout=20, ignore=()):
        self.args = [exe, *args]
        self.timeout = timeout
        self._stderr = tempfile.TemporaryFile(dir=workdir)

        # The termination signals as a daemon leaves them, whatever this
        # process inherited (nohup ignores SIGHUP), but for those to ignore.
        def dispositions():
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                signal.signal(number, signal.SIG_IGN if number in ignore else signal.SIG_DFL)

        self._process = subprocess.Popen(self.args, env=env, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=self._stderr,
                                         start_new_session=True, preexec_fn=dispositions)

    @property
    def pid(self):
        return self._process.pid

    def running(self):
        return self._process.poll() is None

    def wait(self, timeout=None):
        try:
            return self._process.wait(self.timeout if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{' '.join(self.args)} still running") from None

    def signal(self, number):
        self._process.send_signal(number)

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    def kill(self):
        if self.running():
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None:
            text = self.stderr().strip()
            if text:
                winehost.log(f"standard error of {' '.join(self.args)}:\n{text[-2000:]}")
        self.kill()
        self._stderr.close()
        return False


class Frame:
    """One frame that the screen sampler saw: its time (ms since the sampler
    started), the least, median and greatest depth of the start colour from
    the top of a column, the columns that show it all the way down, the
    bottom row's pixels of another colour, and the commonest other colour
    ("RRGGBB", or None)."""

    def __init__(self, line):
        time_ms, least, median, most, finished, bottom, dominant = line.split()
        self.time = float(time_ms)
        self.least, self.median, self.most = int(least), int(median), int(most)
        self.finished, self.bottom_painted = int(finished), int(bottom)
        self.dominant = None if dominant == "-" else dominant


class ScreenSampler:
    """The screen sampler (KESTROVA_SCREEN_SAMPLER) on a display, for at most
    some seconds, on the whole screen or an area (x, y, width, height);
    iterating gives each new frame as it is seen."""

    def __init__(self, env, seconds, start="000000", area=None):
        args = [os.environ["KESTROVA_SCREEN_SAMPLER"], "--start", start, "--seconds", str(seconds)]
        if area:
            args += ["--area", ",".join(map(str, area))]
        self._process = subprocess.Popen(args, env=env, stdout=subprocess.PIPE,
                                         stderr=subprocess.DEVNULL, text=True)

    def __iter__(self):
        for line in self._process.stdout:
            yield Frame(line)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._process.kill()
        self._process.wait()
        self._process.stdout.close()
        return False


class _XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]


class XClient:
    """A connection of the test's own to the X server; its windows live as
    long as it does."""

    _CW_BACK_PIXEL = 1 << 1
    _CW_OVERRIDE_REDIRECT = 1 << 9
    _GRAB_SUCCESS = 0

    def __init__(self, display):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateWindow.restype = ctypes.c_ulong
        x11.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(_XSetWindowAttributes)]
        for name in ("XMapWindow", "XDestroyWindow"):
            getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_int, ctypes.c_ulong]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x11.XCheckMaskEvent.argtypes = [ctypes.c_void_p, ctypes.c_long, ctypes.c_void_p]
        self._x11 = x11
        self._handle = x11.XOpenDisplay(display.encode())
        if not self._handle:
            raise HarnessError(f"cannot open X display {display}")
        self.root = x11.XDefaultRootWindow(self._handle)

    def make_window(self, x, y, width, height, rgb):
        """A mapped window of one colour at a place of the screen (no window
        manager moves it: it is override-redirect); returns its id."""
        attributes = _XSetWindowAttributes()
        attributes.background_pixel = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]
        attributes.override_redirect = 1
        window = self._x11.XCreateWindow(self._handle, self.root, x, y, width, height, 0, 0, 1, None,
                                         self._CW_BACK_PIXEL | self._CW_OVERRIDE_REDIRECT,
                                         ctypes.byref(attributes))
        self._x11.XMapWindow(self._handle, window)
        self._x11.XSync(self._handle, 0)
        return window

    def destroy_window(self, window):
        self._x11.XDestroyWindow(self._handle, window)
        self._x11.XSync(self._handle, 0)

    def take_keys(self, window):
        """Gives the window the keyboard focus and listens to its key presses."""
        key_press_mask, revert_to_parent = 1 << 0, 2
        self._x11.XSelectInput(self._handle, window, key_press_mask)
        self._x11.XSetInputFocus(self._handle, window, revert_to_parent, 0)
        self._x11.XSync(self._handle, 0)

    def key_presses(self):
        """How many key presses the windows that take keys have received."""
        key_press_mask = 1 << 0
        event = ctypes.create_string_buffer(192)  # an XEvent
        self._x11.XSync(self._handle, 0)
        count = 0
        while self._x11.XCheckMaskEvent(self._handle, key_press_mask, event):
            count += 1
        return count

    def close_request(self, window):
        """Asks a window's client to close it, as a window manager's close
        button does: the WM_DELETE_WINDOW message of WM_PROTOCOLS."""
        self._x11.XInternAtom.restype = ctypes.c_ulong
        self._x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self._x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                         ctypes.c_void_p]
        client_message = 33
        event = _XClientMessageEvent()
        event.type = client_message
        event.window = window
        event.message_type = self._x11.XInternAtom(self._handle, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = self._x11.XInternAtom(self._handle, b"WM_DELETE_WINDOW", 0)
        self._x11.XSendEvent(self._handle, window, 0, 0, ctypes.byref(event))
        self._x11.XSync(self._handle, 0)

    def grab_keyboard(self):
        result = self._x11.XGrabKeyboard(self._handle, self.root, 0, 1, 1, 0)
        self._x11.XSync(self._handle, 0)
        if result != self._GRAB_SUCCESS:
            raise HarnessError(f"XGrabKeyboard failed with {result}")

    def close(self):
        if self._handle:
            self._x11.XCloseDisplay(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class NativeTestCase(unittest.TestCase):
    """Tests sharing one private X server of SCREEN's size."""

    exe = None
    workdir = None
    xvfb = None

    @classmethod
    def setUpClass(cls):
        cls.exe = os.path.abspath(os.environ["KESTROVA_NATIVE"])
        cls.workdir = os.path.join(os.path.abspath(os.environ["KESTROVA_E2E_WORKDIR"]), cls.__name__)
        shutil.rmtree(cls.workdir, ignore_errors=True)
        os.makedirs(cls.workdir)
        cls.xvfb = Xvfb(SCREEN)
        cls.xvfb.__enter__()

    @classmethod
    def tearDownClass(cls):
        if cls.xvfb:
            cls.xvfb.__exit__(None, None, None)
            cls.xvfb = None

    def setUp(self):
        self.windows_dir = os.path.join(self.workdir, self.id().rsplit(".", 1)[-1], "windows")
        shutil.rmtree(self.windows_dir, ignore_errors=True)
        os.makedirs(self.windows_dir)

    def env(self, **extra):
        env = dict(self.xvfb.env(), KESTROVA_WINDIR=self.windows_dir)
        for name in ("KESTROVA_DISPLAY", "XSCREENSAVER_WINDOW"):
            env.pop(name, None)
        env.update(extra)
        return env

    def start(self, *args, env=None, ignore=(), **settings):
        if settings:
            write_settings(self.windows_dir, **settings)
        return NativeRun(self.exe, args, env or self.env(), self.workdir, ignore=ignore)

    def screenshot(self):
        return take_screenshot(self.xvfb.env())

    def save(self, shot, label):
        path = os.path.join(self.workdir, f"{self.id().rsplit('.', 1)[-1]}-{label}.png")
        shot.save_png(path)
        return path

    def saver_window(self):
        """The saver's own X window when it is mapped over the whole screen."""
        for window in x_windows(self.xvfb.env()):
            if window["name"] == "Kestrova" and (window["width"], window["height"]) == SCREEN:
                info = winehost.x_tool(self.xvfb.env(), "xwininfo", "-id", hex(window["id"]),
                                       check=False)
                if "IsViewable" in info:
                    return window
        return None

    def xdotool(self, *args):
        winehost.x_tool(self.xvfb.env(), "xdotool", *map(str, args))

    def wait_for_screen(self, predicate, timeout, what):
        return poll(lambda: (lambda shot: shot if predicate(shot) else None)(self.screenshot()),
                    timeout, what)

    def assert_exits(self, run, code, after, timeout=10):
        try:
            self.assertEqual(run.wait(timeout), code, f"exit code after {after}; "
                             f"standard error: {run.stderr().strip()!r}")
        except TimeoutError:
            self.fail(f"still running {timeout} s after {after}")


def non_black(shot):
    return shot.width * shot.height - shot.count((0, 0, 0))
