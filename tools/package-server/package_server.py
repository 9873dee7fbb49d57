#!/usr/bin/env python3
"""A stand-in package server for the download tests.

It serves the files of a folder (--root DIR) the way the product's download
server does: the product address /software/465 (and every --alias PATH)
answers 302 to http://127.0.0.1:<port>/<md5>/<name>, the package in a
folder named after its MD5 digest (32 lower-case hex digits). The package is
--package NAME inside the root, by default the only file there (looked up
at each request, so files may arrive after the start). Any file of the root
is served under /<its md5>/<name>, also under its upper-case digest and the
wrong digest that the fault modes below redirect to, and under
/files/<name>; other paths are 404.

HEAD and GET answer with Content-Length and Accept-Ranges: bytes. One
Range per request is honoured: "bytes=N-", "bytes=first-last" (a last past
the end is cut to the end) and "bytes=-suffix" answer 206 with
Content-Range; a first at or past the end answers 416 with
"Content-Range: bytes */<size>"; several ranges or a malformed header are
ignored (200, the whole file).

Fault modes: --fault [WHERE=]MODE[:ARG...] (repeatable). WHERE, when
given, is a comma-separated list of methods (upper case: HEAD, GET) and
targets ("product": the product address and its aliases; "package": any
/<digest>/<name> file; an exact path such as /software/465; or upto:LAST, a
request whose Range header asks for bytes up to LAST, "bytes=N-LAST"); a fault
applies to a request that matches one of its methods (any, when none is
named) and one of its targets (any, when none is named). Where a mode takes
a count K, only the first K requests it applies to get it (every request
when K is left out). Modes:
  status:CODE[:K]      answer CODE (with a short text body) instead
  retry-after:SECONDS  a status answer (above) carries "Retry-After:
                       SECONDS" (a busy server's 503 naming its pause)
  no-length            no Content-Length: the GET body ends when the
                       connection closes, HEAD lacks the header
  chunked              no Content-Length: a chunked GET body, HEAD lacks it
  cut:N[:K]            a GET body stops after N bytes and the connection
                       closes, though Content-Length promised more
  stall:N[:K]          a GET body stops after N bytes and the connection
                       stays open, silent, until the client closes it or
                       --stall-seconds pass (then it closes)
  announce:BYTES       a HEAD answer gives Content-Length BYTES instead of
                       the size (a package larger than the client can
                       handle, without serving one); GET is unchanged
  ignore-range         Range is ignored: 200 and the whole file
  gzip                 Content-Encoding: gzip; the whole file compressed
                       (Range ignored), Content-Length the compressed size
  rate:BYTES_PER_SEC   a GET body is sent no faster than that
  wrong-digest         the product redirects to a folder of 32 hex digits
                       that is not the file's MD5 (the file is served there)
  upper-digest         the product redirects to the upper-case digest folder
  no-digest            the product redirects to /files/<name>, a folder not
                       named after a digest (every file is served there)
  redirect-loop        the product redirects to /loop?back=<its path>, which
                       redirects back: A -> B -> A ... without an end
  redirect-ftp         the product redirects to ftp://127.0.0.1:<port>/<name>
                       (this server's port, which answers no FTP)
  silent[:K]           no answer at all: the connection stays open and
                       silent until the client closes it or --stall-seconds
                       pass (a server that accepted and hung)
  drop[:K]             the connection closes without an answer
  cut-headers[:K]      the status line and part of a header, then the
                       connection closes
Examples: --fault HEAD=status:404 (only header requests fail),
--fault status:503:2 --fault retry-after:1 (the first two requests are
told to come back in a second),
--fault package=cut:1000:1 (the first body request of the file is cut),
--fault product=wrong-digest.

Every GET and HEAD is logged, once answered, as one JSON line
{"method","path","range","status","bytes"} (path as sent; range the Range
header, "" without one; bytes: body bytes written) to --log FILE ("-":
standard output after the PORT line).

TLS: --tls-cert FILE --tls-key FILE (PEM; the certificate file may hold
its chain) serve https instead, and the product's redirect names https.

--port 0 picks a free port; the first line on standard output is
"PORT <n>". It serves 127.0.0.1 only and stops on SIGTERM or when its
standard input closes (so a test that dies never leaves it behind). By hand:
package_server.py --root DIR --port 8080.

--shared runs one long-lived server for programs that cannot start this one
themselves (the Windows tests under Wine) or that want to upload their files.
Its port serves sessions, each a package server of its own with its own
options, files, request log and loopback port:
  POST /session              body: the options (--package, --alias, --fault,
                             --stall-seconds, --tls-cert, --tls-key), one
                             argument a line; answers
                             "<id> <port>"; the session serves
                             http://127.0.0.1:<port>/...
  PUT /s/<id>/files/<name>   body: the file's bytes (at most
                             MAX_UPLOAD_BYTES), stored in the session's own
                             temporary root; answers the file's MD5
  GET /s/<id>/log            the session's request log, one JSON line each
                             in the order the requests arrived, once no request of it is being answered (or
                             after SETTLE_SECONDS)
  DELETE /s/<id>             closes the session's port, ends its stalls and
                             removes its files
A shared server ignores its standard input (unless --watch-stdin) and stops
on SIGTERM; its temporary files go with it.
"""
import argparse
import gzip
import hashlib
import io
import json
import os
import re
import select
import shutil
import signal
import socket
import ssl
import sys
import tempfile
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

