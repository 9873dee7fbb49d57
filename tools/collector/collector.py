#!/usr/bin/env python3
"""A stand-in analytics collection endpoint for tests.

It accepts the upload POST on UPLOAD_PATH (another path is 404) from the
SDK's User-Agent (another is 400), decodes the body ("data_list=" +
percent-encoded Base64 of gzip + "&gzip=1"), checks that it is a JSON array
of objects, appends each record as one JSON line to --records ("-":
standard output, after the PORT line) and answers 200.

Fault modes: --status N answers N instead; --fail-first K answers 500 to the
first K posts; --delay S waits S seconds before answering; --close drops the
connection without an answer.

It also answers the location-and-time request (POST /api/location_and_time):
it checks the X-HM-Time and X-HM-Credential headers (403 when wrong) and
answers --location-reply (a JSON text); --location-fail-first K answers the
first K requests with a reply that lacks "country". Each location request
is logged on the records stream as {"location_request":{...}}.

--port 0 picks a free port; the first line on standard output is
"PORT <n>". It serves 127.0.0.1 only and stops on SIGTERM or when its
standard input closes (so a test that dies never leaves it behind).

--shared runs one long-lived collector for programs that cannot start this
one themselves (the Windows tests under Wine). Its port serves sessions,
each a collector of its own with its own fault options, counters, records
and loopback port:
  POST /session            body: the fault options, one argument a line;
                           answers "<id> <port>"; the session's uploads and
                           location requests go to http://127.0.0.1:<port>/...
  GET /s/<id>/records      the session's records (the location log
                           included), one JSON line each, in arrival order
  DELETE /s/<id>           closes the session's port and forgets it
A shared collector ignores its standard input and stops on SIGTERM.
"""
import argparse
import base64
import gzip
import hashlib
import json
import os
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "lib"))
from loopback_tools import (  # noqa: E402
    FaultOptionParser,
    MemorySink,
    OptionError,
    SessionControl,
    StreamSink,
    stop_when_stdin_closes,
)

MAX_BODY = 16 * 1024 * 1024
MAX_OPTIONS_BODY = 64 * 1024
# Sessions of tests that died are never deleted; the cap keeps a runaway
# caller from exhausting ports and threads.
MAX_SESSIONS = 1000
UPLOAD_PATH = "/collect"
USER_AGENT = "CorvelAnalytics CPP SDK 0.9"
LOCATION_PATH = "/api/location_and_time"
LOCATION_SECRET = "Qm7TzR2wLk9pXv4B"
DEFAULT_LOCATION = '{"ip":"203.0.113.7","country":"Testland","country_code":"TL","province":"North","city":"Port"}'
SESSION_PATH = re.compile(r"^/s/(\d+)(/records)?$")


def decode(body):
    text = body.decode("ascii")
    prefix, suffix = "data_list=", "&gzip=1"
    if not (text.startswith(prefix) and text.endswith(suffix)):
        raise ValueError("body is not data_list=...&gzip=1")
    encoded = text[len(prefix):-len(suffix)]
    if any(c in encoded for c in "+/="):
        raise ValueError("Base64 symbols are not percent-encoded")
    records = json.loads(gzip.decompress(base64.b64decode(urllib.parse.unquote(encoded), validate=True)))
    if not isinstance(records, list) or not all(isinstance(r, dict) for r in records):
        raise ValueError("batch is not a JSON array of objects")
    return records


def record_line(record):
    return json.dumps(record, ensure_ascii=False, separators=(",", ":")) + "\n"


class Collector:
    """The state one set of fault options works on: counters and records."""

    def __init__(self, options, sink):
        self.options = options
        self.sink = sink
        self.lock = threading.Lock()
        self.posts = 0
        self.location_requests = 0

    def emit(self, record):
        line = record_line(record)
        with self.lock:
            self.sink.write(line)


