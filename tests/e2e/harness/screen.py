"""The X display: windows by title and where they are, and the keyboard's
keys for what a test types."""

import subprocess

from .images import Rect
from .settings import E2eError

def _keymap():
    """The key symbols the display's keyboard has, and its spare key codes."""
    answer = subprocess.run(["xmodmap", "-pke"], capture_output=True, text=True)
    if answer.returncode != 0:
        raise E2eError("xmodmap could not read the keyboard: %s" % answer.stderr.strip())
    keymap = answer.stdout
    bound, spare = set(), []
    for line in keymap.splitlines():
        code, _, names = line.partition("=")
        if names.split():
            bound.update(names.split())
        else:
            spare.append(int(code.split()[1]))
    return bound, spare


def _unbound(text, bound):
    return sorted({"U%04X" % ord(char) for char in text if ord(char) > 0x7e} - bound)


def keys_missing_for(text):
    """The key symbols text needs that the keyboard lacks (bind_keys_for)."""
    return _unbound(text, _keymap()[0])


def bind_keys_for(text):
    """Gives each character of text that the keyboard lacks a spare key of
    its own, for as long as the display lives; call it before the installer
    starts. Left to itself, xdotool binds a spare key for one press and takes
    the binding back at once, and Wine reads the character of a press only
    when the window translates it: on a loaded machine that comes after the
    binding was taken back, and the character is lost. Wine also loses the
    presses of a key bound while it runs, so the keys exist before."""
    bound, spare = _keymap()
    wanted = _unbound(text, bound)
    # xdotool still needs one spare key of its own for anything else.
    if len(wanted) >= len(spare):
        raise E2eError("the keyboard has %d spare keys for %d characters" % (len(spare), len(wanted)))
    if wanted:
        expressions = []
        for code, name in zip(spare, wanted):
            expressions += ["-e", "keycode %d = %s %s" % (code, name, name)]
        subprocess.run(["xmodmap"] + expressions, check=True)


def visible_windows(title):
    """The X windows on screen whose title is exactly title, oldest first.
    The title is read as UTF-8 (_NET_WM_NAME, which getwindowname prefers):
    Wine writes WM_NAME, which search --name matches, in the locale of the
    program, and a Chinese title comes out as "???" when the program runs
    in a locale the machine lacks (the Chinese system of the tests)."""
    named = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True,
                           text=True).stdout.split()
    return [window for window in named
            if subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                              text=True).stdout.rstrip("\n") == title]


def count_windows(title):
    return len(visible_windows(title))


def newest_window(title):
    """The X window shown last with that title, or None."""
    found = visible_windows(title)
    return found[-1] if found else None


def window_geometry(window):
    """The screen rectangle of an X window, or None when it is gone."""
    text = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                          text=True).stdout
    values = dict(line.split("=", 1) for line in text.split() if "=" in line)
    if not all(key in values for key in ("X", "Y", "WIDTH", "HEIGHT")):
        return None
    x, y = int(values["X"]), int(values["Y"])
    return Rect(x, y, x + int(values["WIDTH"]), y + int(values["HEIGHT"]))
