"""One test's machine (Harness: servers, installer folder, artifacts) and
its installer processes (InstallerRun: windows, clicks, keys, screenshots,
pages, exit)."""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

from .images import Image, classify_page, control_layout, page_render, page_scores, LOOK_MARGIN
from .machine import (analytics_folder, default_install_folders, records_folder, reg_clear, windows_path)
from .screen import keys_missing_for, newest_window, visible_windows, window_geometry
from .servers import Server
from .settings import (ARTIFACTS, BIN, CHINESE, DIALOG_TITLE, INSTALLING_PAGE, MAIN_TITLE, MAIN_WINDOW, PAGES,
                       STEP_SECONDS, WINE_RUN, E2eError, wait_for)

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

    def start(self, *arguments, environment=None, language=CHINESE):
        """The installer with arguments on a system in language;
        environment: variables to add."""
        run = InstallerRun(self, list(arguments), environment or {}, language)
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

    def __init__(self, harness, arguments, environment, language):
        self.harness = harness
        # The installer follows the system's interface language, which Wine
        # takes from LC_ALL: a Chinese user's machine unless the test says
        # otherwise. Pages are told and controls found in that language.
        self.language = language
        env = dict(os.environ)
        env["LC_ALL"] = language.replace("-", "_") + ".UTF-8"
        env.update(environment)
        env["NOTAVION_PACKAGE_SCENARIO"] = windows_path(harness.scenario)
        env["NOTAVION_SAMPLE_COMMAND_LOG"] = windows_path(harness.command_log)
        self.started = time.monotonic()
        self.process = subprocess.Popen([WINE_RUN, harness.installer] + arguments, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Windows on the screen.

    def window(self, title=MAIN_TITLE, seconds=STEP_SECONDS):
        """The screen rectangle of the visible window with that title."""
        def find():
            if self.process.poll() is not None:
                raise E2eError("the installer ended (status %d) while waiting for %r" % (self.process.returncode, title))
            window = newest_window(title)
            return window_geometry(window) if window else None
        return wait_for(find, seconds, "the window %r" % title)

    def has_window(self, title=MAIN_TITLE):
        return newest_window(title) is not None

    def wait_gone(self, title, seconds=STEP_SECONDS):
        """Waits until the window with that title shown now has gone. Another
        one of the same title may have taken its place by then (a retry that
        fails again shows the next dialog within a few seconds, which a busy
        machine can take to look)."""
        shown = newest_window(title)
        if shown is not None:
            wait_for(lambda: shown not in visible_windows(title), seconds, "the window %r to go" % title)

    def click(self, name, window_xml=MAIN_WINDOW, pages=(), title=MAIN_TITLE):
        """Clicks the middle of a control, as a user would. Returns once the
        X server has the input: the window takes it in order with the input
        before and after it, and the caller waits for what it causes."""
        rect = control_layout(window_xml, pages, self.language).get(name)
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

    def take_keyboard(self, title=MAIN_TITLE):
        """Gives the window the keyboard, as the system gives it a window
        that comes up (the test's display has no window manager to do so)."""
        self.window(title)
        window = newest_window(title)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


    def type_into(self, name, page, text):
        """Replaces the text of an edit control by typing, as a user would
        (see click: what comes next reaches the window after the text). The
        keys go once the control shows its focus; each character needs a key
        of its own (bind_keys_for)."""
        missing = keys_missing_for(text)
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
        rect = control_layout(MAIN_WINDOW, ("mainTabLt=%d" % page,), self.language)[name]
        if self.shows_look(name, page, "hover"):
            raise E2eError("%r shows its hover look before the pointer comes" % name)
        where = self.window(MAIN_TITLE)
        x, y = rect.center()
        subprocess.run(["xdotool", "mousemove", "--sync", str(where.left + x), str(where.top + y)], check=True)
        self.wait_look(name, page, "hover")

    def shows_look(self, name, page, look):
        """Whether a control of the main window shows look ("hover",
        "focus"; see LOOK_MARGIN) now."""
        rect = control_layout(MAIN_WINDOW, ("mainTabLt=%d" % page,), self.language)[name]
        shot = self.grab()
        return shot.difference(page_render(page, look, name, self.language), rect) + LOOK_MARGIN < shot.difference(
            page_render(page, language=self.language), rect)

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
        return classify_page(self.grab(), language=self.language)

    def wait_page(self, page, seconds=STEP_SECONDS, scale=1.0):
        last = []

        def shown():
            shot = self.grab()
            last[:] = page_scores(shot, scale, self.language)
            return classify_page(shot, scale, self.language) == page
        try:
            wait_for(shown, seconds, "page %d (%s)" % (page, PAGES[page]), pause=0.2)
        except E2eError as error:
            raise E2eError("%s; the last screenshot's differences (difference, page): %r" % (error, last))

    def progress_fill(self, shot):
        """How many columns of the installing page's bar differ from the
        empty bar, in a grab of the main window."""
        bar = control_layout(MAIN_WINDOW, ("mainTabLt=2",), self.language)["installPrg"]
        empty = page_render(INSTALLING_PAGE, language=self.language)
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
