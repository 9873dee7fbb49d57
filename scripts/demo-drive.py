#!/usr/bin/env python3
"""The demo's part under Wine (scripts/demo.sh runs it): the installer on a
fresh machine of the prefix, with the package server and the collector on
loopback. With --interactive the user clicks on their own display and this
only watches; otherwise it clicks "立即安装" like the end-to-end test and
closes the finished window. Either way a screenshot of every page lands in
build/demo/ and a summary is printed at the end."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "e2e"))
os.environ.setdefault("NOTAVION_E2E_ARTIFACTS", os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))), "build"))

import harness  # noqa: E402


def watch_pages(run, seen):
    """Notes (and photographs) each page the window shows; returns when the
    installer has ended."""
    while run.running():
        try:
            if run.has_window(harness.MAIN_TITLE):
                shot = run.grab()
                page = harness.classify_page(shot)
                # None: no page can be told (a dialog over the window).
                if page is not None and (not seen or seen[-1] != page):
                    seen.append(page)
                    run.screenshot("page-%d-%s" % (page, harness.PAGES[page]))
                    print("demo: page %d (%s)" % (page, harness.PAGES[page]), flush=True)
        except harness.E2eError:
            pass
        time.sleep(0.3)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--interactive", action="store_true")
    options = parser.parse_args()
    machine = harness.Harness("demo", package_faults=["package=rate:2000000"], scenario="install AutoStartup")
    seen = []
    try:
        run = machine.start()
        if options.interactive:
            print("demo: the installer is on your display; install, then close it", flush=True)
            watch_pages(run, seen)
        else:
            run.wait_page(harness.WELCOME_PAGE)
            seen.append(harness.WELCOME_PAGE)
            run.screenshot("page-0-welcome")
            run.click_main("defaultInstallBtn", harness.WELCOME_PAGE)
            run.wait_page(harness.INSTALLING_PAGE)
            seen.append(harness.INSTALLING_PAGE)
            run.screenshot("page-2-installing")
            run.wait_page(harness.FINISHED_PAGE)
            seen.append(harness.FINISHED_PAGE)
            time.sleep(1)
            run.screenshot("page-3-finished")
            run.click_main("closebtn", harness.FINISHED_PAGE)
            run.wait_exit()
        summary(machine, seen)
    finally:
        machine.close(keep_installation=True)


def summary(machine, seen):
    print()
    print("== pages shown: " + " -> ".join("%d %s" % (page, harness.PAGES[page]) for page in seen))
    install_path = harness.reg_query("InstallPath")
    print("== registry HKCU\\Software\\CorvelSoft\\Notavion:")
    for name in ("InstallPath", "UnInstallEp"):
        print("   %-12s %s" % (name, harness.reg_query(name)))
    if install_path:
        folder = harness.unix_path(install_path)
        print("== installed folder %s (%s):" % (install_path, folder))
        for name in sorted(os.listdir(folder)):
            print("   %10d  %s" % (os.path.getsize(os.path.join(folder, name)), name))
    print("== analytics events the collector received:")
    for event, name in machine.events():
        print("   %s %s" % (event, name))
    print("== screenshots: %s" % machine.artifacts)


if __name__ == "__main__":
    main()