class Handler(BaseHTTPRequestHandler):
    """Uploads and location requests for the collector of self.server."""

    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_location(self, collector):
        options = collector.options
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with collector.lock:
            collector.location_requests += 1
            number = collector.location_requests
        stamp = self.headers.get("X-HM-Time", "")
        credential = self.headers.get("X-HM-Credential", "")
        expected = hashlib.md5((LOCATION_PATH + "&&" + LOCATION_SECRET + "&" + stamp).encode()).hexdigest()
        valid = stamp.isdigit() and credential == expected
        collector.emit({"location_request": {"time": stamp, "credential": credential, "valid": valid,
                                             "content_type": self.headers.get("Content-Type", "")}})
        if not valid:
            self.answer(403, b"bad credential")
        elif number <= options.location_fail_first:
            self.answer(200, b'{"note":"busy"}')
        else:
            self.answer(200, options.location_reply.encode("utf-8"))

    def do_POST(self):
        collector = self.server.collector
        options = collector.options
        if self.path == LOCATION_PATH:
            self.do_location(collector)
            return
        if self.path != UPLOAD_PATH:
            self.rfile.read(int(self.headers.get("Content-Length", "0")))
            self.answer(404, b"no such path")
            return
        if self.headers.get("User-Agent", "") != USER_AGENT:
            self.rfile.read(int(self.headers.get("Content-Length", "0")))
            sys.stderr.write("collector: not the SDK's User-Agent: %r\n" % self.headers.get("User-Agent", ""))
            self.answer(400, b"not the SDK's User-Agent")
            return
        with collector.lock:
            collector.posts += 1
            number = collector.posts
        length = int(self.headers.get("Content-Length", "0"))
        if length > MAX_BODY:
            self.answer(413, b"too large")
            return
        body = self.rfile.read(length)
        if options.delay:
            time.sleep(options.delay)
        if options.close:
            self.close_connection = True
            self.connection.close()
            return
        try:
            records = decode(body)
        except Exception as error:  # noqa: BLE001 - any bad body is a 400
            sys.stderr.write("collector: bad body: %s\n" % error)
            self.answer(400, str(error).encode())
            return
        status = options.status
        if number <= options.fail_first:
            status = 500
        if status == 200:
            for record in records:
                collector.emit(record)
        self.answer(status, b"ok" if status == 200 else b"refused")

    def answer(self, status, text):
        self.send_response(status)
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        self.wfile.write(text)


def add_fault_options(parser):
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--fail-first", type=int, default=0)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--close", action="store_true")
    parser.add_argument("--location-reply", default=DEFAULT_LOCATION)
    parser.add_argument("--location-fail-first", type=int, default=0)


def serve(collector, port):
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.collector = collector
    return server


class Session:
    def __init__(self, options):
        self.records = MemorySink()
        self.collector = Collector(options, self.records)
        self.server = serve(self.collector, 0)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05},
                                       daemon=True)
        self.thread.start()

    def records_text(self):
        with self.collector.lock:
            return "".join(self.records.lines)

    def close(self):
        # Once this returns the port refuses connections, as a stopped
        # single collector's would.
        self.server.shutdown()
        self.server.server_close()


class SessionHandler(SessionControl, BaseHTTPRequestHandler):
    """The shared collector's own port: creates, reads and ends sessions."""

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        if self.path != "/session":
            self.discard(length)
            self.answer(404, "no such path")
            return
        if length > MAX_OPTIONS_BODY:
            self.discard(length)
            self.answer(413, "options too long")
            return
        text = self.rfile.read(length).decode("utf-8")
        arguments = [line for line in text.split("\n") if line]
        parser = FaultOptionParser(prog="collector session", add_help=False)
        add_fault_options(parser)
        try:
            options = parser.parse_args(arguments)
        except OptionError as error:
            self.answer(400, "bad options: %s" % error)
            return
        self.open_session(lambda number: Session(options), MAX_SESSIONS)

    def do_GET(self):
        match, session = self.find_session(SESSION_PATH)
        if not match or not match.group(2) or not session:
            self.answer(404, "no such session")
            return
        self.answer(200, session.records_text())

    def do_DELETE(self):
        self.end_session(SESSION_PATH)

    def discard(self, length):
        self.rfile.read(min(length, MAX_BODY))
        self.close_connection = True


def run_shared(port):
    server = ThreadingHTTPServer(("127.0.0.1", port), SessionHandler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.sessions = {}
    server.last_id = 0
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--records", default="")
    parser.add_argument("--shared", action="store_true")
    add_fault_options(parser)
    options = parser.parse_args()
    if options.shared:
        run_shared(options.port)
        return

    server = serve(Collector(options, StreamSink(options.records)), options.port)
    print("PORT %d" % server.server_address[1], flush=True)

    stop_when_stdin_closes(server)
    server.serve_forever(poll_interval=0.05)


if __name__ == "__main__":
    main()