PRODUCT_PATH = "/software/465"
LOOP_PATH = "/loop"
DIGEST_PATH = re.compile(r"^/([0-9A-Fa-f]{32})/([^/]+)$")
PLAIN_PATH = re.compile(r"^/files/([^/]+)$")
SESSION_PATH = re.compile(r"^/s/(\d+)(/log|/files/([^/]+))?$")
MAX_UPLOAD_BYTES = 64 * 1024 * 1024
# What the live sessions hold together; sessions of tests that died are
# never deleted and must not fill the disk.
MAX_STORED_BYTES = 512 * 1024 * 1024
MAX_OPTIONS_BODY = 64 * 1024
MAX_SESSIONS = 1000
DEFAULT_STALL_SECONDS = 30.0
MAX_STALL_SECONDS = 600.0
# A log read waits this long at most for requests still being answered.
SETTLE_SECONDS = 5.0
SEND_BLOCK = 64 * 1024
# How often a stall looks whether its client or its session has gone.
STALL_POLL_SECONDS = 0.05
COPY_BLOCK = 1024 * 1024


# mode: (argument names, how many of them are required)
MODES = {
    "status": (("code", "times"), 1),
    "retry-after": (("seconds",), 1),
    "no-length": ((), 0),
    "chunked": ((), 0),
    "cut": (("bytes", "times"), 1),
    "stall": (("bytes", "times"), 1),
    "announce": (("bytes",), 1),
    "ignore-range": ((), 0),
    "gzip": ((), 0),
    "rate": (("bytes_per_second",), 1),
    "wrong-digest": ((), 0),
    "upper-digest": ((), 0),
    "no-digest": ((), 0),
    "redirect-loop": ((), 0),
    "redirect-ftp": ((), 0),
    "silent": (("times",), 0),
    "drop": (("times",), 0),
    "cut-headers": (("times",), 0),
}
# Modes that shape a file's answer; the redirect ones shape the product's.
FILE_MODES = {"no-length", "chunked", "announce", "cut", "stall", "ignore-range", "gzip", "rate"}
BODY_MODES = {"cut", "stall", "rate"}  # need a body: GET only
PRODUCT_MODES = {"wrong-digest", "upper-digest", "no-digest", "redirect-loop", "redirect-ftp"}


