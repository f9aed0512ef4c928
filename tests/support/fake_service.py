#!/usr/bin/env python3
"""Local stand-in of the maker's web service, for tests only.

Serves files from a document folder given as the first argument and writes the
port it listens on (127.0.0.1, chosen by the system) to <docroot>/port.txt.
Every request is appended to <docroot>/requests.log as one JSON line.

  .../update.php            -> <docroot>/update.php
  .../api.php?opt=X...      -> <docroot>/api/X
  anything else             -> <docroot>/<path>

The account requests opt=iul (log-in check) and opt=clp (sign-in) are answered
from <docroot>/api/<opt> when that file exists; otherwise, once a test has
written the private key as "<n hex> <d hex>" to <docroot>/account/key, the
service deciphers pwdR (RSA PKCS #1 v1.5, 64-byte blocks in hexadecimal) and
compares login and password with <docroot>/account/users.json ({login:
password}): iul answers "true" or "false"; clp answers "OK", "black" for a
login listed in <docroot>/account/black.json, or "Wrong password".
<docroot>/api/<opt>.delay holds seconds to wait before any api answer;
while <docroot>/api/<opt>.hold exists (at most 30 s) the answer waits too, so a
test can keep a window up until it has seen it. Any other file answers
<file>.delay seconds late when that file exists.

The rating request opt=vote (login, pwdR, val 1..5, id) is answered from
<docroot>/api/vote when that file exists; otherwise it checks the log-in as
iul does and the id against <docroot>/account/vote_ids.json (a list of
cabinet ids): "-1" for a wrong log-in, an unknown id or a value outside 1..5,
else the vote is kept in <docroot>/account/votes.json and the answer is
<vote rated="1" rate="average"/>.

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


def decipher(hex_text, n, d):
    """The plain bytes of an RSA PKCS #1 v1.5 envelope, or None."""
    size = (n.bit_length() + 7) // 8
    if len(hex_text) == 0 or len(hex_text) % (2 * size) != 0:
        return None
    plain = b""
    for i in range(0, len(hex_text), 2 * size):
        block = pow(int(hex_text[i:i + 2 * size], 16), d, n).to_bytes(size, "big")
        if block[0:2] != b"\x00\x02" or b"\x00" not in block[2:]:
            return None
        plain += block[block.index(b"\x00", 2) + 1:]
    return plain


def read_json(name, default):
    try:
        with open(os.path.join(DOCROOT, "account", name), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return default


def account_answer(opt, query):
    try:
        with open(os.path.join(DOCROOT, "account", "key")) as f:
            n_hex, d_hex = f.read().split()
    except (OSError, ValueError):
        return ""
    login = query.get("login", [""])[0]
    plain = decipher(query.get("pwdR", [""])[0], int(n_hex, 16), int(d_hex, 16))
    users = read_json("users.json", {})
    matches = plain is not None and login in users and users[login].encode("utf-8") == plain
    if opt == "iul":
        return "true" if matches else "false"
    if login in read_json("black.json", []):
        return "black"
    return "OK" if matches else "Wrong password"


def vote_answer(query):
    if account_answer("iul", query) != "true":
        return "-1"
    try:
        cabinet = int(query.get("id", [""])[0])
        value = int(query.get("val", [""])[0])
    except ValueError:
        return "-1"
    if cabinet not in read_json("vote_ids.json", []) or not 1 <= value <= 5:
        return "-1"
    with LOG_LOCK:
        votes = read_json("votes.json", {})
        votes.setdefault(str(cabinet), []).append(value)
        with open(os.path.join(DOCROOT, "account", "votes.json"), "w", encoding="utf-8") as f:
            json.dump(votes, f)
    cast = votes[str(cabinet)]
    return '<vote rated="1" rate="%s"/>' % repr(sum(cast) / len(cast))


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
            opt = query.get("opt", [""])[0]
            delay = os.path.join(DOCROOT, "api", opt + ".delay")
            if os.path.isfile(delay):
                try:
                    time.sleep(float(open(delay).read().strip() or "0"))
                except ValueError:
                    pass
            hold = os.path.join(DOCROOT, "api", opt + ".hold")
            held_until = time.monotonic() + 30
            while os.path.isfile(hold) and time.monotonic() < held_until:
                time.sleep(0.01)
            relative = os.path.join("api", opt)
            if opt in ("iul", "clp") and not os.path.isfile(os.path.join(DOCROOT, relative)):
                self.send_body(200, account_answer(opt, query).encode("utf-8"))
                return
            if opt == "vote" and not os.path.isfile(os.path.join(DOCROOT, relative)):
                self.send_body(200, vote_answer(query).encode("utf-8"))
                return
        elif segments and segments[-1] == "update.php":
            relative = "update.php"
        else:
            relative = os.path.join(*segments) if segments else ""
        target = os.path.realpath(os.path.join(DOCROOT, relative))
        if not target.startswith(DOCROOT + os.sep) or not os.path.isfile(target) or "~404" in modes:
            self.send_body(404, b"not found")
            return
        file_delay = target + ".delay"
        if os.path.isfile(file_delay):
            try:
                time.sleep(float(open(file_delay).read().strip() or "0"))
            except ValueError:
                pass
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
