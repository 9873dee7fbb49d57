"""The e2e harness's page classifier on pictures whose answer is known: a
page's reference picture is that page; a blank window, a dialog where the
main window should be, a page drawn without its main control and a window
of another size are no page. Needs only skinview and the product's skin (no
Wine); ctest runs it in the native suite, or by hand:
    cd tests/e2e && NOTAVION_E2E_SKINVIEW=<native build>/bin/skinview \\
        NOTAVION_E2E_SKIN=<native build>/res/NotavionSkin.7z python3 -m unittest -v test_page_classifier
"""

import os
import unittest

import harness
from harness import Image


def plain(width, height, colour):
    return Image(width, height, bytes(colour) * (width * height))


def placed(picture, width, height, background=(255, 255, 255)):
    """picture in the middle of a width x height image of background."""
    rows = [bytearray(bytes(background) * width) for _ in range(height)]
    left, top = (width - picture.width) // 2, (height - picture.height) // 2
    for y in range(min(picture.height, height)):
        row = picture.pixels[y * picture.width * 3:(y + 1) * picture.width * 3]
        rows[top + y][left * 3:left * 3 + len(row)] = row
    return Image(width, height, bytes().join(bytes(row) for row in rows))


def blanked(picture, rect, colour=(255, 255, 255)):
    """picture with rect painted over: a control that was not drawn."""
    pixels = bytearray(picture.pixels)
    for y in range(rect.top, rect.bottom):
        at = (y * picture.width + rect.left) * 3
        pixels[at:at + rect.width * 3] = bytes(colour) * rect.width
    return Image(picture.width, picture.height, bytes(pixels))


class PageClassifierTest(unittest.TestCase):
    def test_a_pages_reference_picture_is_that_page(self):
        for page in harness.PAGES:
            self.assertEqual(harness.classify_page(harness.page_reference(page)), page, harness.PAGES[page])

    def test_what_is_no_page_is_refused(self):
        welcome = harness.page_reference(harness.WELCOME_PAGE)
        width, height = welcome.width, welcome.height
        button = harness.control_layout(harness.MAIN_WINDOW, ("mainTabLt=0",))["defaultInstallBtn"]
        cases = {
            "a white window": plain(width, height, (255, 255, 255)),
            "a black window": plain(width, height, (0, 0, 0)),
            "the exit question instead of the main window":
                placed(Image.load(os.path.join(harness.GOLDEN, "dialog-exit.gdi.png")), width, height),
            "the welcome page without its install button": blanked(welcome, button),
            "a window of another size": placed(welcome, width + 40, height),
        }
        for name, picture in cases.items():
            self.assertIsNone(harness.classify_page(picture), "%s: %r" % (name, harness.page_scores(picture)))


if __name__ == "__main__":
    unittest.main()
