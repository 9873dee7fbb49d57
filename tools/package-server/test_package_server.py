#!/usr/bin/env python3
"""Tests of package_server.py, run as a child program on a free loopback
port the way the download tests run it."""
import gzip
import hashlib
import http.client
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "package_server.py")
PRODUCT = "/software/465"
WAIT_SECONDS = 10


def package_bytes(size, seed=1):
    out = bytearray()
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(b"%d-%d" % (seed, counter)).digest()
        counter += 1
    return bytes(out[:size])


class Child:
    """One server process; it stops when its standard input closes."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([sys.executable, SERVER, "--port", "0", *arguments], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        line = self.process.stdout.readline().decode()
        match = re.fullmatch(r"PORT (\d+)\n", line)
        if not match:
            self.stop()
            raise AssertionError("no PORT line: %r %r" % (line, self.process.stderr.read()))
        self.port = int(match.group(1))

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(WAIT_SECONDS)
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            self.process.stdout.close()
            self.process.stderr.close()


class Reply:
    def __init__(self, status, headers, body, complete):
        self.status, self.headers, self.body, self.complete = status, headers, body, complete


def fetch(port, method, path, headers=None, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=WAIT_SECONDS)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        try:
            data, complete = response.read(), True
        except http.client.IncompleteRead as cut:
            data, complete = cut.partial, False
        return Reply(response.status, response.headers, data, complete)
    finally:
        connection.close()


def local_path(location):
    """The path of an absolute Location, which must name this loopback."""
    parts = urllib.parse.urlsplit(location)
    assert parts.scheme == "http" and parts.hostname == "127.0.0.1", location
    return parts.path + ("?" + parts.query if parts.query else "")


class ServerTest(unittest.TestCase):
    """Each test gets a root with one package (and more files on demand)."""

    SIZE = 200_000

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="package-server-test-")
        self.root = os.path.join(self.folder.name, "root")
        os.mkdir(self.root)
        self.log = os.path.join(self.folder.name, "log.jsonl")
        self.data = self.add_file("NotavionSetup.7z", self.SIZE)
        self.md5 = hashlib.md5(self.data).hexdigest()
        self.children = []

    def tearDown(self):
        for child in self.children:
            child.stop()
        self.folder.cleanup()

    def add_file(self, name, size, seed=1):
        data = package_bytes(size, seed)
        with open(os.path.join(self.root, name), "wb") as out:
            out.write(data)
        return data

    def start(self, *arguments):
        child = Child("--root", self.root, "--log", self.log, *arguments)
        self.children.append(child)
        return child.port

    def package_path(self):
        return "/%s/NotavionSetup.7z" % self.md5

    def log_entries(self, count):
        """The first count log lines, waiting for answers still being logged."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            lines = []
            if os.path.exists(self.log):
                with open(self.log, encoding="utf-8") as log:
                    lines = log.read().splitlines()
            if len(lines) >= count or time.monotonic() > deadline:
                return [json.loads(line) for line in lines]
            time.sleep(0.02)


class Addresses(ServerTest):
    def test_product_redirects_to_the_digest_folder_and_head_gives_the_size(self):
        port = self.start("--alias", "/download/latest")
        for path in (PRODUCT, "/download/latest", PRODUCT + "?from=test"):
            redirect = fetch(port, "HEAD", path)
            self.assertEqual(redirect.status, 302, path)
            self.assertEqual(redirect.headers["Location"], "http://127.0.0.1:%d%s" % (port, self.package_path()))
        head = fetch(port, "HEAD", self.package_path())
        self.assertEqual(head.status, 200)
        self.assertEqual(head.headers["Content-Length"], str(self.SIZE))
        self.assertEqual(head.headers["Accept-Ranges"], "bytes")
        self.assertEqual(head.body, b"")
        whole = fetch(port, "GET", self.package_path())
        self.assertEqual((whole.status, whole.body), (200, self.data))

    def test_package_option_chooses_among_files_and_two_files_without_it_have_none(self):
        other = self.add_file("other name.bin", 5000, seed=2)
        other_path = "/%s/other%%20name.bin" % hashlib.md5(other).hexdigest()
        chosen = self.start("--package", "other name.bin")
        self.assertEqual(local_path(fetch(chosen, "HEAD", PRODUCT).headers["Location"]), other_path)
        self.assertEqual(fetch(chosen, "GET", other_path).body, other)
        # Any file is served under its own digest.
        self.assertEqual(fetch(chosen, "GET", self.package_path()).body, self.data)
        self.assertEqual(fetch(self.start(), "HEAD", PRODUCT).status, 404)

    def test_unknown_paths_and_foreign_digests_are_not_found(self):
        port = self.start()
        for path in ("/", "/software/466", "/NotavionSetup.7z", "/%s/NotavionSetup.7z" % ("0" * 32),
                     "/%s/missing.7z" % self.md5, "/loop"):
            for method in ("HEAD", "GET"):
                self.assertEqual(fetch(port, method, path).status, 404, (method, path))


