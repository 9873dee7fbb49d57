"""A screen reader's ears: reader_probe.exe (tests/ui/windows) in the same
prefix, hooked to every WinEvent of the other programs from before the
installer starts until the test stops it; each event comes with the name
and value the reader read of its object when it came."""

import os
import subprocess

from .machine import windows_path
from .settings import BIN, WINE_RUN, E2eError, wait_for

# The WinEvents the tests look for.
EVENT_NAMES = {
    0x0002: "alert",
    0x0010: "dialogstart",
    0x0011: "dialogend",
    0x8004: "reorder",
    0x8005: "focus",
    0x8006: "selection",
    0x800A: "state",
    0x800C: "name",
    0x800E: "value",
}


class ReaderListener:
    def __init__(self, work):
        self.ready = os.path.join(work, "reader-ready")
        self.stop_file = os.path.join(work, "reader-stop")
        self.output = os.path.join(work, "reader-events.txt")
        for path in (self.ready, self.stop_file, self.output):
            if os.path.exists(path):
                os.remove(path)
        self.process = subprocess.Popen(
            [WINE_RUN, os.path.join(BIN, "reader_probe.exe"), "listen", "0", windows_path(self.ready),
             windows_path(self.stop_file), windows_path(self.output)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(self.ready) or self.process.poll() is not None, what="the reader's hook")
        if not os.path.exists(self.ready):
            raise E2eError("the reader could not hook the events (status %r)" % self.process.returncode)

    def stop(self):
        """Stops listening; every event heard, in order, as dicts with
        event (a name of EVENT_NAMES or the number in hexadecimal), window
        (its class), object, child, name and value."""
        if self.process.poll() is None:
            with open(self.stop_file, "w") as stop:
                stop.write("stop\n")
            try:
                self.process.wait(60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                raise E2eError("the reader did not stop")
        if not os.path.exists(self.output):
            raise E2eError("the reader wrote nothing (status %r)" % self.process.returncode)
        events = []
        with open(self.output, encoding="utf-8") as heard:
            for line in heard:
                fields = line.rstrip("\n").split("\t")
                if len(fields) < 7:
                    continue
                number = int(fields[0], 16)
                events.append({"event": EVENT_NAMES.get(number, fields[0]), "window": fields[2],
                               "object": int(fields[3]), "child": int(fields[4]), "name": fields[5],
                               "value": fields[6]})
        return events