class Fault:
    """One --fault: where it applies, what it does, how often it is left."""

    def __init__(self, text):
        where, _, what = text.rpartition("=")
        pieces = what.split(":")
        self.mode = pieces[0]
        if self.mode not in MODES:
            raise argparse.ArgumentTypeError("unknown fault mode %r" % self.mode)
        names, required = MODES[self.mode]
        values = pieces[1:]
        if not required <= len(values) <= len(names):
            raise argparse.ArgumentTypeError("fault %r takes %s" % (self.mode, ":".join(names) or "no argument"))
        self.arguments = {}
        for name, value in zip(names, values):
            if not value.isdigit():
                raise argparse.ArgumentTypeError("fault %r: %s must be a whole number" % (self.mode, name))
            self.arguments[name] = int(value)
        if self.mode == "status" and not 100 <= self.arguments["code"] <= 599:
            raise argparse.ArgumentTypeError("fault status: code must be 100-599")
        if self.mode == "rate" and self.arguments["bytes_per_second"] <= 0:
            raise argparse.ArgumentTypeError("fault rate: bytes_per_second must be positive")
        self.methods = set()
        self.targets = []
        for word in filter(None, where.split(",")):
            if word.isalpha() and word.isupper():
                self.methods.add(word)
            elif word in ("product", "package") or word.startswith("/") or re.fullmatch(r"upto:\d+", word):
                self.targets.append(word)
            else:
                raise argparse.ArgumentTypeError("fault %r: %r is neither a method nor a target" % (text, word))
        self.left = self.arguments.get("times")
        self.lock = threading.Lock()

    def matches(self, method, kind, path, range_header):
        if self.methods and method not in self.methods:
            return False
        if not self.targets:
            return True
        last = re.fullmatch(r"\s*bytes\s*=\s*\d*\s*-\s*(\d+)\s*", range_header or "")
        upto = "upto:%d" % int(last.group(1)) if last else None
        return any(target in (kind, path, upto) for target in self.targets)

    def take(self):
        """True when the fault acts on this request (counting it)."""
        with self.lock:
            if self.left is None:
                return True
            if self.left <= 0:
                return False
            self.left -= 1
            return True


def stall_seconds(text):
    value = float(text)
    if not 0 <= value <= MAX_STALL_SECONDS:
        raise argparse.ArgumentTypeError("stall seconds must be 0-%g" % MAX_STALL_SECONDS)
    return value


def add_site_options(parser):
    parser.add_argument("--package", default="")
    parser.add_argument("--alias", action="append", default=[])
    parser.add_argument("--fault", action="append", default=[], type=Fault)
    parser.add_argument("--stall-seconds", type=stall_seconds, default=DEFAULT_STALL_SECONDS)
    parser.add_argument("--tls-cert", default="")
    parser.add_argument("--tls-key", default="")


def wrong_digest(digest):
    # 32 lower-case hex digits, stable for a file, and never its MD5.
    return hashlib.md5(b"not the digest of " + digest.encode()).hexdigest()


