"""Runs the Windows build of Kestrova under Wine on a private X server.

The pieces, smallest first:

* ``poll``: every wait is a poll against a deadline.
* ``Xvfb``: a private X server on a display number it picks itself
  (``-displayfd``), so parallel tests never collide. It runs with
  ``-noreset``: otherwise it resets whenever its last client leaves, and
  each xdotool call would put the pointer back in the middle of the screen.
* ``Screenshot``: the X screen read with ``xwd -root`` and parsed here
  (ZPixmap, 24/32 bits per pixel), saved as PNG for people to look at;
  colour counts and differences work on whole channel planes at C speed,
  so a test can poll several screenshots a second. xwd leaves the pointer
  out; ``cursor_opaque_pixels`` reads the pointer image from the X server
  instead (XFixes, through ctypes).
* ``WinePrefix``: a Wine prefix made once with ``wineboot -i``; each test
  works in its own clone of it (system binaries hard-linked, everything Wine
  writes copied), so each clone has its own wineserver and the tests run in
  parallel without locks. ``write_saver_settings`` writes the saver's
  section of its control.ini.
* ``Session``: an X server, a prefix clone, that clone's wineserver and the
  Wine virtual desktop (hosted by ``explorer /desktop`` before any program
  starts, so the pointer can be placed on it first), of any size on an X
  screen with room around it; starts ``kestrova.scr``, injects X input with
  xdotool (or XTest, where a key's moment is measured: ``key_stroke``), and
  takes screenshots of the desktop. ``ProgramRun.wait_for_exit`` tells the
  moment a program ended.

Wine always runs with LANG=ja_JP.UTF-8 (ANSI code page 932), and a session
ends any wineserver of its prefix first, because a running wineserver keeps
the locale it was started with.

Run as a program: ``make-prefix DIR`` (the one-time prefix of a test run) and
``run-saver`` (what scripts/run-saver does without a display).
"""

import argparse
import atexit
import contextlib
import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

DESKTOP_SIZE = (800, 600)
# The X screen is larger than the Wine desktop, so that "covers the desktop"
# is checked against the desktop's own area, located on the X screen.
SCREEN_SIZE = (1024, 768)
DESKTOP_BACKGROUND = (0, 128, 128)


def screen_size_for(desktop_size):
    """An X screen with room around a Wine desktop of this size."""
    width, height = desktop_size
    return max(SCREEN_SIZE[0], width + 224), max(SCREEN_SIZE[1], height + 168)


# The saver's settings as control.ini names them: section, and the key of
# each field, Japanese text written in code page 932.
SETTINGS_SECTION = "ScreenSaver.Kestrova"
SETTING_KEYS = {
    "averageRadius": "平均半径",
    "washInterval": "画面洗浄までの回数",
    "transparentBursts": "透明Kestrova",
    "startOnDesktop": "初期画面：デスクトップ",
    "startOnBlack": "初期画面：全面黒",
    "densityThick": "濃度：濃い",
    "densityNormal": "濃度：普通",
    "densityThin": "濃度：薄い",
    "denseCentre": "中央が濃い",
    "uniformSpread": "均一",
}

WINE_ENV = {
    "WINEDEBUG": "-all",
    # No Mono/Gecko install prompts, no menu entries written into $HOME.
    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
    "LANG": "ja_JP.UTF-8",
    "LC_ALL": "ja_JP.UTF-8",
}

# Clones hard-link these (Wine never writes them after wineboot); anything
# else, the registry and the .ini files above all, is copied.
_SHARED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".ocx", ".acm", ".cpl", ".tlb",
                    ".ax", ".ds", ".nls", ".ttf", ".ttc", ".fon", ".msstyles", ".vxd",
                    ".tsp", ".mui", ".com", ".so")


class HarnessError(Exception):
    pass


