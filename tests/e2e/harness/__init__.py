"""The real NotavionInstaller.exe under Wine, driven like a user would.

A Harness gives one test a machine of its own in the Wine prefix that
scripts/wine-prefix.sh started (its Xvfb display, its registry): the
installer's registry values, the default installation folder and the
analytics folder are removed before and after; the package server serves
the stand-in package as the product and the collector takes the analytics
uploads, both on loopback ports of their own; the installer runs from a
folder of its own with a CorvelInstallerConfig.ini that points at them.

Clicks go to the middle of a control, where the control's rectangle comes
from skinview's control tree of that window and page (never a number
written here) and the window's place on the screen from the X server. A
page is told by the product's reference picture it matches (see
PAGE_MATCH_LIMIT).
Screenshots of the window (or a dialog) land in the test's artifact folder.

One module per concern: settings (paths, names, waiting), images (pictures
and pages), servers (the stand-in servers), machine (the prefix's registry
and files), screen (X windows and keys), run (Harness and InstallerRun),
reader (a screen reader's events).

Tests use the names below.
"""

from .images import (LOOK_MARGIN, PAGE_MATCH_LIMIT, PAGE_MATCH_MARGIN, Image, Rect, classify_page, control_layout,
                     page_reference, page_render, page_scores, ramp_width, stretched)
from .machine import (analytics_folder, default_install_folder, default_install_folders, display_dpi,
                      install_stand_in, prefix_user_folder, read_profile, records_folder, reg_clear, reg_query,
                      reg_set, staged_records, unix_path, windows_path)
from .reader import ReaderListener
from .run import Harness, InstallerRun
from .screen import bind_keys_for, count_windows, visible_windows
from .servers import Server
from .settings import (ARTIFACTS, BIN, CHINESE, DIALOG_TITLE, FINISHED_PAGE, GOLDEN, INSTALLING_PAGE, MAIN_TITLE, MAIN_WINDOW,
                       PAGES, REGISTRY_KEY, SKIN, SKINVIEW, STEP_SECONDS, TOP, WELCOME_PAGE, WINE_PREFIX, WINE_RUN,
                       E2eError, wait_for)

__all__ = [
    "ARTIFACTS", "BIN", "CHINESE", "DIALOG_TITLE", "FINISHED_PAGE", "GOLDEN", "INSTALLING_PAGE", "LOOK_MARGIN", "MAIN_TITLE",
    "MAIN_WINDOW", "PAGES", "PAGE_MATCH_LIMIT", "PAGE_MATCH_MARGIN", "REGISTRY_KEY", "SKIN", "SKINVIEW",
    "STEP_SECONDS", "TOP", "WELCOME_PAGE", "WINE_PREFIX", "WINE_RUN", "E2eError", "Harness", "Image", "InstallerRun",
    "ReaderListener",

    "Rect", "Server", "analytics_folder", "bind_keys_for", "classify_page", "control_layout", "count_windows",
    "default_install_folder", "default_install_folders", "display_dpi", "install_stand_in", "page_reference",
    "page_render", "page_scores", "prefix_user_folder", "ramp_width", "read_profile", "records_folder", "reg_clear",
    "reg_query", "reg_set", "staged_records", "stretched", "unix_path", "visible_windows", "wait_for", "windows_path",
]