class Site:
    """What one set of options serves: a root, its faults and its log."""

    def __init__(self, options, root, sink):
        self.root = root
        self.package_name = options.package
        self.product_paths = [PRODUCT_PATH] + list(options.alias)
        self.faults = options.fault
        self.stall_seconds = options.stall_seconds
        self.tls = None
        if options.tls_cert or options.tls_key:
            self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self.tls.load_cert_chain(options.tls_cert, options.tls_key)
        self.sink = sink
        self.lock = threading.Lock()
        self.settled = threading.Condition(self.lock)
        self.in_flight = 0
        self.arrivals = 0
        self.closing = threading.Event()
        self.digests = {}  # name -> ((size, mtime), md5)

    def file_path(self, name):
        if name in ("", ".", "..") or "/" in name or "\0" in name:
            return None
        path = os.path.join(self.root, name)
        return path if os.path.isfile(path) else None

    def package(self):
        """The package's name, or None when there is none to name."""
        if self.package_name:
            return self.package_name if self.file_path(self.package_name) else None
        names = [name for name in sorted(os.listdir(self.root)) if self.file_path(name)]
        return names[0] if len(names) == 1 else None

    def digest(self, name):
        path = os.path.join(self.root, name)
        status = os.stat(path)
        stamp = (status.st_size, status.st_mtime_ns)
        with self.lock:
            known = self.digests.get(name)
        if known and known[0] == stamp:
            return known[1]
        md5 = hashlib.md5()
        with open(path, "rb") as source:
            for block in iter(lambda: source.read(COPY_BLOCK), b""):
                md5.update(block)
        with self.lock:
            self.digests[name] = (stamp, md5.hexdigest())
        return md5.hexdigest()

    def begin(self):
        """The request's place in the log: the order in which requests
        arrived, whichever is answered first."""
        with self.lock:
            self.in_flight += 1
            self.arrivals += 1
            return self.arrivals

    def end(self, arrival, entry):
        line = json.dumps(entry, ensure_ascii=False, separators=(",", ":")) + "\n"
        with self.lock:
            self.sink.write(line, arrival)
            self.in_flight -= 1
            self.settled.notify_all()

    def settle(self):
        with self.lock:
            self.settled.wait_for(lambda: self.in_flight == 0, timeout=SETTLE_SECONDS)


def parse_range(header, size):
    """(first, last) of a single byte range, "unsatisfiable", or None to
    answer with the whole file."""
    match = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header or "")
    if not match or match.group(1) == match.group(2) == "":
        return None
    first_text, last_text = match.groups()
    if first_text == "":
        suffix = int(last_text)
        if suffix == 0:
            return "unsatisfiable"
        return (max(0, size - suffix), size - 1) if size else "unsatisfiable"
    first = int(first_text)
    if last_text and int(last_text) < first:
        return None
    if first >= size:
        return "unsatisfiable"
    return first, (min(int(last_text), size - 1) if last_text else size - 1)


class RequestFaults:
    """The faults whose place matches one request."""

    def __init__(self, site, method, kind, path, range_header):
        self.faults = [fault for fault in site.faults if fault.matches(method, kind, path, range_header)]

    def take(self, mode):
        """The first fault of that mode that acts on this request, or None."""
        return next((fault for fault in self.faults if fault.mode == mode and fault.take()), None)


