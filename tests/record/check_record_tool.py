#!/usr/bin/env python3
"""kestrova_record as a tool: the README's command writes a looping GIF89a of
81 frames at 400x300, under 2 MB; a bad option is refused with exit code 2."""
import os
import struct
import subprocess
import sys
import tempfile


def frames_of(data):
    """(width, height, number of images, loops) of a GIF, walking its blocks."""
    if data[:6] != b"GIF89a":
        raise ValueError("not a GIF89a")
    width, height, flags = struct.unpack_from("<HHB", data, 6)
    at = 13 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
    images, loops = 0, False

    def skip_sub_blocks(at):
        while data[at]:
            at += data[at] + 1
        return at + 1

    while data[at] != 0x3B:
        if data[at] == 0x21:
            if data[at + 1] == 0xFF and data[at + 3:at + 14] == b"NETSCAPE2.0":
                loops = True
            at = skip_sub_blocks(at + 2)
        elif data[at] == 0x2C:
            images += 1
            local = data[at + 9]
            at += 10 + (3 << ((local & 7) + 1) if local & 0x80 else 0)
            at = skip_sub_blocks(at + 1)  # past the LZW code size
        else:
            raise ValueError(f"unexpected block 0x{data[at]:02X} at {at}")
    return width, height, images, loops


def main(tool):
    with tempfile.TemporaryDirectory() as work:
        output = os.path.join(work, "recording.gif")
        subprocess.run([tool, "--size", "400x300", "--seconds", "8", "--seed", "3", "--wash-interval", "25",
                        output], check=True, timeout=120, stdout=subprocess.DEVNULL)
        with open(output, "rb") as f:
            data = f.read()
        if len(data) >= 2 * 1024 * 1024:
            sys.exit(f"the recording is {len(data)} bytes")
        found = frames_of(data)
        if found != (400, 300, 81, True):
            sys.exit(f"width, height, frames, looping: {found}")
        refused = subprocess.run([tool, "--size", "big", output], timeout=60, stderr=subprocess.DEVNULL)
        if refused.returncode != 2:
            sys.exit(f"a bad --size gave exit code {refused.returncode}")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
