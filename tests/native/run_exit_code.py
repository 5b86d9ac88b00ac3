#!/usr/bin/env python3
"""The native executable exits with the code that WinMain returns."""
import subprocess
import sys

exe = sys.argv[1]
result = subprocess.run([exe, "x"], timeout=60)
if result.returncode != 1:
    sys.exit(f"kestrova x exited with {result.returncode}, expected 1")
print("1 passed, 0 failed")
