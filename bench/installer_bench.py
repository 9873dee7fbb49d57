#!/usr/bin/env python3
"""NotavionInstaller.exe under Wine, measured from outside (after
scripts/wine-prefix.sh start, with the Windows build made):

  start-up      from the process's start (the wine command) to its first
                painted frame on the screen: the window is visible and its
                pixels are no longer the bare screen. The same for
                empty_window_bench.exe, a program that shows one plain window,
                so that Wine's own start is known; the ratio of the medians.
  memory        the installer's peak resident memory (VmHWM of its Wine
                process) while it downloads a 1 GiB package from the package
                server on loopback.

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
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                                   capture_output=True, text=True).stdout.split()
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


def resident_kib(pid, field="VmRSS:"):
    try:
        with open("/proc/%s/status" % pid) as status:
            for line in status:
                if line.startswith(field):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def installer_process():
    """The Wine process that runs the installer: of the processes whose
    command line names it (the wine-run script's among them), the largest."""
    pids = subprocess.run(["pgrep", "-f", "NotavionInstaller.exe"], capture_output=True, text=True).stdout.split()
    return max(pids, key=resident_kib)


def peak_memory():
    machine = harness.Harness("bench-memory")
    try:
        package = os.path.join(machine.site, "NotavionSetup.exe")
        with open(package, "wb") as file:
            file.truncate(1 << 30)  # sparse: 1 GiB of zeros
        run = machine.start()
        run.wait_page(harness.WELCOME_PAGE)
        pid = installer_process()
        at_start = resident_kib(pid, "VmHWM:")
        run.click_main("defaultInstallBtn", harness.WELCOME_PAGE)
        started = time.monotonic()
        peak = 0
        # Until the download has ended: the package (not a real one) fails
        # to install, or the window goes on.
        while run.running() and time.monotonic() - started < 300:
            peak = max(peak, resident_kib(pid, "VmHWM:"))
            if run.has_window(harness.DIALOG_TITLE) or (run.has_window(harness.MAIN_TITLE) and
                                                        run.page() == harness.FINISHED_PAGE):
                break
            time.sleep(0.5)
        served = sum(r.get("bytes", 0) for r in machine.requests())
        print("peak resident memory during a 1 GiB download: %.1f MiB (%.0f MiB served in %.0f s); "
              "%.1f MiB on the welcome page before it" % (peak / 1024, served / (1 << 20), time.monotonic() - started,
                                                         at_start / 1024))
    finally:
        machine.close()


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