class Ranges(ServerTest):
    def test_single_ranges(self):
        size = self.SIZE
        cases = [
            # header, status, first, last (None: the whole file)
            ("bytes=5000-", 206, 5000, size - 1),
            ("bytes=0-0", 206, 0, 0),
            ("bytes=100-199", 206, 100, 199),
            ("bytes=%d-%d" % (size - 10, size + 500), 206, size - 10, size - 1),
            ("bytes=-300", 206, size - 300, size - 1),
            ("bytes=-%d" % (size * 2), 206, 0, size - 1),
            ("bytes=0-9,20-29", 200, None, None),
            ("bytes=9-5", 200, None, None),
            ("pages=1-2", 200, None, None),
        ]
        port = self.start()
        for header, status, first, last in cases:
            with self.subTest(header):
                reply = fetch(port, "GET", self.package_path(), {"Range": header})
                self.assertEqual(reply.status, status)
                if first is None:
                    self.assertEqual(reply.body, self.data)
                    self.assertNotIn("Content-Range", reply.headers)
                else:
                    self.assertEqual(reply.body, self.data[first:last + 1])
                    self.assertEqual(reply.headers["Content-Range"], "bytes %d-%d/%d" % (first, last, size))
                    self.assertEqual(reply.headers["Content-Length"], str(last - first + 1))

    def test_a_range_past_the_end_is_unsatisfiable(self):
        port = self.start()
        for header in ("bytes=%d-" % self.SIZE, "bytes=%d-%d" % (self.SIZE + 1, self.SIZE + 9), "bytes=-0"):
            reply = fetch(port, "GET", self.package_path(), {"Range": header})
            self.assertEqual(reply.status, 416, header)
            self.assertEqual(reply.headers["Content-Range"], "bytes */%d" % self.SIZE)


