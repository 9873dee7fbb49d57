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
"""

import glob
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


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


def windows_path(unix_path):
    """The Unix path as Wine's Z: drive sees it."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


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

    def __repr__(self):
        return "[%d,%d,%d,%d]" % (self.left, self.top, self.right, self.bottom)


_layouts = {}


def control_layout(window, pages=()):
    """Name -> Rect of every named, visible control of a skin window, from
    skinview's control tree (pages: ("mainTabLt=2",) and the like)."""
    key = (window, tuple(pages))
    if key not in _layouts:
        command = [SKINVIEW, SKIN, "--window", window, "--tree"]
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


def page_render(page, look=None, control=None):
    """The main window's page as the toolkit draws it headlessly; with look
    ("hover" or "focus") the control named control in that state."""
    key = (page, look, control)
    if key not in _renders:
        out = os.path.join(tempfile.gettempdir(), "notavion-e2e-page-%d-%d.png" % (os.getpid(), page))
        command = [SKINVIEW, SKIN, "--window", MAIN_WINDOW, "--page", "mainTabLt=%d" % page, "--png", out]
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


def page_reference(page):
    """The main window's page as the product's reference picture shows it."""
    if page not in _references:
        _references[page] = Image.load(os.path.join(GOLDEN, "main-%s.gdi.png" % PAGES[page]))
    return _references[page]


def page_scores(shot):
    """(difference, page) for every page of the main window, nearest first;
    empty when the screenshot is not the main window's size."""
    first = page_reference(WELCOME_PAGE)
    if (shot.width, shot.height) != (first.width, first.height):
        return []
    return sorted((shot.difference(page_reference(page)), page) for page in PAGES)


def classify_page(shot):
    """The page of the main window the screenshot shows (see
    PAGE_MATCH_LIMIT), or None when it shows none of them."""
    scores = page_scores(shot)
    if len(scores) < 2:
        return None
    (nearest, page), (second, _) = scores[0], scores[1]
    if nearest > PAGE_MATCH_LIMIT or second - nearest < PAGE_MATCH_MARGIN:
        return None
    return page


