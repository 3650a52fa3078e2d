#!/usr/bin/env python3
"""Local HTTP and HTTPS server for the HTTP client and download tests.

Listens on 127.0.0.1 on two ephemeral ports (plain HTTP and HTTPS with the given
certificate), prints "PORTS <http> <https>" on stdout and serves until its
standard input is closed, which happens when the test process ends.

Every request may carry ?id=<key>; /hits?id=<key> answers how many requests
with that key were seen, so tests can count attempts without sharing state.
"""
import argparse
import gzip
import os
import ssl
import struct
import sys
import threading
import time
import zlib
from collections import Counter
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

HITS = Counter()
HITS_LOCK = threading.Lock()
# The server's private folder (beside its certificate): tests put files there for /files/<name>.
FILES_DIR = None
SHUTDOWN = threading.Event()
# Longest time a stalled route holds its connection; the test process is long gone by then.
STALL_LIMIT_S = 120


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZvTestServer/1"

    def log_message(self, fmt, *args):  # keep test output quiet
        pass

    def _query(self):
        parts = urlsplit(self.path)
        return parts.path, {k: v[-1] for k, v in parse_qs(parts.query).items()}

    def _send(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if code not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if code not in (204, 304):
            self.wfile.write(body)

    def _count(self, query):
        if "id" in query and not self.path.startswith("/hits"):
            with HITS_LOCK:
                HITS[query["id"]] += 1

    def do_POST(self):
        path, query = self._query()
        self._count(query)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self._send(200, b"POST " + path.encode() + b" " + body)

    def do_GET(self):
        path, query = self._query()
        self._count(query)
        route = getattr(self, "route_" + path.strip("/").split("/")[0].replace("-", "_"), None)
        if route is None:
            self._send(404, b"no such route")
            return
        route(path, query)

    def route_ok(self, path, query):
        headers = [("x-log-trace", "abc"), ("X-Log-upper", "ignored"),
                   ("x-log-spaced", "  padded value  "), ("Content-Type", "text/plain")]
        self._send(200, b"hello from " + self.server.scheme.encode(), headers)

    def route_hits(self, path, query):
        with HITS_LOCK:
            count = HITS.get(query.get("id", ""), 0)
        self._send(200, str(count).encode())

    def route_headers(self, path, query):
        lines = "".join(f"{k}: {v}\n" for k, v in self.headers.items())
        self._send(200, lines.encode())

    def route_status(self, path, query):
        code = int(path.split("/")[2])
        self._send(code, b"" if code == 204 else f"error page {code} with secret detail".encode())

    def route_redirect(self, path, query):
        left = int(path.split("/")[2])
        if left == 0:
            self._send(200, b"end of chain")
        else:
            self._send(302, b"", [("Location", f"/redirect/{left - 1}")])

    def route_redirect_to(self, path, query):
        self._send(302, b"", [("Location", query["url"])])

    def route_slow(self, path, query):
        chunks = int(query.get("chunks", "5"))
        pause = int(query.get("ms", "20")) / 1000.0
        self.send_response(200)
        self.send_header("Content-Length", str(chunks))
        self.end_headers()
        for _ in range(chunks):
            self.wfile.write(b"s")
            self.wfile.flush()
            if SHUTDOWN.wait(pause):
                return

    def route_late_first(self, path, query):
        # The first request of an id answers late, every later one at once.
        with HITS_LOCK:
            first = HITS[query["id"]] == 1
        if first and SHUTDOWN.wait(int(query["ms"]) / 1000.0):
            return
        self._send(200, b"late" if first else b"fresh")

    def route_stall(self, path, query):
        # Headers go out, the body never comes.
        self.send_response(200)
        self.send_header("Content-Length", "100")
        self.end_headers()
        self.wfile.flush()
        self._hold()

    def route_stall_headers(self, path, query):
        # Nothing at all is answered.
        self._hold()

    def _hold(self):
        self.close_connection = True
        deadline = time.monotonic() + STALL_LIMIT_S
        self.connection.settimeout(0.2)
        while time.monotonic() < deadline and not SHUTDOWN.is_set():
            try:
                if self.connection.recv(1) == b"":
                    return  # the client went away
            except (TimeoutError, OSError) as e:
                if not isinstance(e, TimeoutError):
                    return

    def route_drop(self, path, query):
        self.send_response(200)
        self.send_header("Content-Length", "1000")
        self.end_headers()
        self.wfile.write(b"x" * 100)
        self.wfile.flush()
        self.close_connection = True
        self.connection.shutdown(2)

    def route_big(self, path, query):
        size = int(query["size"])
        if query.get("chunked") == "1":
            # No Content-Length: the size only shows while the body arrives.
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = b"b" * 65536
            left = size
            while left > 0:
                n = min(left, len(piece))
                self.wfile.write(b"%x\r\n" % n + piece[:n] + b"\r\n")
                left -= n
            self.wfile.write(b"0\r\n\r\n")
        else:
            self._send(200, b"b" * size)

    def route_files(self, path, query):
        name = path[len("/files/"):]
        if not name or "/" in name or name.startswith("."):
            self._send(404, b"no such file")
            return
        try:
            with open(os.path.join(FILES_DIR, name), "rb") as f:
                body = f.read()
        except OSError:
            self._send(404, b"no such file")
            return
        self._send(200, body)

    def route_png(self, path, query):
        # A PNG of w x h pixels in one colour (rgba as 8 hex digits), for picture downloads; sent
        # after ms milliseconds when ms is given.
        if SHUTDOWN.wait(int(query.get("ms", "0")) / 1000.0):
            return
        w, h = int(query.get("w", "4")), int(query.get("h", "4"))
        rgba = bytes.fromhex(query.get("rgba", "ff0000ff"))
        raw = b"".join(b"\x00" + rgba * w for _ in range(h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
        self._send(200, png, [("Content-Type", "image/png")])

    def route_gzip(self, path, query):
        self._send(200, gzip.compress(b"plain text inside gzip", mtime=0),
                   [("Content-Encoding", "gzip")])

    def route_two_lengths(self, path, query):
        # Two different lengths for one body: where it ends cannot be known.
        body = b"hello world"
        self.send_response(200)
        self.send_header("Content-Length", "5")
        self.send_header("content-length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, scheme, context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.scheme = scheme
        if context is not None:
            self.socket = context.wrap_socket(self.socket, server_side=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    global FILES_DIR
    FILES_DIR = os.path.dirname(os.path.abspath(args.cert))

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    servers = [Server("http"), Server("https", context)]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORTS %d %d" % (servers[0].server_address[1], servers[1].server_address[1]), flush=True)

    # The test process holds our stdin; when it ends, so do we.
    sys.stdin.buffer.read()
    SHUTDOWN.set()
    os._exit(0)


if __name__ == "__main__":
    main()
