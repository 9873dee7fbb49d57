"""Where the harness finds the build, the skin and the Wine prefix (each
overridable by the environment ctest gives), the names of the product's
windows and pages, and how long a step may take."""

import os
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def _setting(name, default=None):
    value = os.environ.get(name, default)
    if value is None:
        raise RuntimeError("%s is not set (the test runs from ctest, see tests/CMakeLists.txt)" % name)
    return value


BIN = _setting("NOTAVION_E2E_BIN", os.path.join(TOP, "build", "windows", "bin"))
ARTIFACTS = _setting("NOTAVION_E2E_ARTIFACTS", os.path.join(TOP, "build", "e2e"))
SKINVIEW = _setting("NOTAVION_E2E_SKINVIEW", os.path.join(TOP, "build", "linux", "bin", "skinview"))
SKIN = _setting("NOTAVION_E2E_SKIN", os.path.join(TOP, "build", "linux", "res", "NotavionSkin.7z"))
# The product's reference pictures of its pages and dialogs, as the window
# draws them with the system's text rasterizer (tests/ui/product).
GOLDEN = _setting("NOTAVION_E2E_GOLDEN", os.path.join(TOP, "tests", "ui", "product", "golden"))
WINE_RUN = _setting("NOTAVION_E2E_WINE_RUN", os.path.join(TOP, "scripts", "wine-run"))
# The prefix scripts/wine-run uses (build/wine64 where the suite runs as
# 64-bit programs).
WINE_PREFIX = _setting("NOTAVION_E2E_WINE_PREFIX", os.path.join(
    TOP, "build", "wine64" if os.environ.get("NOTAVION_WINE_ARCH") == "win64" else "wine"))

# The X display that wine-prefix.sh started (or the caller's own).
if not os.environ.get("DISPLAY") and os.path.exists(os.path.join(WINE_PREFIX, "notavion-display")):
    with open(os.path.join(WINE_PREFIX, "notavion-display")) as _display:
        os.environ["DISPLAY"] = _display.read().strip()

REGISTRY_KEY = r"HKCU\Software\CorvelSoft\Notavion"
MAIN_WINDOW = "mainWnd.xml"
MAIN_TITLE = "Notavion"
DIALOG_TITLE = "消息框"
# Every page of the main window, as its tab layout numbers them.
PAGES = {0: "welcome", 1: "custom", 2: "installing", 3: "finished"}
# The installer's language on the prefix's Chinese system (LC_ALL).
CHINESE = "zh-CN"
WELCOME_PAGE, INSTALLING_PAGE, FINISHED_PAGE = 0, 2, 3
# How long a step may take before the test gives up on it.
STEP_SECONDS = 60


class E2eError(AssertionError):
    pass


def wait_for(condition, seconds=STEP_SECONDS, what="a condition", pause=0.1):
    """Polls condition() until it returns something true; returns that."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise E2eError("gave up waiting for %s after %d s" % (what, seconds))
        time.sleep(pause)
