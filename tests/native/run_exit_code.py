#!/usr/bin/env python3
"""A native executable exits with the code that its WinMain returns, here
the number its argument tail starts with."""
import subprocess
import sys

exe = sys.argv[1]
failures = 0
for args, expected in (([], 0), (["42"], 42), (["7", "x"], 7)):
    result = subprocess.run([exe, *args], timeout=60)
    if result.returncode != expected:
        print(f"{exe} {' '.join(args)} exited with {result.returncode}, expected {expected}")
        failures += 1
print(f"{3 - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
