#!/usr/bin/env python3
"""Writes the SVG sources of every skin image and the render manifest.

Output:
  svg/<folder>/<name>.svg   one source per PNG under res/<folder>/<name>.png
  icon/mark-<n>.svg         the product mark for the application icon
  manifest.txt              "<svg> <width> <height> <png>" per line, paths
                            relative to res/art/

Python 3 standard library only. The output is a pure function of this file,
so running it twice gives the same bytes.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette.
NAVY = "#003B76"
BLUE = "#1769E0"
BLUE_HOT = "#2A78EA"
BLUE_PUSHED = "#0F56BE"
BLUE_DISABLED = "#BFD0E6"
TINT_HOT = "#F0F5FD"
TINT_PUSHED = "#E1ECFA"
TEXT = "#1A1A1A"
GLYPH = "#4A5563"
BORDER = "#C8D2DE"
CB_BORDER = "#A9B6C6"
EDGE = "#D8E0EA"
HAIRLINE = "#E3E9F1"
WHITE = "#FFFFFF"
WASH = "#EAF2FC"
TRACK = "#E3EBF5"
CLOSE_HOT = "#E0484D"
CLOSE_PUSHED = "#C93A3F"
WARNING = "#DB7C00"

manifest = []


def num(v):
    """Compact, stable number formatting for path data."""
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg_doc(w, h, body):
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
        'viewBox="0 0 %d %d">\n%s</svg>\n' % (w, h, w, h, body)
    )


def emit(rel_svg, w, h, body, rel_png):
    path = os.path.join(HERE, rel_svg)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(svg_doc(w, h, body))
    manifest.append("%s %d %d %s" % (rel_svg, w, h, rel_png))


def skin(folder, name, w, h, body):
    emit("svg/%s/%s.svg" % (folder, name), w, h, body,
         "../%s/%s.png" % (folder, name))


# ---------------------------------------------------------------------------
# Product mark
#
# Drawn on a 48-unit grid. The letter's stems and bars sit on multiples of 3,
# so at 16, 32, 48, 64 and 256 px every straight edge lands on a pixel
# boundary; only the diagonal and the corners are anti-aliased.
# ---------------------------------------------------------------------------

MARK_R = 11  # corner radius, 11/48 of the size
MARK_FOLD = 24  # the fold cuts the corner from (24,0) to (48,24)


def mark_shapes():
    r = MARK_R
    f = MARK_FOLD
    square = '<rect width="48" height="48" rx="%d" fill="%s"/>' % (r, NAVY)
    # Fold: the top-right triangle, cut to the rounded corner.
    fold = ('<path d="M%d 0H%dA%d %d 0 0 1 48 %dV%dZ" fill="%s"/>'
            % (f, 48 - r, r, r, r, 48 - f, BLUE))
    # Geometric N: stems x 12-18 and 30-36, y 12-36; the diagonal runs from
    # the top of the left stem to the foot of the right stem.
    letter = ('<path d="M12 36V12H18L30 28V12H36V36H30L18 20V36Z" fill="%s"/>'
              % WHITE)
    return square + fold + letter


def mark(x, y, size):
    s = size / 48.0
    return '<g transform="translate(%s %s) scale(%s)">%s</g>\n' % (
        num(x), num(y), num(s), mark_shapes())


# ---------------------------------------------------------------------------
# res/common: caption buttons (30 x 30). State index 1 normal, 2 hot,
# 3 pushed. No disabled images.
# ---------------------------------------------------------------------------

def caption_fill(state, close):
    if state == 1:
        return ""
    if close:
        return '<rect width="30" height="30" rx="2" fill="%s"/>\n' % (
            CLOSE_HOT if state == 2 else CLOSE_PUSHED)
    return '<rect width="30" height="30" rx="2" fill="%s" fill-opacity="%s"/>\n' % (
        NAVY, "0.08" if state == 2 else "0.15")


def glyph_colour(state, close):
    if state == 1:
        return GLYPH
    return WHITE if close else TEXT


def min_glyph(c):
    # 10-px line, 1 px thick, on whole pixels (x 10-20, y 15-16).
    return '<rect x="10" y="15" width="10" height="1" fill="%s"/>\n' % c


def close_glyph(c):
    return ('<path d="M10 10L20 20M20 10L10 20" fill="none" stroke="%s" '
            'stroke-width="1.2" stroke-linecap="round"/>\n' % c)


def back_glyph(c):
    # 5 x 10 chevron, 1.5 px.
    return ('<path d="M17.5 10L12.5 15L17.5 20" fill="none" stroke="%s" '
            'stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>\n'
            % c)


for st in (1, 2, 3):
    skin("common", "minbtn%d" % st, 30, 30,
         caption_fill(st, False) + min_glyph(glyph_colour(st, False)))
    skin("common", "closebtn%d" % st, 30, 30,
         caption_fill(st, True) + close_glyph(glyph_colour(st, True)))
    # Close button of the dialogs (30-px caption band, same artwork).
    skin("common", "closebtnM_%d" % st, 30, 30,
         caption_fill(st, True) + close_glyph(glyph_colour(st, True)))
    skin("common", "backbtn%d" % st, 30, 30,
         caption_fill(st, False) + back_glyph(glyph_colour(st, False)))


# ---------------------------------------------------------------------------
# res/mainWnd
# ---------------------------------------------------------------------------

W, H = 600, 400


def background(extra_under, extra_over=""):
    body = (
        '<defs><linearGradient id="wash" gradientUnits="userSpaceOnUse" '
        'x1="0" y1="0" x2="0" y2="%d">'
        '<stop offset="0" stop-color="%s"/>'
        '<stop offset="0.62" stop-color="%s"/>'
        '</linearGradient></defs>\n' % (H, WASH, WHITE)
    )
    body += '<rect width="%d" height="%d" fill="url(#wash)"/>\n' % (W, H)
    body += extra_under
    body += ('<rect x="0.5" y="0.5" width="%d" height="%d" fill="none" '
             'stroke="%s"/>\n' % (W - 1, H - 1, EDGE))
    body += extra_over
    return body


# Two quiet arcs centred on the top-right corner (bg1, bg4).
ARCS = (
    '<circle cx="%d" cy="0" r="232" fill="none" stroke="%s" '
    'stroke-width="40" stroke-opacity="0.035"/>\n'
    '<circle cx="%d" cy="0" r="152" fill="none" stroke="%s" '
    'stroke-width="24" stroke-opacity="0.05"/>\n' % (W, BLUE, W, BLUE)
)

skin("mainWnd", "bg1", W, H, background(ARCS))
skin("mainWnd", "bg2", W, H, background(
    '<rect x="1" y="34" width="%d" height="1" fill="%s"/>\n' % (W - 2, HAIRLINE)))
skin("mainWnd", "bg3", W, H, background("", mark(11, 10, 16)))
skin("mainWnd", "bg4", W, H, background(ARCS))

skin("mainWnd", "logo", 64, 64, mark(0, 0, 64))
skin("mainWnd", "logo16", 16, 16, mark(0, 0, 16))


def primary(w, h, fill):
    return '<rect width="%d" height="%d" rx="4" fill="%s"/>\n' % (w, h, fill)


PRIMARY_STATES = ((1, BLUE), (2, BLUE_HOT), (3, BLUE_PUSHED), (4, BLUE_DISABLED))
for st, c in PRIMARY_STATES:
    skin("mainWnd", "installBtn%d" % st, 224, 48, primary(224, 48, c))


def framed(w, h, fill, stroke, r=4):
    # 1-px border inside the image, on whole pixels; outer radius r.
    return ('<rect x="0.5" y="0.5" width="%d" height="%d" rx="%s" fill="%s" '
            'stroke="%s"/>\n' % (w - 1, h - 1, num(r - 0.5), fill, stroke))


# Check box marks, 16 x 16, radius 2.
skin("mainWnd", "checkbox_unchecked", 16, 16, framed(16, 16, WHITE, CB_BORDER, 2))
skin("mainWnd", "checkbox_hot", 16, 16, framed(16, 16, WHITE, BLUE, 2))
skin("mainWnd", "checkbox_checked", 16, 16,
     '<rect width="16" height="16" rx="2" fill="%s"/>\n' % BLUE +
     '<path d="M4 8.3L6.8 11L12 5.5" fill="none" stroke="%s" '
     'stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>\n' % WHITE)

# Edit frame, nine-grid 12 x 12 (corners 4 px).
skin("mainWnd", "edit_normal", 12, 12, framed(12, 12, WHITE, BORDER))
skin("mainWnd", "edit_focus", 12, 12, framed(12, 12, WHITE, BLUE))

# Folder button, 40 x 40, secondary fills, folder glyph 18 x 14.
FOLDER = (
    '<path d="M11.75 14.5A0.75 0.75 0 0 1 12.5 13.75H16.9L18.9 15.75H27.5'
    'A0.75 0.75 0 0 1 28.25 16.5V25.5A0.75 0.75 0 0 1 27.5 26.25H12.5'
    'A0.75 0.75 0 0 1 11.75 25.5Z M11.75 18.75H28.25" fill="none" '
    'stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>\n' % BLUE
)
for st, fill in ((1, WHITE), (2, TINT_HOT), (3, TINT_PUSHED)):
    skin("mainWnd", "chDirBtn%d" % st, 40, 40, framed(40, 40, fill, BORDER) + FOLDER)

# Progress bar, nine-grid 16 x 8 (corners 4,0,4,0), a pill.
skin("mainWnd", "progress_track", 16, 8,
     '<rect width="16" height="8" rx="4" fill="%s"/>\n' % TRACK)
skin("mainWnd", "progress_fill", 16, 8,
     '<rect width="16" height="8" rx="4" fill="%s"/>\n' % BLUE)

# Finished image, 96 x 96.
skin("mainWnd", "finished", 96, 96,
     '<circle cx="48" cy="48" r="48" fill="%s" fill-opacity="0.1"/>\n' % BLUE +
     '<circle cx="48" cy="48" r="36" fill="%s"/>\n' % BLUE +
     '<path d="M35 48.5L43.5 57L61 39.5" fill="none" stroke="%s" '
     'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n' % WHITE)


# ---------------------------------------------------------------------------
# Installing animation: 25 frames, 160 x 160.
# ---------------------------------------------------------------------------

C = 80.0          # centre
RING_R = 56.0
RING_W = 6.0
SOLID = 60.0      # degrees of the solid part
TAIL = 48.0       # degrees of the fading tail
TAIL_STEPS = 24   # tail pieces (2 degrees each)
TAIL_NEAR = 0.85  # opacity next to the solid part
TAIL_FAR = 0.10   # opacity at the tail's end
HEAD0 = -60.0     # frame 0: head of the first arc (screen angle, degrees)
STEP = 7.2        # degrees per frame, clockwise


def pt(r, deg):
    a = math.radians(deg)
    return C + r * math.cos(a), C + r * math.sin(a)


def wedge(a0, a1, r):
    """Pie slice from angle a0 to a1 (clockwise), radius r."""
    x0, y0 = pt(r, a0)
    x1, y1 = pt(r, a1)
    large = 1 if (a1 - a0) > 180 else 0
    return "M%s %sL%s %sA%s %s 0 %d 1 %s %sZ" % (
        num(C), num(C), num(x0), num(y0), num(r), num(r), large, num(x1), num(y1))


def tail_opacity(j):
    """Wanted opacity of tail piece j (0 = next to the solid part)."""
    t = (j + 0.5) / TAIL_STEPS
    return TAIL_NEAR + (TAIL_FAR - TAIL_NEAR) * t


def tail_layers(start):
    """Nested wedges for a tail that ends at `start` (the solid part's
    beginning) and reaches back TAIL degrees.

    Each wedge begins at the far end of one piece and runs to just under the
    solid part; the wedges overlap, and their alphas are chosen so that the
    composited opacity of piece j is tail_opacity(j). Every piece boundary is
    thus one anti-aliased edge between two correct opacities (no seams).
    """
    out = []
    prev = 0.0  # composited opacity so far (farthest piece first)
    for j in range(TAIL_STEPS - 1, -1, -1):
        want = tail_opacity(j)
        a = 1.0 - (1.0 - want) / (1.0 - prev)
        prev = want
        far = start - TAIL * (j + 1) / TAIL_STEPS
        out.append('<path d="%s" fill="%s" fill-opacity="%s"/>' % (
            wedge(far, start + 1.0, RING_R + RING_W), BLUE, "%.4f" % a))
    return "\n".join(out) + "\n"


def arc_solid(head):
    start = head - SOLID
    x0, y0 = pt(RING_R, start)
    x1, y1 = pt(RING_R, head)
    hx, hy = x1, y1
    return (
        '<path d="M%s %sA%s %s 0 0 1 %s %s" fill="none" stroke="%s" '
        'stroke-width="%s"/>\n' % (num(x0), num(y0), num(RING_R), num(RING_R),
                                    num(x1), num(y1), BLUE, num(RING_W)) +
        '<circle cx="%s" cy="%s" r="%s" fill="%s"/>\n' % (
            num(hx), num(hy), num(RING_W / 2), BLUE)
    )


def frame(n):
    body = (
        '<defs><clipPath id="ring">'
        '<path clip-rule="evenodd" d="M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z'
        'M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z"/>'
        '</clipPath></defs>\n' % (
            num(C - RING_R - RING_W / 2), num(C),
            num(RING_R + RING_W / 2), num(RING_R + RING_W / 2),
            num(2 * (RING_R + RING_W / 2)),
            num(RING_R + RING_W / 2), num(RING_R + RING_W / 2),
            num(-2 * (RING_R + RING_W / 2)),
            num(C - RING_R + RING_W / 2), num(C),
            num(RING_R - RING_W / 2), num(RING_R - RING_W / 2),
            num(2 * (RING_R - RING_W / 2)),
            num(RING_R - RING_W / 2), num(RING_R - RING_W / 2),
            num(-2 * (RING_R - RING_W / 2)))
    )
    body += '<circle cx="80" cy="80" r="76" fill="%s" fill-opacity="0.05"/>\n' % BLUE
    body += ('<circle cx="80" cy="80" r="%s" fill="none" stroke="%s" '
             'stroke-width="%s"/>\n' % (num(RING_R), TRACK, num(RING_W)))
    heads = [HEAD0 + STEP * n, HEAD0 + STEP * n + 180.0]
    body += '<g clip-path="url(#ring)">\n'
    for h in heads:
        body += tail_layers(h - SOLID)
    body += '</g>\n'
    for h in heads:
        body += arc_solid(h)
    body += mark(56, 56, 48)
    return body


for n in range(25):
    skin("mainWnd/installBtnAnimate", "%03d" % n, 160, 160, frame(n))


# ---------------------------------------------------------------------------
# res/MessageBoxWnd: dialog icons and buttons.
# ---------------------------------------------------------------------------

def disc(fill):
    return '<circle cx="20" cy="20" r="20" fill="%s"/>\n' % fill


def wifi_arc(r, cy, opacity):
    x0, y0 = 20 - r * math.sin(math.radians(45)), cy - r * math.cos(math.radians(45))
    x1 = 20 + r * math.sin(math.radians(45))
    op = "" if opacity >= 1 else ' stroke-opacity="%s"' % num(opacity)
    return ('<path d="M%s %sA%s %s 0 0 1 %s %s" fill="none" stroke="%s" '
            'stroke-width="2.4" stroke-linecap="round"%s/>\n' % (
                num(x0), num(y0), num(r), num(r), num(x1), num(y0), WHITE, op))


NET_CY = 27.0
skin("MessageBoxWnd", "icon_network", 40, 40,
     disc(BLUE) +
     wifi_arc(14.5, NET_CY, 0.45) +
     wifi_arc(10.0, NET_CY, 0.45) +
     wifi_arc(5.5, NET_CY, 1.0) +
     '<circle cx="20" cy="%s" r="2" fill="%s"/>\n' % (num(NET_CY), WHITE))

skin("MessageBoxWnd", "icon_question", 40, 40,
     disc(BLUE) +
     '<path d="M15.5 16A4.5 4.5 0 1 1 23.9 18.25C22.9 19.9 20 20.6 20 23.2V23.6" '
     'fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" '
     'stroke-linejoin="round"/>\n' % WHITE +
     '<circle cx="20" cy="28.4" r="1.9" fill="%s"/>\n' % WHITE)

skin("MessageBoxWnd", "icon_warning", 40, 40,
     disc(WARNING) +
     '<path d="M20 11.5V22.5" fill="none" stroke="%s" stroke-width="3.2" '
     'stroke-linecap="round"/>\n' % WHITE +
     '<circle cx="20" cy="28" r="2" fill="%s"/>\n' % WHITE)


# ---------------------------------------------------------------------------
# Application icon sources (the .ico is assembled from these renders).
# ---------------------------------------------------------------------------

for size in (16, 32, 48, 256):
    emit("icon/mark-%d.svg" % size, size, size, mark(0, 0, size),
         "icon/mark-%d.png" % size)


with open(os.path.join(HERE, "manifest.txt"), "w", encoding="utf-8",
          newline="\n") as f:
    f.write("\n".join(manifest) + "\n")
