"""Starting `tankora --serve` for the end-to-end tests and talking to it over raw sockets, so that
every byte of a hostile request is the test's own."""

import os
import re
import select
import signal
import socket
import subprocess
import tempfile
import time


class Served:
    """A `tankora --serve=127.0.0.1:0` in a directory of its own; its address and token read off
    what it prints."""

    def __init__(self, program, directory=None):
        self.directory = directory or tempfile.mkdtemp(prefix="tankora-serve-")
        self.process = subprocess.Popen(
            [program, "--serve=127.0.0.1:0"], cwd=self.directory, stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, start_new_session=True)
        printed = b""
        deadline = time.monotonic() + 20
        while b"until Ctrl-C." not in printed:
            ready, _, _ = select.select([self.process.stdout], [], [], 1)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    raise RuntimeError("the server ended: " + self.process.stderr.read().decode())
                printed += chunk
            if time.monotonic() > deadline:
                raise RuntimeError("the server printed no address: " + printed.decode())
        self.printed = printed.decode()
        found = re.search(r"http://(127\.0\.0\.1):(\d+)/#token=([0-9a-f]{32})", self.printed)
        if not found:
            raise RuntimeError("no address in: " + self.printed)
        self.host, self.port, self.token = found.group(1), int(found.group(2)), found.group(3)
        self.authority = "%s:%d" % (self.host, self.port)

    def log_path(self):
        return os.path.join(self.directory, "mileage.dat")

    def log_bytes(self):
        try:
            with open(self.log_path(), "rb") as log:
                return log.read()
        except FileNotFoundError:
            return b""

    def stop(self, sig=signal.SIGTERM, timeout=10):
        if self.process.poll() is None:
            self.process.send_signal(sig)
        status = self.process.wait(timeout)
        rest = self.process.stdout.read().decode()
        return status, rest


def connect(port, source="127.0.0.1", timeout=10):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.settimeout(timeout)
    sock.bind((source, 0))
    sock.connect(("127.0.0.1", port))
    return sock


def read_response(sock):
    """Status, headers (lower-case names) and body of one response; None when the connection
    ends before the whole of one."""
    data = b""
    while b"\r\n\r\n" not in data:
        try:
            chunk = sock.recv(65536)
        except (ConnectionResetError, socket.timeout):
            chunk = b""
        if not chunk:
            return None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    length = int(headers.get("content-length", "0"))
    while len(body) < length:
        try:
            chunk = sock.recv(65536)
        except (ConnectionResetError, socket.timeout):
            chunk = b""
        if not chunk:
            return None  # cut off: no whole answer
        body += chunk
    return status, headers, body


def request(port, raw, source="127.0.0.1"):
    """Sends raw request bytes on a new connection and reads the response."""
    with connect(port, source) as sock:
        sock.sendall(raw)
        return read_response(sock)


def head_bytes(method, path, host, token=None, body=b"", extra=""):
    lines = ["%s %s HTTP/1.1" % (method, path), "Host: " + host]
    if token is not None:
        lines.append("Authorization: Bearer " + token)
    if body or method == "POST":
        lines.append("Content-Type: application/x-www-form-urlencoded")
        lines.append("Content-Length: %d" % len(body))
    if extra:
        lines.append(extra)
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + body
