#!/usr/bin/env python3
"""Local stand-in of the maker's web service, for tests only.

Serves files from a document folder given as the first argument and writes the
port it listens on (127.0.0.1, chosen by the system) to <docroot>/port.txt.
Every request is appended to <docroot>/requests.log as one JSON line.

  .../update.php            -> <docroot>/update.php
  .../api.php?opt=X...      -> <docroot>/api/X
  anything else             -> <docroot>/<path>

A path segment starting with "~" picks how the reply is sent and is removed
from the path: ~chunked, ~nolength, ~cut (length announced, half sent),
~cutchunked, ~slow (4 KiB every 100 ms), ~404.
"""
import json
import os
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DOCROOT = os.path.abspath(sys.argv[1])
LOG_LOCK = threading.Lock()
MODES = {"~chunked", "~nolength", "~cut", "~cutchunked", "~slow", "~404"}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_GET(self):
        parsed = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
        with LOG_LOCK:
            with open(os.path.join(DOCROOT, "requests.log"), "a", encoding="utf-8") as log:
                log.write(json.dumps({"path": urllib.parse.unquote(parsed.path),
                                      "rawPath": parsed.path,
                                      "query": {k: v[0] for k, v in query.items()}}) + "\n")

        segments = [s for s in urllib.parse.unquote(parsed.path).split("/") if s]
        modes = {s for s in segments if s in MODES}
        segments = [s for s in segments if s not in MODES]

        if segments and segments[-1] == "api.php":
            relative = os.path.join("api", query.get("opt", [""])[0])
        elif segments and segments[-1] == "update.php":
            relative = "update.php"
        else:
            relative = os.path.join(*segments) if segments else ""
        target = os.path.realpath(os.path.join(DOCROOT, relative))
        if not target.startswith(DOCROOT + os.sep) or not os.path.isfile(target) or "~404" in modes:
            self.send_body(404, b"not found")
            return
        with open(target, "rb") as f:
            body = f.read()

        if "~chunked" in modes or "~cutchunked" in modes:
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            part = body if "~chunked" in modes else body[: len(body) // 2]
            for i in range(0, len(part), 1000):
                chunk = part[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
            if "~chunked" in modes:
                self.wfile.write(b"0\r\n\r\n")
            self.close_connection = True
        elif "~nolength" in modes:
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)
            self.close_connection = True
        elif "~cut" in modes:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.close_connection = True
        elif "~slow" in modes:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                for i in range(0, len(body), 4096):
                    self.wfile.write(body[i:i + 4096])
                    self.wfile.flush()
                    time.sleep(0.1)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        else:
            self.send_body(200, body)

    def send_body(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    port_file = os.path.join(DOCROOT, "port.txt")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