class Handler(BaseHTTPRequestHandler):
    """The files, redirects and faults of self.server.site."""

    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer_logged("HEAD")

    def do_GET(self):
        self.answer_logged("GET")

    def answer_logged(self, method):
        site = self.server.site
        entry = {"method": method, "path": self.path, "range": self.headers.get("Range", ""), "status": 0,
                 "bytes": 0}
        arrival = site.begin()
        try:
            self.answer(site, method, entry)
        except (ConnectionError, TimeoutError):
            self.close_connection = True
        finally:
            site.end(arrival, entry)

    def answer(self, site, method, entry):
        address = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(address.path)
        if path in site.product_paths:
            kind = "product"
        elif path == LOOP_PATH:
            kind = "loop"
        elif DIGEST_PATH.match(path) or PLAIN_PATH.match(path):
            kind = "package"
        else:
            kind = "other"
        faults = RequestFaults(site, method, kind, path, self.headers.get("Range"))
        if faults.take("silent"):
            self.stall(site)
            self.close_connection = True
            return
        if faults.take("drop"):
            self.close_connection = True
            return
        if faults.take("cut-headers"):
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Le")
            self.close_connection = True
            return
        status = faults.take("status")
        if status:
            later = faults.take("retry-after")
            headers = {"Retry-After": str(later.arguments["seconds"])} if later else None
            self.send_text(method, entry, status.arguments["code"], "fault: status", headers)
        elif kind == "product":
            self.redirect_product(site, method, entry, path, faults)
        elif kind == "loop":
            back = urllib.parse.parse_qs(address.query).get("back", [""])[0]
            if back.startswith("/"):
                self.redirect(method, entry, back)
            else:
                self.send_text(method, entry, 404, "no way back")
        elif kind == "package":
            self.send_file(site, method, entry, path, faults)
        else:
            self.send_text(method, entry, 404, "no such path")

    def redirect_product(self, site, method, entry, path, faults):
        name = site.package()
        if name is None:
            self.send_text(method, entry, 404, "no package: the root must hold one file, or name it with --package")
            return
        if faults.take("redirect-loop"):
            self.redirect(method, entry, LOOP_PATH + "?back=" + urllib.parse.quote(path, safe="/"))
            return
        if faults.take("no-digest"):
            self.redirect(method, entry, "/files/" + urllib.parse.quote(name))
            return
        if faults.take("redirect-ftp"):
            location = "ftp://127.0.0.1:%d/%s" % (self.server.server_address[1], urllib.parse.quote(name))
            self.send_text(method, entry, 302, "see " + location, {"Location": location})
            return
        digest = site.digest(name)
        if faults.take("wrong-digest"):
            digest = wrong_digest(digest)
        elif faults.take("upper-digest"):
            digest = digest.upper()
        self.redirect(method, entry, "/%s/%s" % (digest, urllib.parse.quote(name)))

    def redirect(self, method, entry, target):
        port = self.server.server_address[1]
        scheme = "https" if self.server.site.tls else "http"
        self.send_text(method, entry, 302, "see " + target,
                       {"Location": "%s://127.0.0.1:%d%s" % (scheme, port, target)})

    def send_file(self, site, method, entry, path, faults):
        plain = PLAIN_PATH.match(path)
        folder, name = (None, plain.group(1)) if plain else DIGEST_PATH.match(path).groups()
        if not site.file_path(name):
            self.send_text(method, entry, 404, "no such file")
            return
        digest = site.digest(name)
        if folder is not None and folder not in (digest, digest.upper(), wrong_digest(digest)):
            self.send_text(method, entry, 404, "not the digest of that file")
            return
        with open(os.path.join(site.root, name), "rb") as source:
            self.send_open_file(site, method, entry, source, faults)

    def send_open_file(self, site, method, entry, source, faults):
        size = os.fstat(source.fileno()).st_size
        headers = {"Content-Type": "application/octet-stream"}
        if faults.take("gzip"):
            # Compressed whole, as a server compressing on the fly does; it
            # cannot serve ranges of that.
            source = io.BytesIO(gzip.compress(source.read()))
            first, length, status = 0, len(source.getbuffer()), 200
            headers["Content-Encoding"] = "gzip"
        else:
            wanted = None if faults.take("ignore-range") else parse_range(self.headers.get("Range"), size)
            if wanted == "unsatisfiable":
                self.send_text(method, entry, 416, "range not satisfiable", {"Content-Range": "bytes */%d" % size})
                return
            headers["Accept-Ranges"] = "bytes"
            if wanted is None:
                first, length, status = 0, size, 200
            else:
                first, last = wanted
                length, status = last - first + 1, 206
                headers["Content-Range"] = "bytes %d-%d/%d" % (first, last, size)
        chunked = faults.take("chunked") is not None
        if chunked:
            headers["Transfer-Encoding"] = "chunked"
        elif faults.take("no-length"):
            headers["Connection"] = "close"
            self.close_connection = True
        else:
            headers["Content-Length"] = str(length)
            announce = faults.take("announce") if method == "HEAD" else None
            if announce:
                headers["Content-Length"] = str(announce.arguments["bytes"])
        cut = stall = rate = None
        if method == "GET":
            cut = faults.take("cut")
            stall = None if cut else faults.take("stall")
            rate = faults.take("rate")
        self.send_response(status)
        for key, value in headers.items():
            self.send_header(key, value)
        self.end_headers()
        entry["status"] = status
        if method != "GET":
            return
        count = length
        if cut or stall:
            count = min(length, (cut or stall).arguments["bytes"])
        source.seek(first)
        self.send_body(entry, source, count, chunked, rate.arguments["bytes_per_second"] if rate else 0)
        if stall:
            self.stall(site)
        if cut or stall:
            self.close_connection = True
        elif chunked:
            self.wfile.write(b"0\r\n\r\n")

    def send_body(self, entry, source, count, chunked, rate):
        block_size = SEND_BLOCK if not rate else max(1, min(SEND_BLOCK, rate // 20))
        started = time.monotonic()
        while entry["bytes"] < count:
            block = source.read(min(block_size, count - entry["bytes"]))
            if not block:
                break
            if chunked:
                self.wfile.write(b"%x\r\n" % len(block) + block + b"\r\n")
            else:
                self.wfile.write(block)
            entry["bytes"] += len(block)
            if rate:
                delay = started + entry["bytes"] / rate - time.monotonic()
                if delay > 0:
                    time.sleep(delay)

    def stall(self, site):
        """Holds the connection open and silent until the client closes it,
        the session ends or --stall-seconds pass."""
        deadline = time.monotonic() + site.stall_seconds
        while not site.closing.is_set():
            left = deadline - time.monotonic()
            if left <= 0:
                return
            readable, _, _ = select.select([self.connection], [], [], min(left, STALL_POLL_SECONDS))
            if readable:
                try:
                    if not self.connection.recv(1, socket.MSG_PEEK):
                        return  # the client closed its end
                except OSError:
                    return
                time.sleep(min(left, STALL_POLL_SECONDS))  # it sent more; stay silent

    def send_text(self, method, entry, status, text, headers=None):
        data = text.encode("utf-8")
        self.send_response(status)
        for key, value in (headers or {}).items():
            self.send_header(key, value)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        entry["status"] = status
        if method != "HEAD":
            self.wfile.write(data)
            entry["bytes"] = len(data)


class QuietServer(ThreadingHTTPServer):
    """Clients that hang up mid-answer are what the faults provoke, and
    clients that refuse the certificate what the TLS tests do; they are
    not worth a traceback (nor a full error pipe of a parent that never
    reads it)."""

    daemon_threads = True

    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError, ssl.SSLError)):
            return
        super().handle_error(request, client_address)


