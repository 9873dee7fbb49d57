#!/usr/bin/env python3
"""NotavionInstaller.exe under Wine, measured from outside (after
scripts/wine-prefix.sh start, with the Windows build made):

  start-up      from the process's start (the wine command) to its first
                painted frame on the screen: the window is visible and its
                pixels are no longer the bare screen. The same for
                empty_window_bench.exe, a program that shows one plain window,
                so that Wine's own start is known; the ratio of the medians.
  memory        the installer's resident memory (all, and its private part)
                sampled while it downloads a 1 GiB package from the package
                server on loopback, and an empty program's for scale.

  python3 bench/installer_bench.py [--runs N] [--skip-memory]
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "e2e"))
os.environ.setdefault("NOTAVION_E2E_ARTIFACTS", "/tmp/notavion-bench")

import harness  # noqa: E402


def screen_pixel(x, y):
    raw = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8",
                          "rgb:-"], capture_output=True).stdout
    return tuple(raw[:3])


def first_frame_ms(command, title, probe):
    """Milliseconds from starting command to its window showing painted
    pixels at probe (screen coordinates relative to the window)."""
    background = screen_pixel(5, 5)
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            found = harness.visible_windows(title)
            if found:
                geometry = harness.InstallerRun._geometry(found[-1])
                if geometry and screen_pixel(geometry.left + probe[0], geometry.top + probe[1]) != background:
                    return (time.monotonic() - started) * 1000
            if time.monotonic() - started > 30:
                raise RuntimeError("%s showed no window" % title)
            time.sleep(0.005)
    finally:
        image = os.path.basename(command[-1])
        subprocess.run([harness.WINE_RUN, "taskkill", "/IM", image, "/F"], capture_output=True)
        process.wait()
        time.sleep(0.3)


def startup(runs):
    machine = harness.Harness("bench-startup")
    try:
        empty = os.path.join(harness.BIN, "empty_window_bench.exe")
        # The installer's welcome page: the install button's middle.
        button = harness.control_layout(harness.MAIN_WINDOW, ("mainTabLt=0",))["defaultInstallBtn"].center()
        installer, plain = [], []
        for _ in range(runs):
            installer.append(first_frame_ms([harness.WINE_RUN, machine.installer], harness.MAIN_TITLE, button))
            plain.append(first_frame_ms([harness.WINE_RUN, empty], "NotavionEmptyWindow", (300, 200)))
        a, b = statistics.median(installer), statistics.median(plain)
        print("start to first painted frame, median of %d: installer %.0f ms, empty window %.0f ms, ratio %.2f"
              % (runs, a, b, a / b))
        print("  installer runs: %s" % ", ".join("%.0f" % v for v in installer))
        print("  empty window runs: %s" % ", ".join("%.0f" % v for v in plain))
    finally:
        machine.close()


def status_kib(pid, field):
    """A figure of /proc/<pid>/status in KiB (0 once the process is gone)."""
    try:
        with open("/proc/%s/status" % pid) as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def installer_process():
    """The Wine process that runs the installer: of the processes whose
    command line names it (the wine-run script's among them), the largest."""
    pids = subprocess.run(["pgrep", "-f", "NotavionInstaller.exe"], capture_output=True, text=True).stdout.split()
    return max(pids, key=lambda pid: status_kib(pid, "VmRSS"))


def peak_memory():
    """Resident memory (all of it, and the process's private part: Wine's
    libraries and the font are file pages shared with every Wine program)
    sampled every 50 ms from the click on 立即安装 until the server has sent
    the whole package."""
    machine = harness.Harness("bench-memory")
    size = 1 << 30
    try:
        package = os.path.join(machine.site, "NotavionSetup.exe")
        with open(package, "wb") as file:
            file.truncate(size)  # sparse: 1 GiB of zeros
        run = machine.start()
        run.wait_page(harness.WELCOME_PAGE)
        time.sleep(1)
        pid = installer_process()
        welcome = (status_kib(pid, "VmRSS"), status_kib(pid, "RssAnon"))
        run.click_main("defaultInstallBtn", harness.WELCOME_PAGE)
        started = time.monotonic()
        peak_rss = peak_private = 0
        samples = 0
        def served():
            return any(r["method"] == "GET" and r["bytes"] == size for r in machine.requests())
        while run.running() and not served() and time.monotonic() - started < 300:
            peak_rss = max(peak_rss, status_kib(pid, "VmRSS"))
            peak_private = max(peak_private, status_kib(pid, "RssAnon"))
            samples += 1
            time.sleep(0.05)
        if not served():
            raise RuntimeError("the package was not downloaded")
        print("1 GiB download (type 1) in %.1f s, %d samples: peak resident memory %.1f MiB, of it private %.1f MiB"
              % (time.monotonic() - started, samples, peak_rss / 1024, peak_private / 1024))
        print("  on the welcome page before it: resident %.1f MiB, private %.1f MiB"
              % (welcome[0] / 1024, welcome[1] / 1024))
    finally:
        machine.close()

    # For scale: Wine's own share, an empty one-window program.
    process = subprocess.Popen([harness.WINE_RUN, os.path.join(harness.BIN, "empty_window_bench.exe")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        harness.wait_for(lambda: harness.count_windows("NotavionEmptyWindow"), 30, "the empty window")
        time.sleep(1)
        pids = subprocess.run(["pgrep", "-f", "empty_window_bench.exe"], capture_output=True, text=True).stdout.split()
        pid = max(pids, key=lambda p: status_kib(p, "VmRSS"))
        print("  an empty one-window program under Wine: resident %.1f MiB, private %.1f MiB"
              % (status_kib(pid, "VmRSS") / 1024, status_kib(pid, "RssAnon") / 1024))
    finally:
        subprocess.run([harness.WINE_RUN, "taskkill", "/IM", "empty_window_bench.exe", "/F"], capture_output=True)
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--skip-memory", action="store_true")
    options = parser.parse_args()
    startup(options.runs)
    if not options.skip_memory:
        peak_memory()


if __name__ == "__main__":
    main()
