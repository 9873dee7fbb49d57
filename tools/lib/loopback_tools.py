"""Pieces shared by the stand-in servers of the tests (tools/collector,
tools/package-server, tools/forward-proxy): where their lines go, session options that fail
without exiting, stopping when the starting test goes away, and the
session bookkeeping of a shared server."""

import argparse
import bisect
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

    def write(self, line, rank=None):
        # A stream is read as it grows: lines go out as they are written
        # and the rank is not kept.
        if self.target == "-":
            sys.stdout.write(line)
            sys.stdout.flush()
        elif self.target:
            with open(self.target, "a", encoding="utf-8") as out:
                out.write(line)


class MemorySink:
    """Keeps a session's lines until they are read: in the order of their
    ranks when the writer gives them (a request that arrived first may be
    answered last), else in the order written."""

    def __init__(self):
        self.lines = []
        self._ranks = []

    def write(self, line, rank=None):
        at = len(self.lines) if rank is None else bisect.bisect(self._ranks, rank)
        self.lines.insert(at, line)
        self._ranks.insert(at, rank if rank is not None else float("inf"))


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


class SessionControl:
    """The session bookkeeping of a shared server's own port, for a
    BaseHTTPRequestHandler whose server carries `lock`, `sessions` (id ->
    session with `port` and close()) and `last_id`: opening a session,
    finding one by its path and ending one."""

    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def open_session(self, make_session, limit):
        """Registers make_session(id)'s session under a new id and answers
        "<id> <port>"; 503 once limit sessions are open."""
        shared = self.server
        with shared.lock:
            if len(shared.sessions) >= limit:
                self.answer(503, "too many sessions")
                return
            shared.last_id += 1
            number = shared.last_id
            session = make_session(number)
            shared.sessions[number] = session
        self.answer(200, "%d %d\n" % (number, session.port))

    def find_session(self, path_pattern):
        match = path_pattern.match(self.path)
        if not match:
            return match, None
        with self.server.lock:
            return match, self.server.sessions.get(int(match.group(1)))

    def end_session(self, path_pattern, forget=None):
        """Ends the session the path names; forget(session), when given,
        runs under the lock as the session leaves the server's books."""
        match = path_pattern.match(self.path)
        session = None
        if match and not match.group(2):
            with self.server.lock:
                session = self.server.sessions.pop(int(match.group(1)), None)
                if session and forget:
                    forget(session)
        if not session:
            self.answer(404, "no such session")
            return
        session.close()
        self.answer(200, "deleted")

    def answer(self, status, text):
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
