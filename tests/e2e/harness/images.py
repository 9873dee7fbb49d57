"""Pictures: control rectangles from skinview's control tree, screenshots
and renderings as RGB bytes, their differences, and which page of the main
window a screenshot shows."""

import math
import os
import re
import subprocess
import tempfile

from .settings import CHINESE, GOLDEN, MAIN_WINDOW, PAGES, SKIN, SKINVIEW, WELCOME_PAGE

class Rect:
    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def center(self):
        return (self.left + self.right) // 2, (self.top + self.bottom) // 2

    def scaled(self, scale):
        """The rectangle at a device scale, rounded as the toolkit does."""
        return Rect(*(int(math.floor(side * scale + 0.5)) for side in (self.left, self.top, self.right, self.bottom)))

    def __repr__(self):
        return "[%d,%d,%d,%d]" % (self.left, self.top, self.right, self.bottom)


_layouts = {}


def control_layout(window, pages=(), language=CHINESE):
    """Name -> Rect of every named, visible control of a skin window, from
    skinview's control tree (pages: ("mainTabLt=2",) and the like) with the
    texts of language."""
    key = (window, tuple(pages), language)
    if key not in _layouts:
        command = [SKINVIEW, SKIN, "--window", window, "--language", language, "--tree"]
        for page in pages:
            command += ["--page", page]
        tree = subprocess.run(command, check=True, capture_output=True, text=True).stdout
        layout = {}
        for line in tree.splitlines():
            found = re.match(r"\s*\S+ (\S+) \[(-?\d+),(-?\d+),(-?\d+),(-?\d+)\]( hidden)?$", line)
            if found and not found.group(6):
                rect = Rect(*(int(found.group(i)) for i in range(2, 6)))
                if rect.width > 0 and rect.height > 0:
                    layout[found.group(1)] = rect
        _layouts[key] = layout
    return _layouts[key]


class Image:
    """A screenshot or rendering as raw RGB bytes."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def load(path):
        size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                              text=True).stdout.split()
        pixels = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        return Image(int(size[0]), int(size[1]), pixels)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def difference(self, other, rect=None):
        """Mean absolute difference per channel (0-255) over rect or all."""
        rect = rect or Rect(0, 0, min(self.width, other.width), min(self.height, other.height))
        total = 0
        count = 0
        for y in range(rect.top, rect.bottom, 2):
            a = (y * self.width + rect.left) * 3
            b = (y * other.width + rect.left) * 3
            row_a = self.pixels[a:a + rect.width * 3]
            row_b = other.pixels[b:b + rect.width * 3]
            total += sum(abs(p - q) for p, q in zip(row_a, row_b))
            count += len(row_a)
        return total / max(count, 1)


_renders = {}
# A control shows a look (hover, focus) when a screenshot of it is nearer
# skinview's rendering of that look than its plain one by this much (mean
# per channel, 0-255). Measured under Wine 8: the custom page's folder
# field 5.5 nearer the plain look before a click and 5.0 nearer the focused
# one after it; the close button 116 nearer its hover look under the
# pointer.
LOOK_MARGIN = 2.5


def page_render(page, look=None, control=None, language=CHINESE):
    """The main window's page as the toolkit draws it headlessly in
    language; with look ("hover" or "focus") the control named control in
    that state."""
    key = (page, look, control, language)
    if key not in _renders:
        out = os.path.join(tempfile.gettempdir(), "notavion-e2e-page-%d-%d.png" % (os.getpid(), page))
        command = [SKINVIEW, SKIN, "--window", MAIN_WINDOW, "--language", language, "--page", "mainTabLt=%d" % page,
                   "--png", out]
        if look:
            command += ["--" + look, control]
        subprocess.run(command, check=True, capture_output=True)
        _renders[key] = Image.load(out)
        os.unlink(out)
    return _renders[key]


# A screenshot shows a page only when it differs from that page's reference
# picture by at most PAGE_MATCH_LIMIT (mean absolute difference per channel,
# 0-255) and from every other page's by PAGE_MATCH_MARGIN more; a blank,
# foreign or mis-drawn window shows no page. Measured under Wine 8 (a
# screenshot's difference from its own page's picture, then from the
# nearest other page's): welcome 0.0 and 6.5, custom 0.4 and 6.5 (the
# folder's text), installing 0.6 to 1.7 and 9.5 or more (the bar, its label
# and the animation move), finished 0.0 and 11.2; a white window is 7.9 from
# the installing page and 12 or more from the others, a black one 240.
PAGE_MATCH_LIMIT = 4.0
PAGE_MATCH_MARGIN = 3.0

_references = {}


def _reference_path(page, scale, language):
    suffix = ("" if language == CHINESE else "-" + language) + ("" if scale == 1.0 else "@%d" % round(scale * 100))
    return os.path.join(GOLDEN, "main-%s%s.gdi.png" % (PAGES[page], suffix))


def page_reference(page, scale=1.0, language=CHINESE):
    """The main window's page as the product's reference picture shows it,
    at 100 % or another scale the references have (1.5, 2), in Chinese or
    another language they have (at 100 %: "en-US", "de-DE", "ja-JP",
    "ko-KR"; not the installing page)."""
    key = (page, scale, language)
    if key not in _references:
        _references[key] = Image.load(_reference_path(page, scale, language))
    return _references[key]


def stretched(image, scale):
    """image blown up by scale with a bilinear filter: what the system shows
    of a window that does not know the display's scale."""
    width, height = round(image.width * scale), round(image.height * scale)
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.rgb")
        with open(source, "wb") as file:
            file.write(image.pixels)
        pixels = subprocess.run(["convert", "-size", "%dx%d" % (image.width, image.height), "-depth", "8",
                                 "rgb:" + source, "-filter", "Triangle", "-resize", "%dx%d!" % (width, height),
                                 "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return Image(width, height, pixels)


# Two colours are the same plateau of an edge within this (per channel).
EDGE_TOLERANCE = 12


def ramp_width(column):
    """The pixels of a run of colours (across one edge) that lie between its
    first and last colour, each further than EDGE_TOLERANCE from both: 0 or
    1 for a crisp edge, 2 or more for one resampled up."""
    first, last = column[0], column[-1]
    def near(a, b):
        return max(abs(p - q) for p, q in zip(a, b)) <= EDGE_TOLERANCE
    return sum(1 for colour in column if not near(colour, first) and not near(colour, last))


def page_scores(shot, scale=1.0, language=CHINESE):
    """(difference, page) for every page of the main window at scale in
    language that has a reference, nearest first; empty when the
    screenshot is not the main window's size."""
    first = page_reference(WELCOME_PAGE, scale, language)
    if (shot.width, shot.height) != (first.width, first.height):
        return []
    return sorted((shot.difference(page_reference(page, scale, language)), page) for page in PAGES
                  if os.path.exists(_reference_path(page, scale, language)))


def classify_page(shot, scale=1.0, language=CHINESE):
    """The page of the main window the screenshot shows (see
    PAGE_MATCH_LIMIT), or None when it shows none of them."""
    scores = page_scores(shot, scale, language)
    if len(scores) < 2:
        return None
    (nearest, page), (second, _) = scores[0], scores[1]
    if nearest > PAGE_MATCH_LIMIT or second - nearest < PAGE_MATCH_MARGIN:
        return None
    return page
