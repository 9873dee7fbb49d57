"""NotavionInstaller.exe end to end under Wine: what a user sees and does,
and what the machine holds afterwards. Run by ctest (label e2e) after
scripts/wine-prefix.sh start; one test a ctest case."""

import datetime
import os
import shutil
import subprocess
import time
import unittest

import harness
from harness import Harness, wait_for

WELCOME, CUSTOM, INSTALLING, FINISHED = 0, 1, 2, 3
# Slow enough that the installing page is seen filling its bar.
SLOW_PACKAGE = "package=rate:1500000"
EXIT_ALREADY_RUNNING = 255  # -1, as the process status gives it


class InstallerTest(unittest.TestCase):
    def machine(self, **options):
        machine = Harness(self._testMethodName.replace("test_", ""), **options)
        self.addCleanup(machine.close)
        return machine

    def assertSubsequence(self, wanted, actual):
        at = 0
        for item in actual:
            if at < len(wanted) and item == wanted[at]:
                at += 1
        self.assertEqual(at, len(wanted), "%r is not in order in %r" % (wanted, actual))

    def test_fresh_install(self):
        machine = self.machine(package_faults=[SLOW_PACKAGE], scenario="install AutoStartup")
        # Whole seconds, as the installer records its time.
        started = datetime.datetime.now().replace(microsecond=0)
        run = machine.start()
        run.wait_page(WELCOME)
        run.screenshot("welcome")
        run.click_main("defaultInstallBtn", WELCOME)
        run.wait_page(INSTALLING)
        run.screenshot("installing")
        fills = []
        deadline = time.monotonic() + harness.STEP_SECONDS
        while True:
            if run.has_window(harness.DIALOG_TITLE):
                run.screenshot("unexpected-dialog", harness.DIALOG_TITLE)
                self.fail("a dialog came up while installing; the server saw %r" % machine.requests())
            shot = run.grab()
            page = harness.classify_page(shot)
            if page is not None and page != INSTALLING:
                break
            self.assertLess(time.monotonic(), deadline, "still installing (or no page: %r); the server saw %r"
                            % (harness.page_scores(shot), machine.requests()))
            if page == INSTALLING:
                fills.append(run.progress_fill(shot))
            time.sleep(0.1)
        self.assertGreaterEqual(len(set(fills)), 2, "the bar never moved: %r" % fills)
        self.assertEqual(fills, sorted(fills), "the bar went back: %r" % fills)
        run.wait_page(FINISHED)
        run.screenshot("finished")

        windows_folder = harness.reg_query("InstallPath")
        self.assertIsNotNone(windows_folder)
        folder = harness.unix_path(windows_folder)
        self.assertEqual(folder, harness.default_install_folder())
        self.assertEqual(harness.reg_query("UnInstallEp"), windows_folder + "\\uninst.ep")
        self.assertSettingsFiles(folder, started)
        self.assertFalse(os.path.exists(os.path.join(folder, "__Package_Notavion.exe")), "the package stays")
        wait_for(lambda: os.path.exists(os.path.join(folder, "launched.txt")), what="the product to start")

        run.click_main("closebtn", FINISHED)
        self.assertEqual(run.wait_exit(), 0)
        self.assertSubsequence([("CvEventClick", "立即安装"), ("CvEventView", "安装中"), ("CvEventTask", "下载器启动"),
                                ("CvEventTask", "开始下载大包"), ("CvEventTask", "大包下载完毕"),
                                ("CvEventTask", "安装成功")], machine.events())
        self.assertEqual(harness.staged_records(), [], "records left staged")

    def assertSettingsFiles(self, folder, started):
        """set.ini in the installation folder and CVAnalytics.ini in the
        shared analytics folder hold exactly what the installer records."""
        records = os.path.join(harness.records_folder(), "CVAnalytics.ini")
        settings = harness.read_profile(os.path.join(folder, "set.ini"))
        self.assertEqual(sorted(settings), ["Install"], settings)
        install = settings["Install"]
        self.assertEqual(sorted(install), ["APPStore", "AppName", "CVAnalyticsIni", "DeviceID"], install)
        self.assertEqual(install["APPStore"], "NotavionInstaller.exe")
        self.assertEqual(install["AppName"], "Notavion")
        # A fresh GUID's 32 hexadecimal digits.
        self.assertRegex(install["DeviceID"], r"^[0-9A-Fa-f]{32}$")
        self.assertNotEqual(install["DeviceID"].strip("0"), "", "an empty GUID")
        self.assertEqual(harness.unix_path(install["CVAnalyticsIni"]), records)
        analytics = harness.read_profile(records)
        self.assertEqual(list(analytics), ["Init"], analytics)
        self.assertEqual(list(analytics["Init"]), ["UpdateTime"], analytics)
        written = analytics["Init"]["UpdateTime"]
        self.assertRegex(written, r"^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$")
        when = datetime.datetime.strptime(written, "%Y-%m-%d %H:%M:%S")
        self.assertTrue(started <= when <= datetime.datetime.now(), "%s is not the installation's time (from %s)"
                        % (written, started))

    # The system libraries the installer does not import at its start, and
    # so loads by their full path in the system folder (cmake/DelayLoad.cmake).
    DELAY_LOADED = ("wtsapi32", "netapi32", "winhttp", "urlmon", "crypt32", "bcrypt", "winmm", "wintrust",
                    "secur32")

    def test_planted_libraries(self):
        """A library dropped beside the installer under a system library's
        name (the Downloads folder it runs from is any program's to write)
        never loads, through a whole installation that uses every one of
        those libraries. Wine is told to prefer a library it finds to its
        own, as Windows would; a program that imports wtsapi32.dll at its
        start, as the installer used to, shows that the planted one then
        loads."""
        machine = self.machine()
        overrides = {"WINEDLLOVERRIDES": ";".join("%s=n,b" % name for name in self.DELAY_LOADED)}
        planted = os.path.join(harness.BIN, "planted-library.dll")

        control = os.path.join(machine.work, "control")
        os.makedirs(control)
        shutil.copy(os.path.join(harness.BIN, "loads-at-start.exe"), control)
        shutil.copy(planted, os.path.join(control, "wtsapi32.dll"))
        environment = dict(os.environ, **overrides)
        subprocess.run([harness.WINE_RUN, os.path.join(control, "loads-at-start.exe")], env=environment,
                       capture_output=True, timeout=120)
        # The mark takes the name the loader gives the library (Wine: upper case).
        marks = [name for name in os.listdir(control) if name.lower() == "wtsapi32.dll.loaded"]
        self.assertTrue(marks, "the planted library did not load beside a program that imports it at its start")

        for name in self.DELAY_LOADED:
            shutil.copy(planted, os.path.join(machine.app, name + ".dll"))
        # The system's URL download (type 2) takes urlmon in as well.
        machine.write_config({"DownloadType": "2"})
        run = machine.start(environment=overrides)
        run.wait_page(WELCOME)
        run.click_main("defaultInstallBtn", WELCOME)
        run.wait_page(FINISHED)
        run.screenshot("finished")
        run.click_main("closebtn", FINISHED)
        self.assertEqual(run.wait_exit(), 0)
        loaded = sorted(name for name in os.listdir(machine.app) if name.endswith(".loaded"))
        self.assertEqual(loaded, [], "planted libraries loaded into the installer")

    def test_set_ini_beside_the_installer(self):
        """A "Set.ini" dropped beside the installer (its Downloads folder is
        any program's to write) does not choose where the elevated installer
        writes its analytics settings and queue: it keeps its own folder."""
        machine = self.machine()
        elsewhere = os.path.join(machine.work, "elsewhere")
        with open(os.path.join(machine.app, "Set.ini"), "w", encoding="utf-16") as file:
            file.write("[Install]\r\nCVAnalyticsIni=%s\\queue.ini\r\n" % harness.windows_path(elsewhere))
        run = machine.start()
        run.wait_page(WELCOME)
        run.click_main("closebtn", WELCOME)
        run.window(harness.DIALOG_TITLE)
        run.click_dialog("okBtn", "exitTipWnd.xml")  # 是
        self.assertEqual(run.wait_exit(seconds=30), 0)
        self.assertFalse(os.path.exists(elsewhere), "the installer wrote where a Set.ini beside it said")
        self.assertTrue(os.path.isfile(os.path.join(harness.analytics_folder(), "Notavion.downloader_CVSConfigure.ini")))

    def test_custom_install(self):
        machine = self.machine()
        folder = os.path.join(machine.work, "我的 Notavion")
        harness.bind_keys_for(folder)
        run = machine.start()
        run.wait_page(WELCOME)
        run.click_main("customeBtn", WELCOME)
        run.wait_page(CUSTOM)
        run.type_into("installDirEdit", CUSTOM, harness.windows_path(folder))
        run.click_main("createDSCb", CUSTOM)
        run.click_main("createQSCb", CUSTOM)
        run.screenshot("custom")
        run.click_main("customeInstallBtn", CUSTOM)
        run.wait_page(FINISHED)
        run.screenshot("finished")
        packages = [line for line in machine.commands() if line.startswith("package: ")]
        self.assertEqual(len(packages), 1, machine.commands())
        self.assertIn(" -dsc=false -ssc=false", packages[0])
        # The product's own folder is made inside the one typed.
        installed = os.path.join(folder, "Notavion")
        self.assertTrue(packages[0].endswith("/D=" + harness.windows_path(installed)), packages[0])
        self.assertTrue(os.path.isfile(os.path.join(installed, "Notavion.exe")))
        self.assertEqual(harness.reg_query("InstallPath"), harness.windows_path(installed))
        run.click_main("closebtn", FINISHED)
        self.assertEqual(run.wait_exit(), 0)

    def installed_before(self, machine):
        """An earlier version in a folder of the machine, as the registry
        records it: its uninstaller and its program."""
        folder = os.path.join(machine.work, "old")
        os.makedirs(folder)
        harness.install_stand_in(folder)
        harness.reg_set("InstallPath", harness.windows_path(folder))
        harness.reg_set("UnInstallEp", harness.windows_path(os.path.join(folder, "uninst.ep")))
        return folder

    def test_existing_installation(self):
        machine = self.machine()
        folder = self.installed_before(machine)
        run = machine.start()
        run.window(harness.DIALOG_TITLE)
        run.screenshot("installed-question", harness.DIALOG_TITLE)
        run.click_dialog("okBtn", "InstalledPathTipWnd.xml")  # 安装最新版本
        run.wait_page(FINISHED)
        run.screenshot("finished")
        programs = [line.split(":", 1)[0] for line in machine.commands()]
        self.assertEqual(programs, ["uninstaller", "package"], machine.commands())
        self.assertTrue(machine.commands()[1].endswith("/D=" + harness.windows_path(folder)))
        run.click_main("closebtn", FINISHED)
        self.assertEqual(run.wait_exit(), 0)

        # Another run: "打开软件" starts the installed product and ends.
        launched = os.path.join(folder, "launched.txt")
        before = os.path.getsize(launched) if os.path.exists(launched) else 0
        again = machine.start()
        again.window(harness.DIALOG_TITLE)
        again.click_dialog("cancelBtn", "InstalledPathTipWnd.xml")  # 打开软件
        self.assertEqual(again.wait_exit(), 0)
        wait_for(lambda: os.path.exists(launched) and os.path.getsize(launched) > before, what="the product to start")

    def test_display_scale(self):
        """At 150 % (the prefix at 144 DPI) the window is drawn for that
        scale, not stretched by the system: 900x600, the headless 150 %
        picture on screen, a hard edge of the primary button without a
        ramp and its text as drawn at 21 px, not as 14 px blown up."""
        machine = self.machine()
        with harness.display_dpi(144):
            run = machine.start()
            where = run.window()
            run.wait_page(WELCOME, scale=1.5)
        self.assertEqual((where.width, where.height), (900, 600))
        run.screenshot("welcome-150")
        shot = run.grab()
        crisp = harness.page_reference(WELCOME, scale=1.5)
        stretched = harness.stretched(harness.page_reference(WELCOME), 1.5)
        button = harness.control_layout(harness.MAIN_WINDOW, ("mainTabLt=0",))["defaultInstallBtn"].scaled(1.5)
        self.assertLess(shot.difference(crisp), harness.PAGE_MATCH_LIMIT)
        # The button's label: what the screen shows is the 150 % picture's
        # text, several times nearer it than the stretched one's.
        near, far = shot.difference(crisp, button), shot.difference(stretched, button)
        self.assertLess(near * 4, far, "text: %.2f from the crisp picture, %.2f from the stretched one" % (near, far))
        # The button's top edge, down the middle of the button: at most one
        # pixel between the page and the button's blue (a 1x edge stretched
        # by 1.5 leaves two).
        x = button.center()[0] - 40
        rows = range(button.top - 4, button.top + 5)
        column = [shot.pixel(x, y) for y in rows]
        self.assertLessEqual(harness.ramp_width(column), 1, "the edge: %r" % column)
        blurred = [stretched.pixel(x, y) for y in rows]
        self.assertGreaterEqual(harness.ramp_width(blurred), 2, "the stretched edge has no ramp: %r" % blurred)

    def test_english_system(self):
        """On an English system the installer speaks English (its pages as
        the English reference pictures show them) and hands the package
        "en-US"."""
        machine = self.machine()
        run = machine.start(language="en-US")
        run.wait_page(WELCOME)
        run.screenshot("welcome-en-US")
        run.click_main("customeBtn", WELCOME)
        run.wait_page(CUSTOM)
        run.screenshot("custom-en-US")
        run.click_main("customeInstallBtn", CUSTOM)
        run.wait_page(FINISHED)
        run.screenshot("finished-en-US")
        packages = [line for line in machine.commands() if line.startswith("package: ")]
        self.assertEqual(len(packages), 1, machine.commands())
        self.assertIn(' -inslang="en-US"', packages[0])
        run.click_main("closebtn", FINISHED)
        self.assertEqual(run.wait_exit(), 0)

    def test_download_failure(self):
        machine = self.machine(package_faults=["status:404"])
        run = machine.start()
        run.wait_page(WELCOME)
        run.click_main("defaultInstallBtn", WELCOME)
        run.window(harness.DIALOG_TITLE, seconds=120)
        run.screenshot("network-tip", harness.DIALOG_TITLE)
        asked = len(machine.requests())
        self.assertGreater(asked, 0)
        run.click_dialog("okBtn", "NetworkTipWnd.xml")  # 重新安装
        run.wait_gone(harness.DIALOG_TITLE, seconds=10)
        run.window(harness.DIALOG_TITLE, seconds=120)
        self.assertGreater(len(machine.requests()), asked, "重新安装 asked the server again")
        run.click_dialog("cancelBtn", "NetworkTipWnd.xml")  # 稍后再试
        run.wait_gone(harness.DIALOG_TITLE, seconds=10)
        run.wait_page(WELCOME)
        self.assertTrue(run.running(), "a fresh installer stays open after 稍后再试")
        run.click_main("closebtn", WELCOME)
        run.window(harness.DIALOG_TITLE)
        run.click_dialog("okBtn", "exitTipWnd.xml")
        self.assertEqual(run.wait_exit(), 0)

    def test_closing(self):
        machine = self.machine(package_faults=["package=rate:400000"])
        run = machine.start()
        run.wait_page(WELCOME)
        run.click_main("closebtn", WELCOME)
        run.window(harness.DIALOG_TITLE)
        run.screenshot("exit-question", harness.DIALOG_TITLE)
        run.click_dialog("cancelBtn", "exitTipWnd.xml")  # 否
        run.wait_gone(harness.DIALOG_TITLE, seconds=10)
        self.assertTrue(run.running())
        self.assertEqual(run.page(), WELCOME)

        # The installing page hides the title buttons; the system's close
        # command (Alt+F4) is what a user has left, and it is refused.
        run.click_main("defaultInstallBtn", WELCOME)
        run.wait_page(INSTALLING)
        run.click_main("progressLb", INSTALLING)
        run.press("alt+F4")
        # The installation goes on to its end; the pointer over the close
        # button shows its hover look only once the window has taken the
        # keys before it, and the installer still runs then.
        run.wait_page(FINISHED, seconds=120)
        run.hover_main("closebtn", FINISHED)
        self.assertTrue(run.running(), "the installing page does not close")
        self.assertEqual(run.page(), FINISHED)
        run.click_main("closebtn", FINISHED)
        self.assertEqual(run.wait_exit(seconds=15), 0, "the finished page closes at once")

        # Page 0 again (the installation above forgotten), this time "是".
        harness.reg_clear()
        third = machine.start()
        third.wait_page(WELCOME)
        third.click_main("closebtn", WELCOME)
        third.window(harness.DIALOG_TITLE)
        third.click_dialog("okBtn", "exitTipWnd.xml")  # 是
        self.assertEqual(third.wait_exit(), 0)

        # The keys of the page-2 check above reach the window: Alt+F4 on
        # page 0 closes it.
        fourth = machine.start()
        fourth.wait_page(WELCOME)
        fourth.click_main("winCtn", WELCOME)
        fourth.press("alt+F4")
        self.assertEqual(fourth.wait_exit(), 0)

    def test_keyboard_only(self):
        """One installation by the keys alone, with a screen reader
        listening: Tab and Space to the exit question and "否" there, to 立即
        安装, and 立即体验 at the end."""
        machine = self.machine(package_faults=[SLOW_PACKAGE])
        reader = harness.ReaderListener(machine.work)
        run = machine.start()
        run.wait_page(WELCOME)
        run.take_keyboard()
        # 立即安装 has the keyboard; two Tabs: the minimise and the close
        # button, the focus mark showing.
        run.press("Tab")
        run.press("Tab")
        run.wait_look("closebtn", WELCOME, "focus")
        run.screenshot("close-button-focused")
        run.press("space")
        run.window(harness.DIALOG_TITLE)
        run.take_keyboard(harness.DIALOG_TITLE)
        run.screenshot("exit-question", harness.DIALOG_TITLE)
        # "是" has the keyboard; Tab: "否".
        run.press("Tab")
        run.press("space")
        run.wait_gone(harness.DIALOG_TITLE, seconds=10)
        self.assertTrue(run.running())
        self.assertEqual(run.page(), WELCOME)
        run.take_keyboard()
        # From the close button: the link, then 立即安装.
        run.press("Tab")
        run.press("Tab")
        run.press("space")
        run.wait_page(INSTALLING)
        run.wait_page(FINISHED, seconds=120)
        run.screenshot("finished")
        # 立即体验 has the keyboard.
        run.press("space")
        self.assertEqual(run.wait_exit(), 0)
        heard = reader.stop()
        with open(os.path.join(machine.artifacts, "reader-events.txt"), "w", encoding="utf-8") as kept:
            for event in heard:
                kept.write("%(event)s\t%(window)s\t%(object)d\t%(child)d\t%(name)s\t%(value)s\n" % event)
        # The installer's windows (a dialog's end may come when its window
        # has gone, without a class: it is the dialog's).
        for event in heard:
            if event["event"] == "dialogend" and not event["window"]:
                event["window"] = "ExitTipWnd"
        ours = [event for event in heard if event["window"] in ("MainWnd", "ExitTipWnd")]
        told = [event["event"] + " " + event["name"] for event in ours]
        self.assertSubsequence(["focus 最小化", "focus 关闭", "focus 否", "focus 自定义安装", "focus 立即安装",
                                "focus 立即体验"], [t for t in told if t.startswith("focus ")])
        # The exit question came and went as a dialog; the main window is none.
        self.assertSubsequence([("dialogstart", "ExitTipWnd"), ("focus", "ExitTipWnd"), ("dialogend", "ExitTipWnd")],
                               [(event["event"], event["window"]) for event in ours])
        self.assertNotIn(("dialogstart", "MainWnd"), [(event["event"], event["window"]) for event in ours])
        # The progress: told a few times, not each step.
        values = [event["value"] for event in ours if event["event"] == "value" and event["name"] == "安装进度"]
        self.assertGreaterEqual(len(values), 1, told)
        self.assertEqual(values, sorted(values, key=lambda value: int(value.rstrip("%"))), values)
        self.assertSubsequence([("CvEventClick", "立即安装"), ("CvEventView", "安装中"), ("CvEventTask", "安装成功")],
                               machine.events())

    def test_single_instance(self):
        machine = self.machine()
        first = machine.start()
        first.wait_page(WELCOME)
        second = machine.start()

        def shows_nothing():
            # Looked at while the second copy runs: the first's window only.
            self.assertEqual(harness.count_windows(harness.MAIN_TITLE), 1, "the second copy showed a window")
            self.assertEqual(harness.count_windows(harness.DIALOG_TITLE), 0, "the second copy asked something")
        self.assertEqual(second.watch_until_exit(shows_nothing), EXIT_ALREADY_RUNNING)
        first.click_main("closebtn", WELCOME)
        first.window(harness.DIALOG_TITLE)
        first.click_dialog("okBtn", "exitTipWnd.xml")
        self.assertEqual(first.wait_exit(), 0)
        third = machine.start()
        third.wait_page(WELCOME)
        third.click_main("closebtn", WELCOME)
        third.window(harness.DIALOG_TITLE)
        third.click_dialog("okBtn", "exitTipWnd.xml")
        self.assertEqual(third.wait_exit(), 0)

    def test_analytics_endpoint_down(self):
        machine = self.machine(start_collector=False)
        run = machine.start()
        run.wait_page(WELCOME)
        run.click_main("defaultInstallBtn", WELCOME)
        run.wait_page(FINISHED)
        run.click_main("closebtn", FINISHED)
        closed = time.monotonic()
        self.assertEqual(run.wait_exit(seconds=60), 0)
        # The release is bounded: three upload attempts of at most 3 s, and
        # Wine's own start and end.
        self.assertLess(time.monotonic() - closed, 20)
        staged = harness.staged_records()
        self.assertGreater(len(staged), 0, "nothing was kept for the next run")

        # The next run, with the endpoint back: an installation again, whose
        # uploads take the staged records along, once.
        machine.start_collector(machine.collector_port)
        harness.reg_clear()
        for folder in harness.default_install_folders():
            shutil.rmtree(folder, ignore_errors=True)
        again = machine.start()
        again.wait_page(WELCOME)
        again.click_main("defaultInstallBtn", WELCOME)
        again.wait_page(FINISHED)
        again.click_main("closebtn", FINISHED)
        self.assertEqual(again.wait_exit(), 0)
        events = machine.events()
        self.assertEqual(events.count(("CvEventClick", "立即安装")), 2, events)
        self.assertEqual(events.count(("CvEventTask", "安装成功")), 2, events)
        self.assertEqual(harness.staged_records(), [], "records left staged")


if __name__ == "__main__":
    unittest.main()
