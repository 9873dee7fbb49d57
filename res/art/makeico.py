#!/usr/bin/env python3
"""Writes the application icon res/Notavion.ico from the mark's renders.

Entries, smallest first: icon/mark-16.png, -20, -24, -32, -40, -48 and -64 as
32-bit BMP images (straight-alpha BGRA rows bottom-up, then the 1-bit mask
that is set where a pixel is fully transparent), which every icon reader
takes; icon/mark-256.png as the PNG file itself, as Windows Vista and later
read the 256-pixel entry. Windows draws the small icon at 16, 20, 24 or 32 px
and the large one at 32, 40, 48 or 64 px for 100, 125, 150 or 200 % display
scaling; with an entry of each size it never shrinks a larger one.

Usage: makeico.py [OUTPUT]   (default ../Notavion.ico beside the skins).
Python 3 standard library only; the output is a pure function of the
PNG files, so running it twice gives the same bytes.
"""

import os
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from fixalpha import decode  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# Sizes stored as PNG; the others as BMP.
PNG_SIZES = (256,)


def read(size):
    path = os.path.join(HERE, "icon", "mark-%d.png" % size)
    with open(path, "rb") as f:
        data = f.read()
    decoded = decode(data)
    if decoded is None:
        raise SystemExit("makeico.py: %s is not an 8-bit RGBA PNG without interlacing" % path)
    _, w, h, rows, _ = decoded
    if (w, h) != (size, size):
        raise SystemExit("makeico.py: %s is %dx%d, not %dx%d" % (path, w, h, size, size))
    return data, rows


def bmp_entry(size, rows):
    """BITMAPINFOHEADER (height doubled for the mask), pixels, mask."""
    mask_stride = (size + 31) // 32 * 4
    pixels = bytearray()
    mask = bytearray()
    for line in reversed(rows):
        mask_row = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = line[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def build():
    images = []
    for size in SIZES:
        data, rows = read(size)
        images.append((size, data if size in PNG_SIZES else bmp_entry(size, rows)))
    # ICONDIR, then one 16-byte ICONDIRENTRY per image, then the images.
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = len(out) + 16 * len(images)
    for size, body in images:
        side = 0 if size == 256 else size  # 0 stands for 256
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    for _, body in images:
        out += body
    return bytes(out)


if __name__ == "__main__":
    if len(sys.argv) > 2:
        sys.stderr.write("usage: makeico.py [OUTPUT]\n")
        sys.exit(2)
    output = sys.argv[1] if len(sys.argv) == 2 else os.path.join(HERE, "..", "Notavion.ico")
    data = build()
    with open(output + ".tmp", "wb") as f:
        f.write(data)
    os.replace(output + ".tmp", output)
    print("makeico.py: %s (%d bytes, %d images)" % (os.path.normpath(output), len(data), len(SIZES)))
