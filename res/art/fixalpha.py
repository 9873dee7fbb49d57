#!/usr/bin/env python3
"""Restores exact palette colours in semi-transparent pixels.

The renderer works in premultiplied 8-bit colour, so a pixel of #003B76 at
8 % comes out of it as alpha 20 with a straight colour such as #003373: the
rounding of the premultiplied value, scaled back up. After premultiplication
both are the same pixel, but the straight value is no longer the palette
colour. For every pixel with 0 < alpha < 255 this tool checks the colours the
image's SVG source names; if one of them premultiplies to within one level of
the pixel on every channel, the pixel's straight colour is set to that palette
colour. Pixels that are real mixtures (anti-aliased glyph edges over a fill)
match nothing and stay as rendered. Fully transparent pixels are written as
0,0,0,0.

Usage: fixalpha.py SOURCE.svg IMAGE.png   (rewrites IMAGE.png in place only
when a pixel changes; Python 3 standard library only, deterministic output).
"""

import re
import struct
import sys
import zlib

SIG = b"\x89PNG\r\n\x1a\n"


def chunks(data):
    i = 8
    while i < len(data):
        (n,) = struct.unpack(">I", data[i:i + 4])
        yield data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode(data):
    if data[:8] != SIG:
        raise ValueError("not a PNG")
    idat = b""
    extra = []
    hdr = None
    for kind, body in chunks(data):
        if kind == b"IHDR":
            hdr = body
        elif kind == b"IDAT":
            idat += body
        elif kind != b"IEND":
            extra.append((kind, body))
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", hdr)
    if depth != 8 or ctype != 6 or interlace != 0:
        return None
    raw = zlib.decompress(idat)
    stride = w * 4
    rows = []
    prev = bytearray(stride)
    pos = 0
    for _ in range(h):
        f = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif f == 4:
                line[x] = (line[x] + paeth(a, b, c)) & 255
        rows.append(line)
        prev = line
    return hdr, w, h, rows, extra


def encode(hdr, w, rows, extra):
    """Filters each row with the filter (None or Sub) of smaller absolute sum."""
    out = bytearray()
    for line in rows:
        sub = bytearray(len(line))
        for x in range(len(line)):
            sub[x] = (line[x] - (line[x - 4] if x >= 4 else 0)) & 255

        def cost(buf):
            return sum(v if v < 128 else 256 - v for v in buf)

        if cost(sub) < cost(line):
            out += b"\x01" + sub
        else:
            out += b"\x00" + line
    data = bytearray(SIG)

    def put(kind, body):
        data.extend(struct.pack(">I", len(body)))
        data.extend(kind + body)
        data.extend(struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    put(b"IHDR", hdr)
    for kind, body in extra:
        put(kind, body)
    put(b"IDAT", zlib.compress(bytes(out), 9))
    put(b"IEND", b"")
    return bytes(data)


def palette_of(svg_text):
    seen = []
    for m in re.findall(r"#([0-9A-Fa-f]{6})\b", svg_text):
        c = tuple(int(m[i:i + 2], 16) for i in (0, 2, 4))
        if c not in seen:
            seen.append(c)
    return seen


def fix(svg_path, png_path):
    with open(svg_path, encoding="utf-8") as f:
        colours = palette_of(f.read())
    with open(png_path, "rb") as f:
        data = f.read()
    decoded = decode(data)
    if decoded is None:
        return False
    hdr, w, h, rows, extra = decoded
    changed = False
    for line in rows:
        for x in range(0, w * 4, 4):
            r, g, b, a = line[x:x + 4]
            if a == 0:
                if r or g or b:
                    line[x:x + 3] = b"\0\0\0"
                    changed = True
                continue
            if a == 255:
                continue
            best = None
            best_d = None
            for c in colours:
                d = max(abs(c[i] - v) for i, v in enumerate((r, g, b))) * a / 255.0
                if d <= 1.0 and (best_d is None or d < best_d):
                    best, best_d = c, d
            if best is not None and best != (r, g, b):
                line[x:x + 3] = bytes(best)
                changed = True
    if changed:
        with open(png_path, "wb") as f:
            f.write(encode(hdr, w, rows, extra))
    return changed


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write("usage: fixalpha.py SOURCE.svg IMAGE.png\n")
        sys.exit(2)
    fix(sys.argv[1], sys.argv[2])