def serve(site, port):
    server = QuietServer(("127.0.0.1", port), Handler)
    server.site = site
    if site.tls:
        # The handshake on the request's own thread (its first read), so
        # that a client that refuses the certificate, or says nothing,
        # never holds the accepting loop.
        server.socket = site.tls.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    return server


class Session:
    def __init__(self, options, folder):
        self.folder = folder
        self.root = os.path.join(folder, "root")
        os.mkdir(self.root)
        self.log = MemorySink()
        self.site = Site(options, self.root, self.log)
        self.stored = {}  # name -> size
        self.uploads = 0
        self.server = serve(self.site, 0)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05},
                                       daemon=True)
        self.thread.start()

    def log_text(self):
        self.site.settle()
        with self.site.lock:
            return "".join(self.log.lines)

    def close(self):
        # Once this returns the port refuses connections, as a stopped
        # single server's would.
        self.site.closing.set()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.folder, ignore_errors=True)


class SessionHandler(SessionControl, BaseHTTPRequestHandler):
    """The shared server's own port: creates, fills, reads and ends sessions."""

    def do_POST(self):
        length = self.body_length()
        if length is None:
            return
        if self.path != "/session":
            self.refuse(404, "no such path")
            return
        if length > MAX_OPTIONS_BODY:
            self.refuse(413, "options too long")
            return
        text = self.rfile.read(length).decode("utf-8", "replace")
        parser = FaultOptionParser(prog="package server session", add_help=False)
        add_site_options(parser)
        try:
            options = parser.parse_args([line for line in text.split("\n") if line])
        except OptionError as error:
            self.answer(400, "bad options: %s" % error)
            return
        folder = self.server.folder
        self.open_session(
            lambda number: Session(options, tempfile.mkdtemp(prefix="session-%d-" % number, dir=folder)),
            MAX_SESSIONS)

    def do_PUT(self):
        length = self.body_length()
        if length is None:
            return
        match, session = self.find_session(SESSION_PATH)
        if not session or not match.group(3):
            self.refuse(404, "no such session")
            return
        name = urllib.parse.unquote(match.group(3))
        if not valid_file_name(name):
            self.refuse(400, "not a plain file name")
            return
        if length > MAX_UPLOAD_BYTES:
            self.refuse(413, "a file may have %d bytes at most" % MAX_UPLOAD_BYTES)
            return
        shared = self.server
        with shared.lock:
            growth = length - session.stored.get(name, 0)
            if shared.stored + growth > MAX_STORED_BYTES:
                self.refuse(507, "the sessions hold too much already")
                return
            # Counted before the bytes arrive, so that two uploads cannot
            # both pass the cap.
            shared.stored += growth
            session.stored[name] = length
            session.uploads += 1
            partial = os.path.join(session.folder, "upload-%d" % session.uploads)
        md5 = hashlib.md5()
        try:
            with open(partial, "wb") as out:
                left = length
                while left:
                    block = self.rfile.read(min(COPY_BLOCK, left))
                    if not block:
                        raise ConnectionError("the upload ended early")
                    md5.update(block)
                    out.write(block)
                    left -= len(block)
            os.replace(partial, os.path.join(session.root, name))
        except (ConnectionError, OSError) as error:
            with shared.lock:
                shared.stored -= growth
                session.stored[name] -= growth
            self.refuse(500, "storing failed: %s" % error)
            return
        self.answer(200, md5.hexdigest() + "\n")

    def do_GET(self):
        match, session = self.find_session(SESSION_PATH)
        if not session or match.group(2) != "/log":
            self.answer(404, "no such session")
            return
        self.answer(200, session.log_text())

    def do_DELETE(self):
        self.end_session(SESSION_PATH, self.forget_stored)

    def forget_stored(self, session):
        # The session's files leave the total the sessions hold together.
        self.server.stored -= sum(session.stored.values())

    def body_length(self):
        text = self.headers.get("Content-Length")
        if text is None or not text.isdigit():
            self.refuse(411, "Content-Length needed")
            return None
        return int(text)

    def refuse(self, status, text):
        # The body is left unread, so the connection cannot carry more.
        self.close_connection = True
        self.answer(status, text)


