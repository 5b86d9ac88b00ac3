"""Measurements of the saver on live X servers, side by side in one run
(not a test: it takes minutes and reports figures).

  wash     the wash's duration on screen and the frames seen during it, for
           the native build on Xvfb and the Windows build on Wine, measured
           the same way with the screen sampler
  cpu      processor time of the program and of the X server over 60 s with
           the default settings, and the program's peak resident memory,
           beside XScreenSaver's deco and popsquares
  latency  from a key to the saver's exit, during a wash and during bursts of
           the largest radius: median and worst of 20

Run from the source tree after building the native (and, for Wine, the
windows) preset:

  python3 tests/bench/live_measurements.py wash --prefix PREFIX
  python3 tests/bench/live_measurements.py cpu [--also OTHER_KESTROVA]
  python3 tests/bench/live_measurements.py latency
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "native"))

import winehost  # noqa: E402
import xnative  # noqa: E402

BUILD = os.path.join(SOURCE, "build", "native")
NATIVE = os.path.join(BUILD, "kestrova")
SCR = os.path.join(SOURCE, "build", "windows", "kestrova.scr")
SAMPLER = os.path.join(BUILD, "tests", "screen_sampler")
HACKS = "/usr/libexec/xscreensaver"
os.environ.setdefault("KESTROVA_SCREEN_SAMPLER", SAMPLER)

# Bursts that cover the screen several times before each wash, over black.
COVERING = dict(startOnDesktop=0, startOnBlack=1, transparentBursts=0, washInterval=20,
                averageRadius=200, densityThick=1, uniformSpread=1)
TICKS = os.sysconf("SC_CLK_TCK")


def washes(frames, count, width, height):
    """(duration ms, frames seen) of the next washes in the sampler's frames:
    from the first frame with the top restored across the screen to the first
    with the most finished columns, before a later burst takes some away."""
    found = []
    start = None
    for frame in frames:
        if start is None:
            if frame.least > 0 and frame.bottom_painted > 0 and frame.median < 0.2 * height:
                start, best, seen = frame, frame, 1
            continue
        seen += 1
        if frame.finished > best.finished:
            best = frame
        elif frame.finished < best.finished or frame.time - start.time > 8000:
            if best.finished > 0.3 * width:
                found.append((best.time - start.time, seen))
            start = None
            if len(found) == count:
                break
    return found


def wash_native(size, count):
    with winehost.Xvfb(size) as xvfb:
        windir = tempfile.mkdtemp(prefix="kestrova-measure-")
        xnative.write_settings(windir, **COVERING)
        env = dict(xvfb.env(), KESTROVA_WINDIR=windir)
        winehost.x_tool(env, "xdotool", "mousemove", "5", "5")
        with xnative.ScreenSampler(env, 120) as sampler:
            saver = subprocess.Popen([NATIVE, "/s"], env=env)
            try:
                return washes(sampler, count, *size)
            finally:
                saver.kill()
                saver.wait()


def wash_wine(size, count, prefix):
    work = tempfile.mkdtemp(prefix="kestrova-measure-wine-")
    with winehost.Session(winehost.WinePrefix(prefix), work, "measure", desktop_size=size) as session:
        session.prefix.write_saver_settings(**COVERING)
        x, y, width, height = session.desktop
        session.move_pointer(width // 2, height // 2)
        with xnative.ScreenSampler(session.xvfb.env(), 180, area=(x, y, width, height)) as sampler, \
                session.start(SCR, "/s", timeout=200):
            return washes(sampler, count, width, height)


def summary(values):
    return f"median {statistics.median(values):.0f}, range {min(values):.0f}-{max(values):.0f}"


def measure_wash(args):
    for size in [tuple(map(int, size.split("x"))) for size in args.sizes.split(",")]:
        runs = {"native, paced": lambda: wash_native(size, args.washes)}
        if args.prefix:
            runs["Wine"] = lambda: wash_wine(size, args.washes, args.prefix)
        # One after the other: Wine's drawing goes through the X server as
        # much as the sampler's reading does, and would meet the other run.
        results = {name: run() for name, run in runs.items()}
        for name, found in results.items():
            if not found:
                print(f"{size[0]}x{size[1]} {name}: no wash seen")
                continue
            print(f"{size[0]}x{size[1]} {name}: wash {summary([d for d, _ in found])} ms over {len(found)} "
                  f"washes; frames seen {summary([n for _, n in found])}")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def peak_memory_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0


def run_for_cpu(name, command, size, seconds, env_extra, results):
    with winehost.Xvfb(size) as xvfb:
        windir = tempfile.mkdtemp(prefix="kestrova-cpu-")
        env = dict(xvfb.env(), KESTROVA_WINDIR=windir, **env_extra)
        winehost.x_tool(env, "xdotool", "mousemove", "5", "5")
        program = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        server = xvfb._process.pid
        time.sleep(2)
        program_before, server_before, began = cpu_seconds(program.pid), cpu_seconds(server), time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - began
        program_cpu = (cpu_seconds(program.pid) - program_before) / elapsed * 100
        server_cpu = (cpu_seconds(server) - server_before) / elapsed * 100
        peak = peak_memory_mb(program.pid)
        program.kill()
        program.wait()
        results[name] = (program_cpu, server_cpu, peak)


def measure_cpu(args):
    for size in [(1920, 1080), (3840, 2160)]:
        runs = {
            "kestrova /s": ([NATIVE, "/s"], {}),
            "kestrova /s, KESTROVA_PACE=native": ([NATIVE, "/s"], {"KESTROVA_PACE": "native"}),
            "deco -root": ([os.path.join(HACKS, "deco"), "-root"], {}),
            "popsquares -root": ([os.path.join(HACKS, "popsquares"), "-root"], {}),
        }
        if args.also:
            runs[f"{args.also} /s"] = ([args.also, "/s"], {})
        results = {}
        threads = [threading.Thread(target=run_for_cpu, args=(name, command, size, args.seconds, extra, results))
                   for name, (command, extra) in runs.items()]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        frame = size[0] * size[1] * 4 / 2**20
        print(f"{size[0]}x{size[1]} ({frame:.1f} MB a frame), {args.seconds} s:")
        for name, (program, server, peak) in results.items():
            print(f"  {name:45s} program {program:5.2f} %  X server {server:5.2f} %  sum {program + server:5.2f} %"
                  f"  peak resident {peak:6.1f} MB")


def key_to_exit(env, when):
    """Starts the saver, waits for when(frame, ms since its first frame) to
    hold, presses a key through XTest and returns the milliseconds from the
    server's taking the key to the saver's exit."""
    winehost.x_tool(env, "xdotool", "mousemove", "5", "5")
    with xnative.ScreenSampler(env, 60) as sampler:
        saver = subprocess.Popen([NATIVE, "/s"], env=env)
        try:
            first = None
            for frame in sampler:
                first = first if first is not None else frame.time
                if when(frame, frame.time - first):
                    break
            taken = winehost.x_key_stroke(env["DISPLAY"], "space")
            saver.wait(10)
            return (time.monotonic() - taken) * 1000
        finally:
            saver.kill()
            saver.wait()


def measure_latency(args):
    size = (800, 600)
    cases = {
        "during a paced wash": (COVERING, lambda f, _: f.least > 0 and f.bottom_painted > 0
                                and 0.2 * size[1] < f.median < 0.5 * size[1]),
        # Bursts of the largest radius follow one another without a pause.
        "during bursts of the largest radius, thick": (
            dict(startOnDesktop=0, averageRadius=2147483647, densityThick=1), lambda _, ms: ms > 1500),
    }
    with winehost.Xvfb(size) as xvfb:
        windir = tempfile.mkdtemp(prefix="kestrova-latency-")
        env = dict(xvfb.env(), KESTROVA_WINDIR=windir)
        for name, (settings, when) in cases.items():
            xnative.write_settings(windir, **settings)
            times = [key_to_exit(env, when) for _ in range(args.runs)]
            print(f"key to exit {name}: median {statistics.median(times):.1f} ms, worst {max(times):.1f} ms "
                  f"over {len(times)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    wash = commands.add_parser("wash")
    wash.add_argument("--prefix", help="a Wine prefix (winehost.py make-prefix) for the Windows build")
    wash.add_argument("--washes", type=int, default=5)
    wash.add_argument("--sizes", default="800x600,1280x800", help="screen sizes, such as 400x300,800x600")
    cpu = commands.add_parser("cpu")
    cpu.add_argument("--seconds", type=int, default=60)
    cpu.add_argument("--also", help="another native kestrova to run beside, such as an earlier build")
    latency = commands.add_parser("latency")
    latency.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()
    {"wash": measure_wash, "cpu": measure_cpu, "latency": measure_latency}[args.command](args)


if __name__ == "__main__":
    main()