class Faults(ServerTest):
    def test_status_by_method_target_and_count(self):
        cases = [
            # fault, [(method, path, status)] in order
            ("status:404", [("HEAD", PRODUCT, 404), ("GET", PRODUCT, 404), ("GET", "package", 404)]),
            ("HEAD=status:404", [("HEAD", PRODUCT, 404), ("HEAD", "package", 404), ("GET", PRODUCT, 302),
                                 ("GET", "package", 200)]),
            ("package=status:500", [("HEAD", PRODUCT, 302), ("HEAD", "package", 500), ("GET", "package", 500)]),
            ("GET,product=status:503:2", [("HEAD", PRODUCT, 302), ("GET", PRODUCT, 503), ("GET", PRODUCT, 503),
                                          ("GET", PRODUCT, 302)]),
            (PRODUCT + "=status:410", [("GET", PRODUCT, 410), ("GET", "package", 200)]),
        ]
        for fault, steps in cases:
            with self.subTest(fault):
                port = self.start("--fault", fault)
                for method, path, status in steps:
                    reply = fetch(port, method, self.package_path() if path == "package" else path)
                    self.assertEqual(reply.status, status, (method, path))

    def test_retry_after_goes_only_on_the_status_answers_it_matches(self):
        port = self.start("--fault", "status:503:2", "--fault", "HEAD=retry-after:1")
        # method, status, Retry-After (None: no such header)
        for method, status, later in (("HEAD", 503, "1"), ("GET", 503, None), ("HEAD", 302, None)):
            reply = fetch(port, method, PRODUCT)
            self.assertEqual((reply.status, reply.headers["Retry-After"]), (status, later), method)

    def test_without_length_head_lacks_it_and_the_body_is_chunked_or_ends_at_close(self):
        for mode, framing in (("no-length", None), ("chunked", "chunked")):
            with self.subTest(mode):
                port = self.start("--fault", "package=" + mode)
                head = fetch(port, "HEAD", self.package_path())
                self.assertEqual(head.status, 200)
                self.assertNotIn("Content-Length", head.headers)
                body = fetch(port, "GET", self.package_path(), {"Range": "bytes=1000-"})
                self.assertNotIn("Content-Length", body.headers)
                self.assertEqual(body.headers["Transfer-Encoding"], framing)
                self.assertEqual((body.status, body.body), (206, self.data[1000:]))

    def test_announce_changes_only_the_size_a_head_answer_gives(self):
        port = self.start("--fault", "package=announce:3000000000")
        head = fetch(port, "HEAD", self.package_path())
        self.assertEqual((head.status, head.headers["Content-Length"]), (200, "3000000000"))
        body = fetch(port, "GET", self.package_path())
        self.assertEqual((body.headers["Content-Length"], body.body), (str(len(self.data)), self.data))

    def test_cut_bodies_promise_more_than_they_send_the_first_k_times(self):
        port = self.start("--fault", "cut:1000:2")
        for ranges, cut in (("", True), ("bytes=500-", True), ("bytes=500-", False)):
            reply = fetch(port, "GET", self.package_path(), {"Range": ranges} if ranges else {})
            start = 500 if ranges else 0
            self.assertEqual(reply.headers["Content-Length"], str(self.SIZE - start))
            self.assertEqual(reply.complete, not cut)
            self.assertEqual(reply.body, self.data[start:start + 1000] if cut else self.data[start:])
        # Header requests and redirects were never cut.
        self.assertEqual(fetch(port, "HEAD", PRODUCT).status, 302)

    def test_a_stall_holds_the_connection_silent_until_the_cap_or_the_client_leaves(self):
        port = self.start("--fault", "stall:4096", "--stall-seconds", "1.5")
        connection = socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
        connection.sendall(("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % self.package_path()).encode())
        received = b""
        while b"\r\n\r\n" not in received or len(received.split(b"\r\n\r\n", 1)[1]) < 4096:
            received += connection.recv(65536)
        head, body = received.split(b"\r\n\r\n", 1)
        self.assertIn(b"Content-Length: %d" % self.SIZE, head)
        self.assertEqual(body, self.data[:4096])
        connection.settimeout(0.5)
        with self.assertRaises(socket.timeout):
            connection.recv(1)  # open, and nothing more comes
        connection.settimeout(WAIT_SECONDS)
        self.assertEqual(connection.recv(1), b"")  # the cap closed it
        connection.close()

        # A client that gives up ends the stall long before a far cap.
        self.children[-1].stop()
        self.children.pop()
        os.remove(self.log)
        port = self.start("--fault", "stall:100", "--stall-seconds", "600")
        connection = socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
        connection.sendall(("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % self.package_path()).encode())
        connection.recv(65536)
        connection.close()
        entries = self.log_entries(1)
        self.assertEqual(len(entries), 1)
        self.assertEqual((entries[0]["status"], entries[0]["bytes"]), (200, 100))

    def test_silent_drop_and_cut_headers_answer_nothing_whole(self):
        port = self.start("--fault", "HEAD=silent:1", "--fault", "GET=drop:1", "--fault", "GET=cut-headers:1",
                          "--stall-seconds", "1")
        connection = socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
        connection.sendall(("HEAD %s HTTP/1.1\r\nHost: x\r\n\r\n" % PRODUCT).encode())
        connection.settimeout(0.5)
        with self.assertRaises(socket.timeout):
            connection.recv(1)  # accepted, and silent
        connection.settimeout(WAIT_SECONDS)
        self.assertEqual(connection.recv(1), b"")  # the cap closed it
        connection.close()
        for expected in (b"", b"HTTP/1.1 200 OK\r\nContent-Le"):
            connection = socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
            connection.sendall(("GET %s HTTP/1.1\r\nHost: x\r\n\r\n" % self.package_path()).encode())
            received = b""
            while True:
                block = connection.recv(65536)
                if not block:
                    break
                received += block
            connection.close()
            self.assertEqual(received, expected)
        # Each acted once: the next requests are answered.
        self.assertEqual(fetch(port, "HEAD", PRODUCT).status, 302)
        self.assertEqual(fetch(port, "GET", self.package_path()).body, self.data)

    def test_ignore_range_and_gzip_send_the_whole_file_with_200(self):
        port = self.start("--fault", "ignore-range")
        reply = fetch(port, "GET", self.package_path(), {"Range": "bytes=5000-"})
        self.assertEqual((reply.status, reply.body), (200, self.data))
        self.assertNotIn("Content-Range", reply.headers)

        port = self.start("--fault", "package=gzip")
        reply = fetch(port, "GET", self.package_path(), {"Range": "bytes=5000-"})
        self.assertEqual(reply.status, 200)
        self.assertEqual(reply.headers["Content-Encoding"], "gzip")
        self.assertEqual(gzip.decompress(reply.body), self.data)
        head = fetch(port, "HEAD", self.package_path())
        self.assertEqual(head.headers["Content-Length"], str(len(reply.body)))
        self.assertEqual(head.headers["Content-Encoding"], "gzip")

    def test_rate_limit_spreads_the_body_over_time(self):
        port = self.start("--fault", "rate:200000")
        started = time.monotonic()
        reply = fetch(port, "GET", self.package_path())
        # 200,000 bytes at 200,000 bytes a second: no sooner than a second.
        self.assertGreaterEqual(time.monotonic() - started, 0.9)
        self.assertEqual(reply.body, self.data)

    def test_digest_folder_faults_redirect_to_folders_that_serve_the_file(self):
        for mode in ("wrong-digest", "upper-digest"):
            with self.subTest(mode):
                port = self.start("--fault", "product=" + mode)
                path = local_path(fetch(port, "HEAD", PRODUCT).headers["Location"])
                folder, name = path.strip("/").split("/")
                self.assertEqual(name, "NotavionSetup.7z")
                self.assertRegex(folder, "^[0-9a-f]{32}$" if mode == "wrong-digest" else "^[0-9A-F]{32}$")
                self.assertNotEqual(folder, self.md5)
                self.assertEqual(folder.lower() == self.md5, mode == "upper-digest")
                reply = fetch(port, "GET", path)
                self.assertEqual((reply.status, reply.body), (200, self.data))

    def test_no_digest_redirects_to_a_plain_folder_that_serves_the_file(self):
        port = self.start("--fault", "product=no-digest")
        path = local_path(fetch(port, "HEAD", PRODUCT).headers["Location"])
        self.assertEqual(path, "/files/NotavionSetup.7z")
        self.assertEqual(fetch(port, "GET", path, {"Range": "bytes=5-"}).body, self.data[5:])
        self.assertEqual(fetch(port, "GET", "/files/other.7z").status, 404)

    def test_redirect_loop_never_reaches_the_file(self):
        port = self.start("--fault", "redirect-loop", "--alias", "/alias")
        for start in (PRODUCT, "/alias"):
            path, seen = start, []
            for _ in range(8):
                reply = fetch(port, "GET", path)
                self.assertEqual(reply.status, 302, path)
                seen.append(path)
                path = local_path(reply.headers["Location"])
            self.assertEqual(seen[0::2], [start] * 4)
            self.assertEqual(len(set(seen[1::2])), 1)
            self.assertNotEqual(seen[1], start)

    def test_a_range_target_picks_requests_by_their_last_byte(self):
        port = self.start("--fault", "GET,upto:99=status:503:2")
        path = self.package_path()
        statuses = [fetch(port, "GET", path, {"Range": value}).status
                    for value in ("bytes=0-99", "bytes=100-199", "bytes=50-99", "bytes=0-99")]
        self.assertEqual(statuses, [503, 206, 503, 206])
        self.assertEqual(fetch(port, "GET", path).status, 200)

    def test_bad_fault_options_are_refused(self):
        for fault in ("explode", "cut", "cut:x", "status:99", "status:404:1:2", "retry-after",
                      "retry-after:x", "rate:0", "sideways=gzip"):
            with self.subTest(fault):
                result = subprocess.run([sys.executable, SERVER, "--root", self.root, "--fault", fault],
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=WAIT_SECONDS)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"--fault", result.stderr)


class RequestLog(ServerTest):
    def test_each_request_is_one_line_with_method_path_range_status_and_bytes(self):
        port = self.start("--fault", "package=cut:700:1")
        fetch(port, "HEAD", PRODUCT)
        fetch(port, "GET", self.package_path(), {"Range": "bytes=5000000-"})
        fetch(port, "GET", self.package_path())
        fetch(port, "GET", self.package_path(), {"Range": "bytes=10-19"})
        expected = [
            {"method": "HEAD", "path": PRODUCT, "range": "", "status": 302, "bytes": 0},
            {"method": "GET", "path": self.package_path(), "range": "bytes=5000000-", "status": 416},
            {"method": "GET", "path": self.package_path(), "range": "", "status": 200, "bytes": 700},
            {"method": "GET", "path": self.package_path(), "range": "bytes=10-19", "status": 206, "bytes": 10},
        ]
        entries = self.log_entries(len(expected))
        self.assertEqual(len(entries), len(expected))
        for entry in entries:
            self.assertEqual(set(entry), {"method", "path", "range", "status", "bytes"})
        # A line is written once its answer has ended, which may be after
        # the client has sent the next request: the order is not fixed.
        left = list(entries)
        for wanted in expected:
            found = [entry for entry in left if {key: entry[key] for key in wanted} == wanted]
            self.assertTrue(found, f"no line for {wanted} in {entries}")
            left.remove(found[0])


class Lifetime(unittest.TestCase):
    def test_closing_standard_input_stops_single_and_watching_shared_servers(self):
        with tempfile.TemporaryDirectory() as root:
            for arguments in (("--root", root), ("--shared", "--watch-stdin")):
                with self.subTest(arguments):
                    child = Child(*arguments)
                    child.process.stdin.close()
                    self.assertIsNotNone(child.process.wait(WAIT_SECONDS))
                    with self.assertRaises(ConnectionRefusedError):
                        socket.create_connection(("127.0.0.1", child.port), timeout=WAIT_SECONDS)
                    child.stop()


class Shared(unittest.TestCase):
    def setUp(self):
        self.child = Child("--shared", "--watch-stdin")
        self.port = self.child.port

    def tearDown(self):
        self.child.stop()

    def open_session(self, *options):
        reply = fetch(self.port, "POST", "/session", body="".join(option + "\n" for option in options).encode())
        self.assertEqual(reply.status, 200, reply.body)
        number, port = reply.body.decode().split()
        return number, int(port)

    def test_a_session_serves_its_uploads_with_its_own_faults_and_log(self):
        data = package_bytes(300_000)
        md5 = hashlib.md5(data).hexdigest()
        number, port = self.open_session("--fault", "GET,package=cut:10:1", "--alias", "/a b")
        other, other_port = self.open_session()
        self.assertNotEqual(port, other_port)
        upload = fetch(self.port, "PUT", "/s/%s/files/Setup%%20File.7z" % number, body=data)
        self.assertEqual((upload.status, upload.body), (200, (md5 + "\n").encode()))

        self.assertEqual(local_path(fetch(port, "HEAD", "/a%20b").headers["Location"]),
                         "/%s/Setup%%20File.7z" % md5)
        path = "/%s/Setup%%20File.7z" % md5
        self.assertFalse(fetch(port, "GET", path).complete)
        self.assertEqual(fetch(port, "GET", path, {"Range": "bytes=1-"}).body, data[1:])
        # The other session has its own (empty) root and no faults.
        self.assertEqual(fetch(other_port, "HEAD", PRODUCT).status, 404)

        log = fetch(self.port, "GET", "/s/%s/log" % number)
        self.assertEqual(log.status, 200)
        entries = [json.loads(line) for line in log.body.decode().splitlines()]
        self.assertEqual([(e["method"], e["path"], e["range"], e["status"], e["bytes"]) for e in entries],
                         [("HEAD", "/a%20b", "", 302, 0), ("GET", path, "", 200, 10),
                          ("GET", path, "bytes=1-", 206, len(data) - 1)])
        self.assertEqual(fetch(self.port, "GET", "/s/%s/log" % other).body.decode().count("\n"), 1)

        self.assertEqual(fetch(self.port, "DELETE", "/s/%s" % number).status, 200)
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
        for method, path in (("GET", "/s/%s/log" % number), ("DELETE", "/s/%s" % number)):
            self.assertEqual(fetch(self.port, method, path).status, 404, method)
        self.assertEqual(fetch(other_port, "HEAD", PRODUCT).status, 404)

    def stalled_request(self, number, port):
        """A GET of a fresh file that the session's stall fault holds."""
        data = package_bytes(5000)
        self.assertEqual(fetch(self.port, "PUT", "/s/%s/files/p.bin" % number, body=data).status, 200)
        connection = socket.create_connection(("127.0.0.1", port), timeout=WAIT_SECONDS)
        connection.sendall(b"GET /%s/p.bin HTTP/1.1\r\nHost: x\r\n\r\n" % hashlib.md5(data).hexdigest().encode())
        connection.recv(65536)
        return connection

    def test_a_log_read_waits_for_an_answer_in_progress(self):
        number, port = self.open_session("--fault", "stall:10", "--stall-seconds", "1")
        connection = self.stalled_request(number, port)
        log = fetch(self.port, "GET", "/s/%s/log" % number).body.decode().splitlines()
        connection.close()
        self.assertEqual(len(log), 1)
        self.assertEqual((json.loads(log[0])["status"], json.loads(log[0])["bytes"]), (200, 10))

    def test_the_log_keeps_the_order_of_arrival_when_a_later_request_ends_first(self):
        number, port = self.open_session("--fault", "stall:10:1", "--stall-seconds", "1")
        connection = self.stalled_request(number, port)
        self.assertEqual(fetch(port, "HEAD", PRODUCT).status, 302)
        log = fetch(self.port, "GET", "/s/%s/log" % number).body.decode().splitlines()
        connection.close()
        self.assertEqual([(json.loads(line)["method"], json.loads(line)["status"]) for line in log],
                         [("GET", 200), ("HEAD", 302)])

    def test_deleting_a_session_ends_its_stalls(self):
        number, port = self.open_session("--fault", "stall:10", "--stall-seconds", "600")
        connection = self.stalled_request(number, port)
        started = time.monotonic()
        self.assertEqual(fetch(self.port, "DELETE", "/s/%s" % number).status, 200)
        connection.settimeout(WAIT_SECONDS)
        while connection.recv(65536):
            pass
        self.assertLess(time.monotonic() - started, WAIT_SECONDS)
        connection.close()

    def test_bad_requests_are_refused(self):
        number, _ = self.open_session()
        cases = [
            ("POST", "/session", b"--fault\nexplode\n", 400),
            ("POST", "/session", b"--root\n/tmp\n", 400),
            ("POST", "/elsewhere", b"", 404),
            ("PUT", "/s/%s/files/.." % number, b"x", 400),
            ("PUT", "/s/%s/files/a%%2Fb" % number, b"x", 400),
            ("PUT", "/s/99999/files/a", b"x", 404),
            ("GET", "/s/%s/files/a" % number, None, 404),
        ]
        for method, path, body, status in cases:
            with self.subTest((method, path)):
                self.assertEqual(fetch(self.port, method, path, body=body).status, status)
        # Too large is refused from the header alone.
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=WAIT_SECONDS)
        connection.putrequest("PUT", "/s/%s/files/big" % number)
        connection.putheader("Content-Length", str(64 * 1024 * 1024 + 1))
        connection.endheaders()
        self.assertEqual(connection.getresponse().status, 413)
        connection.close()


if __name__ == "__main__":
    unittest.main()
