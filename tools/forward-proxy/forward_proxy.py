#!/usr/bin/env python3
"""A loopback forward HTTP proxy for tests, which logs what passes through it.

Its port serves sessions, each a proxy of its own on a loopback port:
  POST /session        starts one; answers "<id> <port>"
  GET /s/<id>/log      one line per request the proxy forwarded, in arrival
                       order: "<METHOD> <absolute address>", or
                       "CONNECT <host>:<port>" for a tunnel
  DELETE /s/<id>       closes the session's port and forgets it

A proxy forwards requests in absolute form ("GET http://127.0.0.1:8080/x
HTTP/1.1") and CONNECT tunnels, to 127.0.0.1 and localhost only (any other
host is answered 403: tests reach no other address). Each forwarded request
goes out with "Connection: close", so one client connection carries one
request and its answer, relayed byte for byte.

--port 0 picks a free port; the first line on standard output is
"PORT <n>". It serves 127.0.0.1 only and stops on SIGTERM or when its
standard input closes; with --shared (one long-lived proxy for the Windows
tests under Wine) it ignores its standard input.
"""
import argparse
import os
import re
import socket
import socketserver
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "lib"))
from loopback_tools import SessionControl, stop_when_stdin_closes  # noqa: E402

MAX_HEAD = 64 * 1024
MAX_LOG_LINES = 100000
# Sessions of tests that died are never deleted; the cap keeps a runaway
# from taking the machine's ports.
MAX_SESSIONS = 256
ALLOWED_HOSTS = {"127.0.0.1", "localhost"}
SESSION_PATH = re.compile(r"^/s/(\d+)(/log)?$")
ABSOLUTE = re.compile(r"^http://([^/:?#]+)(?::(\d+))?([^ ]*)$", re.IGNORECASE)
HOP_HEADERS = {"connection", "proxy-connection", "keep-alive", "proxy-authorization"}


def relay(source, target):
    """Copies until source ends, then ends target's sending side."""
    try:
        while True:
            data = source.recv(256 * 1024)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    try:
        target.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def pipe_both_ways(client, upstream):
    back = threading.Thread(target=relay, args=(upstream, client), daemon=True)
    back.start()
    relay(client, upstream)
    back.join()


class ProxyHandler(socketserver.BaseRequestHandler):
    def handle(self):
        client = self.request
        head = b""
        while b"\r\n\r\n" not in head:
            if len(head) > MAX_HEAD:
                return
            data = client.recv(65536)
            if not data:
                return
            head += data
        head, rest = head.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            self.refuse(400)
            return
        method, target, version = parts
        if method == "CONNECT":
            host, _, port = target.rpartition(":")
            self.server.log(lines[0].rsplit(" ", 1)[0])
            if host not in ALLOWED_HOSTS or not port.isdigit():
                self.refuse(403)
                return
            upstream = self.connect(int(port))
            if not upstream:
                return
            client.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            if rest:
                upstream.sendall(rest)
            pipe_both_ways(client, upstream)
            upstream.close()
            return
        match = ABSOLUTE.match(target)
        if not match:
            self.refuse(400)
            return
        self.server.log("%s %s" % (method, target))
        host, port, path = match.group(1).lower(), int(match.group(2) or 80), match.group(3) or "/"
        if host not in ALLOWED_HOSTS:
            self.refuse(403)
            return
        upstream = self.connect(port)
        if not upstream:
            return
        headers = [line for line in lines[1:] if line.split(":", 1)[0].strip().lower() not in HOP_HEADERS]
        outgoing = "\r\n".join(["%s %s %s" % (method, path, version)] + headers + ["Connection: close", "", ""])
        upstream.sendall(outgoing.encode("latin-1") + rest)
        pipe_both_ways(client, upstream)
        upstream.close()

    def connect(self, port):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=30)
        except OSError:
            self.refuse(502)
            return None

    def refuse(self, status):
        try:
            self.request.sendall(("HTTP/1.1 %d Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                  % status).encode("ascii"))
        except OSError:
            pass


class Proxy(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), ProxyHandler)
        self.lock = threading.Lock()
        self.lines = []

    def log(self, line):
        with self.lock:
            if len(self.lines) < MAX_LOG_LINES:
                self.lines.append(line + "\n")

    def log_text(self):
        with self.lock:
            return "".join(self.lines)


class Session:
    def __init__(self):
        self.proxy = Proxy()
        self.port = self.proxy.server_address[1]
        self.thread = threading.Thread(target=self.proxy.serve_forever, kwargs={"poll_interval": 0.05},
                                       daemon=True)
        self.thread.start()

    def close(self):
        self.proxy.shutdown()
        self.proxy.server_close()


class SessionHandler(SessionControl, BaseHTTPRequestHandler):
    """The proxy's own port: creates, reads and ends sessions."""

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(min(length, MAX_HEAD))
        if self.path != "/session":
            self.answer(404, "no such path")
            return
        self.open_session(lambda number: Session(), MAX_SESSIONS)

    def do_GET(self):
        match, session = self.find_session(SESSION_PATH)
        if not match or not match.group(2) or not session:
            self.answer(404, "no such session")
            return
        self.answer(200, session.proxy.log_text())

    def do_DELETE(self):
        self.end_session(SESSION_PATH)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--shared", action="store_true")
    options = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", options.port), SessionHandler)
    server.daemon_threads = True
    server.lock = threading.Lock()
    server.sessions = {}
    server.last_id = 0
    print("PORT %d" % server.server_address[1], flush=True)
    if not options.shared:
        stop_when_stdin_closes(server)
    server.serve_forever(poll_interval=0.05)


if __name__ == "__main__":
    main()