class Server:
    """A stand-in server (tools/.../*.py) on a loopback port while it lives;
    port 0 picks a free one."""

    def __init__(self, script, arguments, port=0):
        self.process = subprocess.Popen(["python3", os.path.join(TOP, "tools", script), "--port", str(port)] + arguments,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if len(line) != 2 or line[0] != "PORT" or (port and int(line[1]) != port):
            raise E2eError("%s did not start" % script)
        self.port = int(line[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def reg_query(name):
    """A value of the installer's registry key, or None. reg prints in the
    console's code page: in a Chinese locale that is GBK, which holds the
    Chinese folder names the tests use. (reg export would do without it,
    but drops the last character of a value stored without terminator.)"""
    env = dict(os.environ, LC_ALL="zh_CN.UTF-8")
    result = subprocess.run([WINE_RUN, "reg", "query", REGISTRY_KEY, "/v", name], capture_output=True, env=env)
    for line in result.stdout.decode("gbk", errors="replace").splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[0] == name:
            return parts[2] if len(parts) == 3 else ""
    return None


def reg_set(name, value):
    subprocess.run([WINE_RUN, "reg", "add", REGISTRY_KEY, "/v", name, "/t", "REG_SZ", "/d", value, "/f"],
                   check=True, capture_output=True)


def reg_clear():
    for name in ("InstallPath", "UnInstallEp"):
        subprocess.run([WINE_RUN, "reg", "delete", REGISTRY_KEY, "/v", name, "/f"], capture_output=True)


def prefix_user_folder(*parts):
    """A folder of the prefix's user (C:\\users\\<name>\\...) as a Unix path."""
    users = [u for u in glob.glob(os.path.join(WINE_PREFIX, "drive_c", "users", "*"))
             if os.path.basename(u) not in ("Public",)]
    if len(users) != 1:
        raise E2eError("expected one user in the prefix, found %r" % users)
    return os.path.join(users[0], *parts)


def unix_path(windows):
    """A C:\\ or Z:\\ path of the prefix as a Unix path."""
    drive, rest = windows[:2].upper(), windows[2:].replace("\\", "/")
    if drive == "Z:":
        return rest
    if drive == "C:":
        return os.path.join(WINE_PREFIX, "drive_c") + rest
    raise E2eError("no Unix path for %r" % windows)


def default_install_folders():
    """Every folder the installer may choose by default on some machine
    (cleaned before and after each test): the program files, or the roaming
    application data for an elevated administrator."""
    return [os.path.join(WINE_PREFIX, "drive_c", "Program Files", "Notavion"),
            os.path.join(WINE_PREFIX, "drive_c", "Program Files (x86)", "Notavion"),
            prefix_user_folder("AppData", "Roaming", "velmora", "Notavion")]


def default_install_folder():
    """The one default folder under Wine. The installer installs for the
    user, under %APPDATA%\\velmora, only when the console session's user is
    a local administrator by NetUserGetInfo and the process runs in the
    Administrators group; otherwise into the 32-bit program files. Wine's
    process is in the Administrators group, but its NetUserGetInfo reports
    the prefix's user with guest privilege (level 1, usri1_priv 0): the
    program files, "Program Files (x86)" in a 64-bit prefix and "Program
    Files" in a 32-bit one (which has no other)."""
    program_files = "Program Files (x86)" if os.environ.get("NOTAVION_WINE_ARCH") == "win64" else "Program Files"
    return os.path.join(WINE_PREFIX, "drive_c", program_files, "Notavion")


def read_profile(path):
    """A Windows profile file (what WritePrivateProfileString writes) as
    {section: {key: value}}, keys as written; UTF-16 with its mark, else
    the ANSI code page (ASCII here)."""
    with open(path, "rb") as file:
        raw = file.read()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("gbk")
    sections = {}
    current = None
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key] = value
        else:
            raise E2eError("%s: a line that is no entry: %r" % (path, line))
    return sections


def analytics_folder():
    """The tracker's settings and staging files."""
    return prefix_user_folder("AppData", "Local", "CVLocal", "Notavion.downloader")


def records_folder():
    """Where the installer writes "CVAnalytics.ini"."""
    return prefix_user_folder("AppData", "Roaming", "CorvelData", "Notavion")


def staged_records():
    """The analytics records waiting in the staging file (one per line)."""
    path = os.path.join(analytics_folder(), "Notavion.downloader_CVSQueue.txt")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as file:
        return [line for line in file.read().split(b"\n") if line.strip()]


def install_stand_in(folder):
    """What the sample package leaves in a folder: the program and the
    uninstaller."""
    shutil.copy(os.path.join(BIN, "demo-product.exe"), os.path.join(folder, "Notavion.exe"))
    shutil.copy(os.path.join(BIN, "sample-uninstaller.exe"), os.path.join(folder, "uninst.ep"))


def visible_windows(title):
    """The X windows on screen whose title is exactly title, oldest first."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], capture_output=True,
                          text=True).stdout.split()


def count_windows(title):
    return len(visible_windows(title))


class Harness:
    """One test's installer, servers and artifacts."""

    def __init__(self, case, package_faults=(), scenario="install", start_collector=True):
        self.case = case
        self.work = tempfile.mkdtemp(prefix="notavion-e2e-")
        self.artifacts = os.path.join(ARTIFACTS, case)
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        self.shots = 0
        self.runs = []
        self.site = os.path.join(self.work, "site")
        os.makedirs(self.site)
        shutil.copy(os.path.join(BIN, "sample-package.exe"), os.path.join(self.site, "NotavionSetup.exe"))
        self.request_log = os.path.join(self.work, "requests.jsonl")
        arguments = ["--root", self.site, "--log", self.request_log]
        for fault in package_faults:
            arguments += ["--fault", fault]
        self.package_server = Server("package-server/package_server.py", arguments)
        self.records_file = os.path.join(self.work, "records.jsonl")
        self.collector = None
        self.collector_port = None
        if start_collector:
            self.start_collector()
        else:
            # A loopback port that nobody listens on: every upload is refused.
            self.collector_port = self._free_port()
        self.command_log = os.path.join(self.work, "commands.txt")
        self.scenario = os.path.join(self.work, "scenario.txt")
        self.set_scenario(scenario)
        self.app = os.path.join(self.work, "app")
        os.makedirs(self.app)
        self.installer = os.path.join(self.app, "NotavionInstaller.exe")
        shutil.copy(os.path.join(BIN, "NotavionInstaller.exe"), self.installer)
        self.write_config()
        self.clean_machine()

    @staticmethod
    def _free_port():
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            return probe.getsockname()[1]

    def start_collector(self, port=0):
        """The collector, on port when given (the same endpoint as before)."""
        self.collector = Server("collector/collector.py", ["--records", self.records_file], port)
        self.collector_port = self.collector.port

    def set_scenario(self, text):
        with open(self.scenario, "w") as file:
            file.write(text + "\n")

    def write_config(self, extra=None):
        values = {
            "DownloadUrl": "http://127.0.0.1:%d/software/465" % self.package_server.port,
            "DownloadType": "1",
            # The sandbox's network list says nothing useful: no check.
            "IsCheckNet": "false",
            "IsEnableAnalytics": "true",
            "AnalyticsServerUrl": "http://127.0.0.1:%d/collect" % self.collector_port,
        }
        values.update(extra or {})
        with open(os.path.join(self.app, "CorvelInstallerConfig.ini"), "w", encoding="utf-16") as file:
            file.write("[Install]\r\n" + "".join("%s=%s\r\n" % item for item in values.items()))

    def clean_machine(self):
        reg_clear()
        for folder in default_install_folders():
            shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(analytics_folder(), ignore_errors=True)
        shutil.rmtree(records_folder(), ignore_errors=True)

    def close(self, keep_installation=False):
        """Ends what is still running; the machine is cleaned and the work
        folder removed unless the installation is to stay (the demo)."""
        for run in self.runs:
            run.kill()
        self.package_server.stop()
        if self.collector:
            self.collector.stop()
        # What the servers and the stand-ins saw stays with the screenshots.
        for name in ("requests.jsonl", "records.jsonl", "commands.txt"):
            if os.path.exists(os.path.join(self.work, name)):
                shutil.copy(os.path.join(self.work, name), self.artifacts)
        if not keep_installation:
            self.clean_machine()
            shutil.rmtree(self.work, ignore_errors=True)

    # The installer.

    def start(self, *arguments, environment=None):
        """The installer with arguments; environment: variables to add."""
        run = InstallerRun(self, list(arguments), environment or {})
        self.runs.append(run)
        return run

    def records(self):
        """Every analytics record the collector took, in order."""
        if not os.path.exists(self.records_file):
            return []
        with open(self.records_file, encoding="utf-8") as file:
            return [json.loads(line) for line in file if line.strip()]

    def events(self):
        """The records as (event, name) pairs: task, button or view names."""
        pairs = []
        for record in self.records():
            if "event" not in record:
                continue
            properties = record.get("properties", {})
            pairs.append((record["event"], properties.get("cv_task_name", properties.get("cv_name", ""))))
        return pairs

    def requests(self):
        if not os.path.exists(self.request_log):
            return []
        with open(self.request_log) as file:
            return [json.loads(line) for line in file if line.strip()]

    def commands(self):
        """The stand-in programs' command lines, in the order they ran."""
        if not os.path.exists(self.command_log):
            return []
        with open(self.command_log, encoding="utf-8") as file:
            return [line.rstrip("\n") for line in file]


class InstallerRun:
    """One NotavionInstaller.exe process and its windows."""

    def __init__(self, harness, arguments, environment):
        self.harness = harness
        env = dict(os.environ)
        env.update(environment)
        env["NOTAVION_PACKAGE_SCENARIO"] = windows_path(harness.scenario)
        env["NOTAVION_SAMPLE_COMMAND_LOG"] = windows_path(harness.command_log)
        self.started = time.monotonic()
        self.process = subprocess.Popen([WINE_RUN, harness.installer] + arguments, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Windows on the screen.

    @staticmethod
    def _find(title):
        found = visible_windows(title)
        return found[-1] if found else None

    @staticmethod
    def _geometry(window):
        text = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                              text=True).stdout
        values = dict(line.split("=", 1) for line in text.split() if "=" in line)
        if not all(key in values for key in ("X", "Y", "WIDTH", "HEIGHT")):
            return None
        x, y = int(values["X"]), int(values["Y"])
        return Rect(x, y, x + int(values["WIDTH"]), y + int(values["HEIGHT"]))

    def window(self, title=MAIN_TITLE, seconds=STEP_SECONDS):
        """The screen rectangle of the visible window with that title."""
        def find():
            if self.process.poll() is not None:
                raise E2eError("the installer ended (status %d) while waiting for %r" % (self.process.returncode, title))
            window = self._find(title)
            return self._geometry(window) if window else None
        return wait_for(find, seconds, "the window %r" % title)

    def has_window(self, title=MAIN_TITLE):
        return self._find(title) is not None

    def wait_gone(self, title, seconds=STEP_SECONDS):
        """Waits until the window with that title shown now has gone. Another
        one of the same title may have taken its place by then (a retry that
        fails again shows the next dialog within a few seconds, which a busy
        machine can take to look)."""
        shown = self._find(title)
        if shown is not None:
            wait_for(lambda: shown not in visible_windows(title), seconds, "the window %r to go" % title)

    def click(self, name, window_xml=MAIN_WINDOW, pages=(), title=MAIN_TITLE):
        """Clicks the middle of a control, as a user would. Returns once the
        X server has the input: the window takes it in order with the input
        before and after it, and the caller waits for what it causes."""
        rect = control_layout(window_xml, pages).get(name)
        if rect is None:
            raise E2eError("no visible control %r in %s %r" % (name, window_xml, pages))
        where = self.window(title)
        x, y = rect.center()
        # One connection, the pointer there (--sync) before the button.
        subprocess.run(["xdotool", "mousemove", "--sync", str(where.left + x), str(where.top + y), "click", "1"],
                       check=True)

    def click_main(self, name, page):
        self.click(name, MAIN_WINDOW, ("mainTabLt=%d" % page,))

    def click_dialog(self, name, dialog_xml):
        self.click(name, dialog_xml, (), DIALOG_TITLE)

    @staticmethod
    def press(keys):
        """Keys to the window that has the focus (see click)."""
        subprocess.run(["xdotool", "key", keys], check=True)

    def type_into(self, name, page, text):
        """Replaces the text of an edit control by typing, as a user would
        (see click: what comes next reaches the window after the text). The
        keys go once the control shows its focus; each character needs a key
        of its own (bind_keys_for)."""
        missing = _unbound(text, _keymap()[0])
        if missing:
            raise E2eError("no key for %s: bind_keys_for(text) before the installer starts" % missing)
        self.click_main(name, page)
        self.wait_look(name, page, "focus")
        subprocess.run(["xdotool", "key", "End", "shift+Home", "BackSpace"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)

    def hover_main(self, name, page):
        """Moves the pointer over a control of the main window and waits
        until the control shows its hover look: once it does, the window
        has taken every input given before this one. The pointer must be
        elsewhere before."""
        rect = control_layout(MAIN_WINDOW, ("mainTabLt=%d" % page,))[name]
        if self.shows_look(name, page, "hover"):
            raise E2eError("%r shows its hover look before the pointer comes" % name)
        where = self.window(MAIN_TITLE)
        x, y = rect.center()
        subprocess.run(["xdotool", "mousemove", "--sync", str(where.left + x), str(where.top + y)], check=True)
        self.wait_look(name, page, "hover")

    def shows_look(self, name, page, look):
        """Whether a control of the main window shows look ("hover",
        "focus"; see LOOK_MARGIN) now."""
        rect = control_layout(MAIN_WINDOW, ("mainTabLt=%d" % page,))[name]
        shot = self.grab()
        return shot.difference(page_render(page, look, name), rect) + LOOK_MARGIN < shot.difference(
            page_render(page), rect)

    def wait_look(self, name, page, look, seconds=STEP_SECONDS):
        wait_for(lambda: self.shows_look(name, page, look), seconds, "the %s look of %r" % (look, name), pause=0.05)

    def screenshot(self, label, title=MAIN_TITLE):
        """A PNG in the artifacts: the main window (with any dialog over
        it), or the window of that title while the main window is hidden
        (a question asked before it shows)."""
        where = self.window(MAIN_TITLE if title == MAIN_TITLE or self.has_window(MAIN_TITLE) else title)
        self.harness.shots += 1
        path = os.path.join(self.harness.artifacts, "%02d-%s.png" % (self.harness.shots, label))
        subprocess.run(["import", "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (where.width, where.height, where.left, where.top), "+repage", path],
                       check=True, capture_output=True)
        return path

    def grab(self):
        """The main window as the screen shows it now."""
        main = self.window(MAIN_TITLE)
        raw = subprocess.run(["import", "-window", "root", "-crop",
                              "%dx%d+%d+%d" % (main.width, main.height, main.left, main.top), "+repage",
                              "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        return Image(main.width, main.height, raw)

    def page(self):
        """The main window's page as the screen shows it."""
        return classify_page(self.grab())

    def wait_page(self, page, seconds=STEP_SECONDS):
        last = []

        def shown():
            shot = self.grab()
            last[:] = page_scores(shot)
            return classify_page(shot) == page
        try:
            wait_for(shown, seconds, "page %d (%s)" % (page, PAGES[page]), pause=0.2)
        except E2eError as error:
            raise E2eError("%s; the last screenshot's differences (difference, page): %r" % (error, last))

    @staticmethod
    def progress_fill(shot):
        """How many columns of the installing page's bar differ from the
        empty bar, in a grab of the main window."""
        bar = control_layout(MAIN_WINDOW, ("mainTabLt=2",))["installPrg"]
        empty = page_render(INSTALLING_PAGE)
        y = bar.top + bar.height // 2
        filled = 0
        for x in range(bar.left, bar.right):
            if sum(abs(a - b) for a, b in zip(shot.pixel(x, y), empty.pixel(x, y))) > 60:
                filled += 1
        return filled

    # The process.

    def wait_exit(self, seconds=STEP_SECONDS):
        """The exit code (as Wine gives it: -1 is 255)."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise E2eError("the installer did not end within %d s" % seconds)

    def running(self):
        return self.process.poll() is None

    def watch_until_exit(self, check, seconds=STEP_SECONDS):
        """Calls check() again and again while the process runs (so that
        what it looks for on the screen is the running program's), then
        returns the exit code."""
        deadline = time.monotonic() + seconds
        while self.running():
            check()
            if time.monotonic() > deadline:
                raise E2eError("the installer did not end within %d s" % seconds)
            time.sleep(0.05)
        return self.wait_exit()

    def kill(self):
        """Ends the installer (and what it started): killing wine-run alone
        would leave the Windows process behind."""
        if self.process.poll() is None:
            for image in ("NotavionInstaller.exe", "Notavion.exe"):
                subprocess.run([WINE_RUN, "taskkill", "/IM", image, "/F"], capture_output=True)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
