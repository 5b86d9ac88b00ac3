"""Runs one probe of the differential suite natively and on Wine and compares
what the two print, line by line.

A probe is one program built twice from one source: natively against the
platform layer (run on the headless display) and for Windows (run on Wine in
a session of the e2e harness: private Xvfb, clone of the test run's prefix,
LANG=ja_JP.UTF-8, the Wine virtual desktop). Both runs see the same screen
size (the virtual desktop's), the cursor in its middle, an empty Windows
directory but for the probe's fixture files (--files), and the same
arguments, the same desktop colour. After the run, every file of the Windows directory whose name
begins with "probe_" is appended to the output as one line of its bytes, so
that what a probe wrote is compared too. The exit codes are compared last.

Any difference fails the test and prints both lines; the full outputs are
saved in the work directory (native.txt, wine.txt).
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import winehost  # noqa: E402

RUN_TIMEOUT = 90


def shown_bytes(data):
    out = []
    for byte in data:
        if 0x20 <= byte < 0x7F and byte not in (0x5C, 0x22):
            out.append(chr(byte))
        else:
            out.append(f"\\x{byte:02X}")
    return '"' + "".join(out) + '"'


def copy_files(files, windows_dir):
    os.makedirs(windows_dir, exist_ok=True)
    if files:
        for name in sorted(os.listdir(files)):
            shutil.copyfile(os.path.join(files, name), os.path.join(windows_dir, name))


def written_files(windows_dir):
    lines = []
    for name in sorted(os.listdir(windows_dir), key=str.lower):
        if name.lower().startswith("probe_"):
            with open(os.path.join(windows_dir, name), "rb") as f:
                lines.append(f"file {name.lower()}: {shown_bytes(f.read())}")
    return lines


def output_lines(result, windows_dir):
    text = result.stdout.decode("ascii", errors="backslashreplace")
    lines = text.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines + written_files(windows_dir) + [f"exit code {result.returncode}"]


def run_native(exe, args, files, workdir, screen):
    windows_dir = os.path.join(workdir, "native-windir")
    shutil.rmtree(windows_dir, ignore_errors=True)
    copy_files(files, windows_dir)
    env = dict(os.environ, KESTROVA_WINDIR=windows_dir, KESTROVA_SCREEN=f"{screen[0]}x{screen[1]}",
               KESTROVA_DESKTOP=" ".join(map(str, winehost.DESKTOP_BACKGROUND)))
    # The headless display, never a real one that the environment names.
    env["KESTROVA_DISPLAY"] = "headless"
    for name in ("DISPLAY", "XSCREENSAVER_WINDOW"):
        env.pop(name, None)
    result = subprocess.run([exe, *args], env=env, cwd=workdir, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=RUN_TIMEOUT)
    if result.stderr:
        winehost.log("native stderr:\n" + result.stderr.decode(errors="replace")[-2000:])
    return output_lines(result, windows_dir)


def run_wine(exe, args, files, workdir):
    prefix = winehost.WinePrefix(os.environ["KESTROVA_E2E_PREFIX"])
    if not prefix.exists():
        raise winehost.HarnessError(f"no Wine prefix at {prefix.path}; the e2e_wine_prefix test makes it")
    with winehost.Session(prefix, os.path.join(workdir, "wine"), "probe") as session:
        copy_files(files, session.prefix.windows_dir)
        _, _, width, height = session.desktop
        session.move_pointer(width // 2, height // 2)
        try:
            result = subprocess.run(["wine", exe, *args], env=session.env, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=RUN_TIMEOUT, cwd=workdir)
        except subprocess.TimeoutExpired:
            session.save_failure_screenshot()
            raise
        return output_lines(result, session.prefix.windows_dir), (width, height)


NUMBER = re.compile(r"-?\d+")


def close(a, b, within):
    """Whether two lines are the same text with numbers at most `within` apart;
    what comes before a line's first colon (its subject) must be the same."""
    if within <= 0 or a.split(":")[0] != b.split(":")[0] or NUMBER.sub("#", a) != NUMBER.sub("#", b):
        return False
    return all(abs(int(x) - int(y)) <= within for x, y in zip(NUMBER.findall(a), NUMBER.findall(b)))


def compare(native, wine, within=0):
    """The differing lines as printable text; empty when the outputs agree.
    With `within`, lines whose numbers are at most that far apart agree."""
    report = []
    for number in range(max(len(native), len(wine))):
        a = native[number] if number < len(native) else "(no line)"
        b = wine[number] if number < len(wine) else "(no line)"
        if a != b and not close(a, b, within):
            report.append(f"line {number + 1}:\n  native: {a}\n  wine:   {b}")
    return report


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", help="the Windows build of the probe; without it, the native probe "
                                          "only runs (as the native builds test it, under sanitizers too)")
    parser.add_argument("--files", help="folder of fixture files for the Windows directory")
    parser.add_argument("--within", type=int, default=0,
                        help="lines agree when only their numbers differ, by at most this much each "
                             "(for pixel positions that depend on the font)")
    parser.add_argument("args", nargs="*")
    options = parser.parse_args(argv[1:])
    workdir = os.path.abspath(os.environ.get("KESTROVA_E2E_WORKDIR") or os.environ["KESTROVA_DIFF_WORKDIR"])
    shutil.rmtree(workdir, ignore_errors=True)
    os.makedirs(workdir)

    if not options.windows:
        native = run_native(os.path.abspath(options.native), options.args, options.files, workdir,
                            winehost.DESKTOP_SIZE)
        if len(native) < 2 or native[-1] != "exit code 0":
            print("\n".join(native))
            return 1
        print(f"{os.path.basename(options.native)}: {len(native)} lines, {native[-1]}")
        return 0

    wine, screen = run_wine(os.path.abspath(options.windows), options.args, options.files, workdir)
    native = run_native(os.path.abspath(options.native), options.args, options.files, workdir, screen)
    for name, lines in (("native", native), ("wine", wine)):
        with open(os.path.join(workdir, f"{name}.txt"), "w") as out:
            out.write("\n".join(lines) + "\n")

    differences = compare(native, wine, options.within)
    name = os.path.basename(options.native)
    for side, lines in (("native", native), ("wine", wine)):
        # A probe that printed nothing, or failed, proves nothing even when both sides agree.
        if len(lines) < 2 or lines[-1] != "exit code 0":
            differences.append(f"the {side} probe did not run to its end: {lines[-1]}")
    if differences:
        print(f"{name}: {len(differences)} of {max(len(native), len(wine))} lines differ "
              f"(outputs in {workdir})")
        print("\n".join(differences))
        return 1
    print(f"{name}: all {len(native)} lines agree")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
