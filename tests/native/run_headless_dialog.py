#!/usr/bin/env python3
"""On the headless display no input can come to the configuration dialog:
each dialog tail ends the run with exit code 1 and one line on standard
error, writes no settings, and does not abort."""
import os
import subprocess
import sys
import tempfile

exe = sys.argv[1]
failures = 0
for tail in (["/c"], ["-C"], [], ["x"]):
    with tempfile.TemporaryDirectory() as windir:
        env = dict(os.environ, KESTROVA_DISPLAY="headless", KESTROVA_WINDIR=windir)
        env.pop("DISPLAY", None)
        result = subprocess.run([exe, *tail], env=env, capture_output=True, timeout=60)
        stderr = result.stderr.decode(errors="replace")
        problems = []
        if result.returncode != 1:
            problems.append(f"exit code {result.returncode}, expected 1")
        if stderr.count("\n") != 1 or "headless" not in stderr:
            problems.append(f"standard error is not the one line about the headless display: {stderr!r}")
        if os.listdir(windir):
            problems.append(f"files written: {os.listdir(windir)}")
        for problem in problems:
            print(f"{exe} {' '.join(tail)}: {problem}")
        failures += bool(problems)
print(f"{4 - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
