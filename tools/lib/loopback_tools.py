"""Pieces shared by the stand-in servers of the tests (tools/collector,
tools/package-server): where their lines go, session options that fail
without exiting, and stopping when the starting test goes away."""

import argparse
import sys
import threading


class OptionError(Exception):
    pass


class FaultOptionParser(argparse.ArgumentParser):
    """Raises instead of exiting, so that a shared server can answer a
    session's bad options with 400."""

    def error(self, message):
        raise OptionError(message)


class StreamSink:
    """Writes lines to standard output ("-") or appends them to a file."""

    def __init__(self, target):
        self.target = target

    def write(self, line):
        if self.target == "-":
            sys.stdout.write(line)
            sys.stdout.flush()
        elif self.target:
            with open(self.target, "a", encoding="utf-8") as out:
                out.write(line)


class MemorySink:
    """Keeps a session's lines until they are read."""

    def __init__(self):
        self.lines = []

    def write(self, line):
        self.lines.append(line)


def stop_when_stdin_closes(server):
    """Shuts the server down once its standard input ends, so that a test
    that dies never leaves it behind."""

    def watch():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except Exception:  # noqa: BLE001 - any end of the input stops it
            pass
        server.shutdown()

    threading.Thread(target=watch, daemon=True).start()