def poll(probe, timeout, what, interval=0.05):
    """Returns the first truthy result of probe() before the deadline."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def log(message):
    print(f"[winehost] {message}", file=sys.stderr, flush=True)


# --------------------------------------------------------------------------
# Images


class Screenshot:
    """An RGB image, 3 bytes a pixel, rows top to bottom."""

    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise ValueError(f"{width}x{height}+{x}+{y} is outside {self.width}x{self.height}")
        rows = [self.rgb[((y + r) * self.width + x) * 3:((y + r) * self.width + x + width) * 3]
                for r in range(height)]
        return Screenshot(width, height, b"".join(rows))

    def count(self, colour):
        """How many pixels have exactly this colour."""
        return self.width * self.height - _nonzero_pixels(self._channels_minus(colour))

    def differing_pixels(self, other):
        """How many pixels differ from those of an image of the same size."""
        if (other.width, other.height) != (self.width, self.height):
            raise ValueError("the images differ in size")
        size = len(self.rgb)
        difference = (int.from_bytes(self.rgb, "big") ^ int.from_bytes(other.rgb, "big")) \
            .to_bytes(size, "big")
        return _nonzero_pixels([difference[c::3] for c in range(3)])

    def positions_not(self, colour):
        """The (x, y) of every pixel of another colour, row by row."""
        mask = _or_bytes(self._channels_minus(colour)).translate(_NONZERO_TO_ONE)
        positions, start = [], 0
        while True:
            i = mask.find(1, start)
            if i < 0:
                return positions
            positions.append((i % self.width, i // self.width))
            start = i + 1

    def _channels_minus(self, colour):
        # Per channel, a byte string that is 0 where the channel has colour's value.
        tables = [bytes(0 if v == value else 1 for v in range(256)) for value in colour]
        return [self.rgb[c::3].translate(tables[c]) for c in range(3)]

    def is_uniform(self, colour):
        return self.count(colour) == self.width * self.height

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[r * self.width * 3:(r + 1) * self.width * 3]
                        for r in range(self.height))

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
        return path


_NONZERO_TO_ONE = bytes([0] + [1] * 255)


def _or_bytes(planes):
    size = len(planes[0])
    merged = 0
    for plane in planes:
        merged |= int.from_bytes(plane, "big")
    return merged.to_bytes(size, "big")


def _nonzero_pixels(planes):
    """Pixels with a non-zero byte in any of the three channel planes."""
    merged = _or_bytes(planes)
    return len(merged) - merged.count(0)


_XWD_HEADER = struct.Struct(">25I")
_XWD_COLOR_SIZE = 12
_ZPIXMAP = 2


def parse_xwd(data):
    """Parses an X window dump (as written by ``xwd``) into a Screenshot."""
    if len(data) < _XWD_HEADER.size:
        raise HarnessError("xwd data shorter than its header")
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _bitmap_unit, _bit_order, _bitmap_pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_per_rgb, _colormap_entries, ncolors,
     *_window) = _XWD_HEADER.unpack_from(data)
    if version != 7 or pixmap_format != _ZPIXMAP:
        raise HarnessError(f"unsupported xwd: version {version}, format {pixmap_format}")
    if bits_per_pixel not in (24, 32):
        raise HarnessError(f"unsupported xwd: {bits_per_pixel} bits per pixel")
    pixel_bytes = bits_per_pixel // 8
    offset = header_size + ncolors * _XWD_COLOR_SIZE
    if len(data) < offset + bytes_per_line * height:
        raise HarnessError("xwd data shorter than its image")

    def byte_index(mask):
        # Position of the mask's byte inside a pixel, in memory order.
        for shift in range(0, bits_per_pixel, 8):
            if mask == 0xFF << shift:
                lsb_index = shift // 8
                return lsb_index if byte_order == 0 else pixel_bytes - 1 - lsb_index
        raise HarnessError(f"unsupported xwd colour mask {mask:#x}")

    channels = [byte_index(m) for m in (red_mask, green_mask, blue_mask)]
    rgb = bytearray(width * height * 3)
    for row in range(height):
        line = data[offset + row * bytes_per_line:offset + row * bytes_per_line + width * pixel_bytes]
        out = row * width * 3
        for channel, index in enumerate(channels):
            rgb[out + channel:out + width * 3:3] = line[index::pixel_bytes]
    return Screenshot(width, height, rgb)


# --------------------------------------------------------------------------
# X server


def _end_with_parent():
    # Should this harness be killed outright, the X server goes with it, and
    # the Wine programs on it lose their display and end too.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Xvfb:
    """A private X server; a context manager."""

    def __init__(self, size=SCREEN_SIZE, options=()):
        self.size = size
        self.options = tuple(options)  # more of Xvfb's options, such as -ac
        self.display = None
        self._process = None
        self._log = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        self._log = tempfile.TemporaryFile()
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-wr",
             # Without -noreset the server resets whenever its last client
             # leaves, which puts the pointer back in the middle of the screen.
             "-noreset", *self.options],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self._log,
            start_new_session=True, preexec_fn=_end_with_parent)
        os.close(write_end)
        try:
            number = self._read_display_number(read_end)
        finally:
            os.close(read_end)
        self.display = f":{number}"
        poll(lambda: subprocess.run(["xdpyinfo"], env=self.env(), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL).returncode == 0,
             10, f"X server {self.display} to answer")
        return self

    def _read_display_number(self, fd):
        chunks = b""
        deadline = time.monotonic() + 10
        os.set_blocking(fd, False)
        while not chunks.endswith(b"\n"):
            if self._process.poll() is not None:
                self._log.seek(0)
                raise HarnessError("Xvfb failed to start: "
                                   + self._log.read().decode(errors="replace")[-2000:])
            if time.monotonic() > deadline:
                raise TimeoutError("timed out waiting for Xvfb to choose a display")
            try:
                chunks += os.read(fd, 16)
            except BlockingIOError:
                time.sleep(0.02)
        return int(chunks)

    def __exit__(self, *exc):
        if self._process and self._process.poll() is None:
            self._process.terminate()
            try:
                self._process.wait(5)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        if self._log:
            self._log.close()
        return False

    def env(self):
        return dict(os.environ, DISPLAY=self.display)


def x_tool(env, *args, check=True):
    result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=10)
    if check and result.returncode != 0:
        raise HarnessError(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def take_screenshot(env):
    data = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True,
                          check=True, timeout=10).stdout
    return parse_xwd(data)


_TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((.*)\)\s+'
                        r'(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')


def x_windows(env):
    """All X windows as dicts: id, name, classes, width, height, x, y (root coordinates)."""
    windows = []
    for line in x_tool(env, "xwininfo", "-root", "-tree").splitlines():
        match = _TREE_LINE.match(line)
        if match:
            wid, name, classes, w, h, _rx, _ry, x, y = match.groups()
            windows.append({"id": int(wid, 16), "name": name or "", "classes": classes,
                            "width": int(w), "height": int(h), "x": int(x), "y": int(y)})
    return windows


def _x_library(name, soname):
    return ctypes.CDLL(ctypes.util.find_library(name) or soname)


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor_opaque_pixels(display):
    """Pixels of the X server's current pointer image that are not fully
    transparent (0 for a hidden cursor), read with the XFixes extension since
    xwd leaves the pointer out of its dumps."""
    x11 = _x_library("X11", "libX11.so.6")
    xfixes = _x_library("Xfixes", "libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    handle = x11.XOpenDisplay(display.encode())
    if not handle:
        raise HarnessError(f"cannot open X display {display}")
    try:
        image = xfixes.XFixesGetCursorImage(handle)
        if not image:
            raise HarnessError("XFixesGetCursorImage failed")
        try:
            size = image.contents.width * image.contents.height
            return sum(1 for i in range(size) if image.contents.pixels[i] >> 24)
        finally:
            x11.XFree(image)
    finally:
        x11.XCloseDisplay(handle)


def x_key_stroke(display, key_name):
    """Presses and releases a key through the XTest extension; returns the
    monotonic time at which the X server had taken the press (after XSync),
    a sharper mark than the start or end of an xdotool process."""
    x11 = _x_library("X11", "libX11.so.6")
    xtst = _x_library("Xtst", "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    handle = x11.XOpenDisplay(display.encode())
    if not handle:
        raise HarnessError(f"cannot open X display {display}")
    try:
        keycode = x11.XKeysymToKeycode(handle, x11.XStringToKeysym(key_name.encode()))
        if not keycode:
            raise HarnessError(f"no key code for {key_name!r}")
        xtst.XTestFakeKeyEvent(handle, keycode, True, 0)
        x11.XSync(handle, False)
        pressed = time.monotonic()
        xtst.XTestFakeKeyEvent(handle, keycode, False, 0)
        x11.XSync(handle, False)
        return pressed
    finally:
        x11.XCloseDisplay(handle)


# --------------------------------------------------------------------------
# Wine


def _run_logged(args, env, timeout, check=True):
    # Output goes to a file, not a pipe: Wine's background processes (the
    # wineserver, the desktop) inherit it and would hold a pipe open.
    with tempfile.TemporaryFile() as output:
        result = subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.STDOUT, timeout=timeout)
        output.seek(0)
        text = output.read().decode("cp932", errors="replace")
    if check and result.returncode != 0:
        raise HarnessError(f"{' '.join(args)} failed with {result.returncode}: {text[-2000:]}")
    return text


class WinePrefix:
    def __init__(self, path):
        self.path = os.path.abspath(path)

    @property
    def windows_dir(self):
        return os.path.join(self.path, "drive_c", "windows")

    def exists(self):
        return os.path.isfile(os.path.join(self.path, "system.reg"))

    def env(self, base=None):
        return dict(base or os.environ, WINEPREFIX=self.path, **WINE_ENV)

    def create(self, base_env=None, desktop=True):
        """Makes the prefix (about 15 s), by default with every program
        running in the virtual desktop."""
        if os.path.exists(self.path):
            shutil.rmtree(self.path)
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        env = self.env(base_env)
        log(f"creating Wine prefix {self.path}")
        _run_logged(["wineboot", "-i"], env, timeout=180)
        _run_logged(["wineserver", "-w"], env, timeout=60)
        self.configure_desktop(DESKTOP_SIZE if desktop else None, base_env=base_env)

    def configure_desktop(self, size=DESKTOP_SIZE, background=DESKTOP_BACKGROUND, base_env=None):
        """Sets the desktop's colour and the size of the virtual desktop that
        every program of the prefix runs in (with size None, none: programs
        run on the whole X screen); takes effect from the next wineserver on."""
        self.stop_server(base_env)
        keys = {r"HKEY_CURRENT_USER\Control Panel\Colors":
                {"Background": " ".join(map(str, background))}}
        if size:
            width, height = size
            keys[r"HKEY_CURRENT_USER\Software\Wine\Explorer"] = {"Desktop": "Default"}
            keys[r"HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops"] = {"Default": f"{width}x{height}"}
        self.import_registry(keys, base_env)
        _run_logged(["wineserver", "-w"], self.env(base_env), timeout=60)

    def import_registry(self, keys, base_env=None):
        lines = ["REGEDIT4", ""]
        for key, values in keys.items():
            lines.append(f"[{key}]")
            lines += [f'"{name}"="{value}"' for name, value in values.items()]
            lines.append("")
        reg_file = os.path.join(self.windows_dir, "temp", "winehost.reg")
        os.makedirs(os.path.dirname(reg_file), exist_ok=True)
        with open(reg_file, "w", newline="\r\n") as out:
            out.write("\n".join(lines))
        _run_logged(["wine", "reg", "import", r"C:\windows\temp\winehost.reg"],
                    self.env(base_env), timeout=60)

    def clone(self, path):
        """A working copy: binaries hard-linked, everything else copied."""
        if os.path.exists(path):
            shutil.rmtree(path)
        for root, dirs, files in os.walk(self.path):
            target = os.path.join(path, os.path.relpath(root, self.path))
            os.makedirs(target, exist_ok=True)
            for name in dirs + files:
                source = os.path.join(root, name)
                destination = os.path.join(target, name)
                if os.path.islink(source):
                    os.symlink(os.readlink(source), destination)
                elif name in files:
                    if name.lower().endswith(_SHARED_SUFFIXES):
                        os.link(source, destination)
                    else:
                        shutil.copy2(source, destination)
            dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(root, d))]
        return WinePrefix(path)

    def stop_server(self, base_env=None):
        """Ends every process of this prefix and its wineserver."""
        if not os.path.isdir(self.path):
            return
        env = self.env(base_env)
        _run_logged(["wineserver", "-k"], env, timeout=30, check=False)
        _run_logged(["wineserver", "-w"], env, timeout=30, check=False)

    # Files in the Windows directory (C:\windows), in the ANSI code page 932.
    def read_windows_file(self, name, encoding="cp932"):
        with open(os.path.join(self.windows_dir, name), "rb") as f:
            data = f.read()
        return data if encoding is None else data.decode(encoding)

    def write_windows_file(self, name, content, encoding="cp932"):
        data = content if isinstance(content, bytes) else content.replace("\r\n", "\n") \
            .replace("\n", "\r\n").encode(encoding)
        with open(os.path.join(self.windows_dir, name), "wb") as f:
            f.write(data)

    def remove_windows_file(self, name):
        with contextlib.suppress(FileNotFoundError):
            os.remove(os.path.join(self.windows_dir, name))

    def write_saver_settings(self, **fields):
        """Writes C:\\windows\\control.ini with the saver's section holding these
        fields (unsigned decimal, as the program stores them); the fields
        left out take their defaults in the saver."""
        lines = [f"[{SETTINGS_SECTION}]"]
        lines += [f"{SETTING_KEYS[name]}={value & 0xFFFFFFFF}" for name, value in fields.items()]
        self.write_windows_file("control.ini", "\n".join(lines) + "\n")


class ProgramRun:
    """One running Windows program; a context manager that, when the block
    fails, saves a screenshot before killing the program."""

    def __init__(self, session, args, timeout):
        self.session = session
        self.args = args
        self.timeout = timeout
        self.started = time.monotonic()
        self._output = tempfile.TemporaryFile()
        self._process = subprocess.Popen(["wine", *args], env=session.env,
                                         stdin=subprocess.DEVNULL, stdout=self._output,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self.exit_code = None

    def running(self):
        return self._process.poll() is None

    def wait_for_exit(self, timeout):
        """The program's exit code and the monotonic time at which it ended
        (to the millisecond: the process is watched through a pidfd, not polled)."""
        if self.running():
            fd = os.pidfd_open(self._process.pid)  # readable once the process has ended
            try:
                watch = select.poll()
                watch.register(fd, select.POLLIN)
                if not watch.poll(timeout * 1000):
                    raise TimeoutError(f"{' '.join(self.args)} still running after "
                                       f"{time.monotonic() - self.started:.1f} s")
                ended = time.monotonic()
            finally:
                os.close(fd)
        else:
            ended = time.monotonic()  # ended before the call: no earlier time is known
        return self.wait(5), ended

    def wait(self, timeout=None):
        """The program's exit code; raises TimeoutError if it is still running."""
        try:
            self.exit_code = self._process.wait(self.timeout if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"{' '.join(self.args)} still running after "
                               f"{time.monotonic() - self.started:.1f} s") from None
        return self.exit_code

    def output(self):
        """What the program (and Wine) wrote to its standard streams so far."""
        self._output.seek(0)
        return self._output.read().decode("cp932", errors="replace")

    def kill(self):
        if self.running():
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()
            # A killed loader can leave the Windows process and its server behind.
            self.session.stop_server()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, tb):
        if kind is not None and not issubclass(kind, KeyboardInterrupt):
            self.session.save_failure_screenshot()
            output = self.output().strip()
            if output:
                log(f"output of {' '.join(self.args)}:\n{output[-2000:]}")
        self.kill()
        self._output.close()
        return False