def valid_file_name(name):
    return name not in ("", ".", "..") and not any(c in name for c in "/\\\0")


def stop_on_sigterm():
    def stop(signum, frame):
        raise SystemExit(0)

    signal.signal(signal.SIGTERM, stop)


def run_shared(port, watch_stdin):
    server = QuietServer(("127.0.0.1", port), SessionHandler)
    server.lock = threading.Lock()
    server.sessions = {}
    server.last_id = 0
    server.stored = 0
    server.folder = tempfile.mkdtemp(prefix="notavion-package-server-")
    try:
        stop_on_sigterm()
        print("PORT %d" % server.server_address[1], flush=True)
        if watch_stdin:
            stop_when_stdin_closes(server)
        server.serve_forever(poll_interval=0.05)
    finally:
        shutil.rmtree(server.folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root", default="")
    parser.add_argument("--log", default="")
    parser.add_argument("--shared", action="store_true")
    parser.add_argument("--watch-stdin", action="store_true",
                        help="with --shared: stop when standard input closes, as the single server does")
    add_site_options(parser)
    options = parser.parse_args()
    if options.shared:
        run_shared(options.port, options.watch_stdin)
        return
    if not os.path.isdir(options.root):
        parser.error("--root must name a folder")
    server = serve(Site(options, options.root, StreamSink(options.log)), options.port)
    stop_on_sigterm()
    print("PORT %d" % server.server_address[1], flush=True)
    stop_when_stdin_closes(server)
    server.serve_forever(poll_interval=0.05)


if __name__ == "__main__":
    main()
