#!/usr/bin/env python3
"""Writes the SVG sources of every skin image and the render manifest.

Output:
  svg/<folder>/<name>.svg   one source per PNG under res/<folder>/<name>.png
  svg/<folder>/<name>@1.5x.svg, <name>@2x.svg
                            the source of res/<folder>/<name>@1.5x.png and
                            @2x.png where it differs from the 1x drawing
                            (geometry moved to that density's whole pixels);
                            elsewhere the 1x source is rendered larger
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

# Every skin image is rendered at these densities (device pixels per skin
# pixel), as <name><suffix>.png beside the 1x file. The toolkit looks the
# suffixes up by these names (toolkit::kArtDensities).
DENSITIES = ((1, ""), (1.5, "@1.5x"), (2, "@2x"))

manifest = []
written = set()  # sources written by this run; any other .svg under svg/ is stale


def num(v):
    """Compact, stable number formatting for path data."""
    s = "%.3f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def exact(v):
    """Like num, with the precision a position derived from device pixels
    needs: at 1.5x one device pixel is 2/3 of a skin pixel, and 0.667 would
    put an edge 1/2000 px off the pixel boundary."""
    s = "%.6f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def snap(v, k):
    """Skin coordinate v at density k, rounded to a device pixel the way the
    toolkit rounds its layout (half away from zero), so that art and the
    controls drawn over it meet on the same pixel."""
    return math.floor(v * k + 0.5)


def hairline(k):
    """Device width of a 1-px line at density k: 2 at 1.5x, as the toolkit
    draws its own 1-px borders there; never a fraction, which would smear
    the line over two pixels at partial strength."""
    return max(1, snap(1, k))


def svg_doc(w, h, body, k=1):
    # The view box stays in skin pixels at every density, so a source reads
    # like its 1x drawing; only the rendered size grows.
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
        'viewBox="0 0 %d %d">\n%s</svg>\n' % (w * k, h * k, w, h, body)
    )


def whole_size(rel_png, w, h, k):
    if (w * k) % 1 or (h * k) % 1:
        raise SystemExit(
            "gen.py: %s is %dx%d; at %gx that is %gx%g, not whole pixels. "
            "Skin images need sizes that stay whole at every density in "
            "DENSITIES." % (rel_png, w, h, k, w * k, h * k))
    return int(w * k), int(h * k)


def emit(rel_svg, w, h, body, rel_png, k=1):
    path = os.path.join(HERE, rel_svg)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(svg_doc(w, h, body, k))
    written.add(os.path.normpath(path))
    manifest.append("%s %d %d %s" % ((rel_svg,) + whole_size(rel_png, w, h, k) + (rel_png,)))


def skin(folder, name, w, h, body):
    """One skin image at every density. body is the SVG body, or a function
    of the density giving it for drawings that place lines on device pixels.
    A density whose body is the 1x body renders the 1x source larger."""
    draw = body if callable(body) else (lambda k: body)
    base = draw(1)
    for k, suffix in DENSITIES:
        png = "../%s/%s%s.png" % (folder, name, suffix)
        b = draw(k)
        if k == 1 or b != base:
            emit("svg/%s/%s%s.svg" % (folder, name, suffix), w, h, b, png, k)
        else:
            manifest.append("svg/%s/%s.svg %d %d %s" % (
                (folder, name) + whole_size(png, w, h, k) + (png,)))


# ---------------------------------------------------------------------------
# Product mark
#
# Drawn on a 48-unit grid. The letter's stems and bars sit on multiples of 3
# units; the edges the eye reads (x 12, 18, 30, 36 and y 12, 36) are all
# multiples of 6, so at any size that is a multiple of 8 px (16, 24, 32, 40,
# 48, 64, 256) every straight edge lands on a pixel boundary and only the
# diagonal and the corners are anti-aliased. At 20 px the inner edges of the
# stems fall on half pixels.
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


def mark(x, y, size, k=1, fmt=num):
    """The mark at (x, y), size px wide, in an image drawn at density k: the
    corner moves to the nearest device pixel, so that the grid lines up with
    the device pixels as it does at 1x.

    fmt=num writes the scale with three decimals (0.333 for 16 px, which
    makes the mark 15.98 px wide with a one-level fringe on its far edges).
    The 1x skins and the first icon sizes were rendered that way and their
    PNGs are kept byte for byte; every render added since passes exact."""
    s = size / 48.0
    return '<g transform="translate(%s %s) scale(%s)">%s</g>\n' % (
        fmt(snap(x, k) / k), fmt(snap(y, k) / k), fmt(s), mark_shapes())


def mark_at(x, y, size):
    """The mark as a drawing of the density."""
    return lambda k: mark(x, y, size, k, num if k == 1 else exact)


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


def min_glyph(c, k):
    # 10-px line, 1 px thick, on whole pixels (x 10-20, y 15-16); at 1.5x
    # two device pixels thick, centred as near to y 15.5 as whole pixels go.
    t = hairline(k)
    x0, x1 = snap(10, k), snap(20, k)
    y0 = math.floor(15.5 * k - t / 2.0 + 0.5)
    return '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (
        exact(x0 / k), exact(y0 / k), exact((x1 - x0) / k), exact(t / k), c)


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
         lambda k, st=st: caption_fill(st, False) + min_glyph(glyph_colour(st, False), k))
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


def background(extra_under=None, extra_over=None):
    """Page background as a drawing of the density; extra_under and
    extra_over are drawings of the density too."""
    return lambda k: background_at(k, extra_under, extra_over)


def stroke_width(t, k):
    # Omitted at 1 skin pixel, SVG's default, as the 1x sources have it.
    return "" if t == k else ' stroke-width="%s"' % exact(t / k)


def background_at(k, extra_under, extra_over):
    body = (
        '<defs><linearGradient id="wash" gradientUnits="userSpaceOnUse" '
        'x1="0" y1="0" x2="0" y2="%d">'
        '<stop offset="0" stop-color="%s"/>'
        '<stop offset="0.62" stop-color="%s"/>'
        '</linearGradient></defs>\n' % (H, WASH, WHITE)
    )
    body += '<rect width="%d" height="%d" fill="url(#wash)"/>\n' % (W, H)
    body += extra_under(k) if extra_under else ""
    # Edge: a hairline inside the image, the same width on all four sides.
    t = hairline(k)
    body += ('<rect x="%s" y="%s" width="%s" height="%s" fill="none" '
             'stroke="%s"%s/>\n' % (
                 exact(t / 2.0 / k), exact(t / 2.0 / k), exact((W * k - t) / k),
                 exact((H * k - t) / k), EDGE, stroke_width(t, k)))
    body += extra_over(k) if extra_over else ""
    return body


def caption_rule(k):
    # The last pixel row of the 35-px caption band (y 34-35), between the
    # page edge's left and right hairlines.
    t = hairline(k)
    y0, y1 = snap(34, k), snap(35, k)
    return '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (
        exact(t / k), exact(y0 / k), exact((W * k - 2 * t) / k),
        exact((y1 - y0) / k), HAIRLINE)


# Two quiet arcs centred on the top-right corner (bg1, bg4).
ARCS = (
    '<circle cx="%d" cy="0" r="232" fill="none" stroke="%s" '
    'stroke-width="40" stroke-opacity="0.035"/>\n'
    '<circle cx="%d" cy="0" r="152" fill="none" stroke="%s" '
    'stroke-width="24" stroke-opacity="0.05"/>\n' % (W, BLUE, W, BLUE)
)

skin("mainWnd", "bg1", W, H, background(lambda k: ARCS))
skin("mainWnd", "bg2", W, H, background(caption_rule))
# The mark where the finished page's logo16 label sits (padding 11,10); at
# 1.5x both land on x 17, as the toolkit rounds 16.5.
skin("mainWnd", "bg3", W, H, background(None, mark_at(11, 10, 16)))
skin("mainWnd", "bg4", W, H, background(lambda k: ARCS))

skin("mainWnd", "logo", 64, 64, mark_at(0, 0, 64))
skin("mainWnd", "logo16", 16, 16, mark_at(0, 0, 16))


def primary(w, h, fill):
    return '<rect width="%d" height="%d" rx="4" fill="%s"/>\n' % (w, h, fill)


PRIMARY_STATES = ((1, BLUE), (2, BLUE_HOT), (3, BLUE_PUSHED), (4, BLUE_DISABLED))
for st, c in PRIMARY_STATES:
    skin("mainWnd", "installBtn%d" % st, 224, 48, primary(224, 48, c))


def framed(w, h, fill, stroke, k, r=4):
    # 1-px border inside the image, on whole device pixels (two at 1.5x, as
    # the toolkit's own borders); outer radius r.
    t = hairline(k)
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" '
            'stroke="%s"%s/>\n' % (
                exact(t / 2.0 / k), exact(t / 2.0 / k), exact((w * k - t) / k),
                exact((h * k - t) / k), exact((r * k - t / 2.0) / k), fill,
                stroke, stroke_width(t, k)))


# Check box marks, 16 x 16, radius 2.
skin("mainWnd", "checkbox_unchecked", 16, 16,
     lambda k: framed(16, 16, WHITE, CB_BORDER, k, 2))
skin("mainWnd", "checkbox_hot", 16, 16, lambda k: framed(16, 16, WHITE, BLUE, k, 2))
skin("mainWnd", "checkbox_checked", 16, 16,
     '<rect width="16" height="16" rx="2" fill="%s"/>\n' % BLUE +
     '<path d="M4 8.3L6.8 11L12 5.5" fill="none" stroke="%s" '
     'stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>\n' % WHITE)

# Edit frame, nine-grid 12 x 12 (corners 4 px).
skin("mainWnd", "edit_normal", 12, 12, lambda k: framed(12, 12, WHITE, BORDER, k))
skin("mainWnd", "edit_focus", 12, 12, lambda k: framed(12, 12, WHITE, BLUE, k))

# Folder button, 40 x 40, secondary fills, folder glyph 18 x 14.
#
# The glyph's layout in device pixels: outer box x0,y0-x1,y1, stroke width,
# the tab's step down (45 degrees), the tab's top edge length from x0 (to
# the stroke's centre), the divider's top edge below y0. At 1x the 1.5-px
# strokes have their outer edges on whole pixels; 2x doubles that and lands
# every edge on one. At 1.5x the same layout would give 2.25-px strokes on
# quarter pixels and a box centred on a half pixel, so it is laid out again
# on whole device pixels: 26 x 20 centred in the 60-px button, 2-px strokes.
FOLDER_LAYOUT = {
    1: (11, 13, 29, 27, 1.5, 2, 5.9, 5),
    1.5: (17, 20, 43, 40, 2, 3, 8.85, 7),
}


def folder(k):
    if k in FOLDER_LAYOUT:
        x0, y0, x1, y1, s, step, tab, div = FOLDER_LAYOUT[k]
    else:
        x0, y0, x1, y1, s, step, tab, div = (v * k for v in FOLDER_LAYOUT[1])
    r = s / 2.0  # the corners' radius on the stroke's centre line
    xl, xr, yt, yb = x0 + r, x1 - r, y0 + r, y1 - r
    body_top = yt + step
    divider = y0 + div + r
    pts = (xl, yt + r, r, r, xl + r, yt, x0 + tab, x0 + tab + step, body_top,
           xr - r, r, r, xr, body_top + r, yb - r, r, r, xr - r, yb, xl + r,
           r, r, xl, yb - r, xl, divider, xr, s)
    return (
        '<path d="M%s %sA%s %s 0 0 1 %s %sH%sL%s %sH%sA%s %s 0 0 1 %s %sV%s'
        'A%s %s 0 0 1 %s %sH%sA%s %s 0 0 1 %s %sZ M%s %sH%s" fill="none" '
        'stroke="%s" stroke-width="%s" stroke-linejoin="round"/>\n'
        % (tuple(exact(v / k) for v in pts[:-1]) + (BLUE, exact(pts[-1] / k))))


for st, fill in ((1, WHITE), (2, TINT_HOT), (3, TINT_PUSHED)):
    skin("mainWnd", "chDirBtn%d" % st, 40, 40,
         lambda k, fill=fill: framed(40, 40, fill, BORDER, k) + folder(k))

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
    body += mark(56, 56, 48)  # scale 1: whole pixels at 1.5x (84, 72) and 2x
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
#
# Windows takes the small icon at 16, 20, 24, 32 px and the large one at 32,
# 40, 48, 64 px for 100, 125, 150 and 200 % display scaling; 256 is for
# Explorer's large views. Each size is drawn from the vector at that size,
# so Windows never has to shrink a larger entry.
# ---------------------------------------------------------------------------

ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
FIRST_ICON_SIZES = (16, 32, 48, 256)  # see mark(): three-decimal scale

for size in ICON_SIZES:
    emit("icon/mark-%d.svg" % size, size, size,
         mark(0, 0, size, fmt=num if size in FIRST_ICON_SIZES else exact),
         "icon/mark-%d.png" % size)


# A source no image uses any more (a drawing that became the same at 1.5x
# as at 1x, a removed image) would linger and mislead; svg/ is all output.
for root, _, files in os.walk(os.path.join(HERE, "svg")):
    for name in files:
        path = os.path.normpath(os.path.join(root, name))
        if name.endswith(".svg") and path not in written:
            os.remove(path)

with open(os.path.join(HERE, "manifest.txt"), "w", encoding="utf-8",
          newline="\n") as f:
    f.write("\n".join(manifest) + "\n")