class Session:
    """An X server, a private clone of the prefix, its wineserver (locale
    ja_JP.UTF-8) and the Wine virtual desktop; a context manager."""

    def __init__(self, prefix, workdir, name="session", clone=True, desktop_size=DESKTOP_SIZE):
        self.workdir = os.path.abspath(workdir)
        self.name = name
        self._source_prefix = prefix
        self._clone = clone
        self._desktop_size = desktop_size
        self.prefix = None
        self.xvfb = Xvfb(screen_size_for(desktop_size))  # room around any desktop
        self.env = None
        self.desktop = None  # (x, y, width, height) on the X screen
        self._server_up = False
        self._desktop_host = None
        self._screenshots = 0

    def __enter__(self):
        os.makedirs(self.workdir, exist_ok=True)
        _open_sessions.add(self)
        try:
            self.xvfb.__enter__()
            if self._clone:
                self.prefix = self._source_prefix.clone(os.path.join(self.workdir, "prefix"))
            else:
                self.prefix = self._source_prefix
            self.env = self.prefix.env(self.xvfb.env())
            self.prefix.stop_server(self.xvfb.env())
            self.start_server()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, *exc):
        _open_sessions.discard(self)
        try:
            if self.prefix:
                self.stop_server()
        finally:
            self.xvfb.__exit__(*exc)
        return False

    def start_server(self):
        """Starts the prefix's wineserver in this session's locale and the
        virtual desktop, so that the pointer can be placed on the desktop
        before a program starts."""
        # Gone on its own a minute after its last process should this
        # harness die without cleaning up.
        subprocess.run(["wineserver", "-p60"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30,
                       check=True)
        # The default desktop, made virtual here whatever the registry says
        # and hosted by a process of its own; programs started later join it.
        width, height = self._desktop_size
        self._desktop_host = subprocess.Popen(
            ["wine", "explorer", f"/desktop=Default,{width}x{height}"], env=self.env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self._server_up = True
        desktop = poll(self._find_desktop, 30, "the Wine virtual desktop window")
        self.desktop = (desktop["x"], desktop["y"], desktop["width"], desktop["height"])
        self.wait_for_desktop(lambda shot: shot.is_uniform(DESKTOP_BACKGROUND), 20,
                              "the desktop to be painted in its background colour")

    def ansi_code_page(self):
        """The ANSI code page that this session's Windows programs see."""
        out = _run_logged(["wine", "reg", "query",
                           r"HKLM\System\CurrentControlSet\Control\Nls\CodePage", "/v", "ACP"],
                          self.env, timeout=30)
        return int(re.search(r"ACP\s+REG_SZ\s+(\d+)", out).group(1))

    def program_windows(self, exe):
        """The X windows that Wine made for the windows of this program."""
        name = os.path.basename(exe).lower()
        return [w for w in x_windows(self.xvfb.env()) if f'"{name}"' in w["classes"].lower()]

    def stop_server(self):
        self.prefix.stop_server(self.xvfb.env())
        if self._desktop_host:
            try:
                self._desktop_host.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self._desktop_host.pid, signal.SIGKILL)
                self._desktop_host.wait()
            self._desktop_host = None
        self._server_up = False

    def _find_desktop(self):
        for window in x_windows(self.xvfb.env()):
            if window["name"].endswith("Wine desktop"):
                return window
        return None

    # Programs
    def start(self, exe, *args, timeout=20):
        if not self._server_up:
            self.start_server()
        return ProgramRun(self, [exe, *args], timeout)

    def run_watching_desktop(self, exe, *args, timeout=20):
        """Runs a program to its end while watching the desktop; returns the
        exit code and what was seen covering the whole desktop, if anything
        (a full-size window of the program, or the desktop gone black)."""
        sightings = []
        with self.start(exe, *args, timeout=timeout) as program:
            deadline = time.monotonic() + timeout
            while program.running():
                if time.monotonic() > deadline:
                    raise TimeoutError(f"{exe} {' '.join(args)} still running after {timeout} s")
                for w in self.saver_windows(exe):
                    seen = f"window {w['name']!r} {w['width']}x{w['height']}"
                    if seen not in sightings:
                        sightings.append(seen)
                if not any(s.startswith("the desktop all black") for s in sightings) \
                        and self.desktop_screenshot().is_uniform((0, 0, 0)):
                    sightings.append("the desktop all black: "
                                     + self.save_screenshot("desktop-covered"))
            return program.wait(), sightings

    def visible_program_windows(self, exe):
        """The program's X windows that are mapped and viewable."""
        return [w for w in self.program_windows(exe)
                if "IsViewable" in x_tool(self.xvfb.env(), "xwininfo", "-id", hex(w["id"]),
                                          check=False)]

    def saver_windows(self, exe):
        """The program's viewable X windows that cover all of the desktop."""
        x, y, width, height = self.desktop
        return [w for w in self.visible_program_windows(exe)
                if w["x"] <= x and w["y"] <= y and w["x"] + w["width"] >= x + width
                and w["y"] + w["height"] >= y + height]

    # Input, in desktop coordinates
    def move_pointer(self, x, y):
        dx, dy, _, _ = self.desktop
        x_tool(self.xvfb.env(), "xdotool", "mousemove", str(dx + x), str(dy + y))
        reported = self.pointer()
        if reported != (x, y):
            raise HarnessError(f"pointer at {reported} after moving it to {(x, y)}")

    def pointer(self):
        # xdotool also reads the window under the pointer, which fails when
        # that window goes away meanwhile (a saver ending): asked again.
        def ask():
            result = subprocess.run(["xdotool", "getmouselocation", "--shell"],
                                    env=self.xvfb.env(), capture_output=True, text=True,
                                    timeout=10)
            return result.stdout if result.returncode == 0 else None
        values = dict(line.split("=", 1) for line in poll(ask, 5, "the pointer's place").split())
        return int(values["X"]) - self.desktop[0], int(values["Y"]) - self.desktop[1]

    def click(self, button=1):
        x_tool(self.xvfb.env(), "xdotool", "click", str(button))

    def key(self, name):
        x_tool(self.xvfb.env(), "xdotool", "key", name)

    def key_stroke(self, name):
        """A key pressed and released; returns the monotonic time of the press."""
        return x_key_stroke(self.xvfb.display, name)

    # Pictures
    def screenshot(self):
        return take_screenshot(self.xvfb.env())

    def desktop_screenshot(self):
        return self.screenshot().crop(*self.desktop)

    def wait_for_desktop(self, predicate, timeout, what):
        """Polls desktop screenshots until predicate(shot) holds; returns the shot."""
        return poll(lambda: (lambda shot: shot if predicate(shot) else None)(
            self.desktop_screenshot()), timeout, what)

    def cursor_opaque_pixels(self):
        return cursor_opaque_pixels(self.xvfb.display)

    def save_screenshot(self, label):
        self._screenshots += 1
        path = os.path.join(self.workdir, f"{self.name}-{self._screenshots:02d}-{label}.png")
        self.screenshot().save_png(path)
        return path

    def save_failure_screenshot(self):
        try:
            log(f"screenshot at failure: {self.save_screenshot('failure')}")
        except Exception as error:  # diagnostics must not hide the failure
            log(f"no screenshot at failure: {error}")


# --------------------------------------------------------------------------
# Tests


class WineTestCase(unittest.TestCase):
    """A test class sharing one Session (configured by the environment that
    ctest gives: KESTROVA_SCR, KESTROVA_E2E_PREFIX, KESTROVA_E2E_WORKDIR)."""

    session = None
    scr = None
    desktop_size = DESKTOP_SIZE

    @classmethod
    def setUpClass(cls):
        cls.scr, prefix, workdir = config_from_env()
        if not prefix.exists():
            raise HarnessError(f"no Wine prefix at {prefix.path}; the e2e_wine_prefix test makes it")
        cls.session = Session(prefix, os.path.join(workdir, cls.__name__), cls.__name__,
                              desktop_size=cls.desktop_size)
        cls.session.__enter__()

    @classmethod
    def tearDownClass(cls):
        if cls.session:
            cls.session.__exit__(None, None, None)
            cls.session = None


# Configuration of a test run, from the environment ctest gives it.


def config_from_env():
    missing = [v for v in ("KESTROVA_SCR", "KESTROVA_E2E_PREFIX", "KESTROVA_E2E_WORKDIR")
               if not os.environ.get(v)]
    if missing:
        raise HarnessError("set " + ", ".join(missing))
    return (os.path.abspath(os.environ["KESTROVA_SCR"]),
            WinePrefix(os.environ["KESTROVA_E2E_PREFIX"]),
            os.path.abspath(os.environ["KESTROVA_E2E_WORKDIR"]))


# Sessions not yet closed: closed at exit, should an interrupt skip the
# code that closes them (unittest's class teardown, for one).
_open_sessions = set()


@atexit.register
def _close_open_sessions():
    for session in list(_open_sessions):
        with contextlib.suppress(Exception):
            session.__exit__(None, None, None)


def _install_sigterm_handler():
    # ctest ends a test that overruns with SIGTERM: unwind, so that the
    # context managers stop Wine and Xvfb.
    def handler(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, handler)


_install_sigterm_handler()


def run_saver(scr, prefix, seconds, screenshot_path):
    """Lets the saver run on a private X server, saves a screenshot of the
    desktop, then ends the saver with a key press (or kills it)."""
    with Session(prefix, os.path.dirname(screenshot_path), "run-saver", clone=False) as session:
        _, _, width, height = session.desktop
        session.move_pointer(width // 2, height // 2)
        with session.start(scr, "/s", timeout=seconds + 30) as saver:
            poll(lambda: session.visible_program_windows(scr) or not saver.running(), 20,
                 "the saver's window")
            deadline = time.monotonic() + seconds
            while saver.running() and time.monotonic() < deadline:
                time.sleep(0.1)
            if not saver.running():
                log(f"the saver ended by itself with exit code {saver.wait()}")
                return 1
            session.desktop_screenshot().save_png(screenshot_path)
            print(screenshot_path, flush=True)
            session.key("space")
            try:
                log(f"the saver ended with exit code {saver.wait(5)} on a key press")
            except TimeoutError:
                log("the saver did not end on a key press; killing it")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    make = commands.add_parser("make-prefix", help="make a Wine prefix (about 15 s)")
    make.add_argument("prefix")
    make.add_argument("--no-desktop", action="store_true",
                      help="programs run on the whole screen, not in a virtual desktop")
    run = commands.add_parser("run-saver", help="run the saver on a private X server")
    run.add_argument("--scr", required=True)
    run.add_argument("--prefix", required=True)
    run.add_argument("--seconds", type=float, default=5)
    run.add_argument("--screenshot", required=True)
    args = parser.parse_args(argv[1:])

    prefix = WinePrefix(args.prefix)
    if args.command == "make-prefix":
        started = time.monotonic()
        # wineboot shows no window, yet Wine wants a display: a private one.
        with Xvfb() as xvfb:
            prefix.create(xvfb.env(), desktop=not args.no_desktop)
        log(f"prefix ready in {time.monotonic() - started:.1f} s")
        return 0
    return run_saver(os.path.abspath(args.scr), prefix, args.seconds,
                     os.path.abspath(args.screenshot))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
