"""Hostile clients of `tankora --serve`: each is refused with a status and a plain reason, the
others are served meanwhile, and the page and the append work afterwards. Clients that must be
told apart connect from addresses of their own in 127.0.0.0/8.
Usage: serve_hostile.py PROGRAM"""

import os
import resource
import socket
import sys
import threading
import time

from serve_lib import Served, connect, head_bytes, read_response, request

failures = []


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    failures.append(text)


def expect(what, response, status, reason=None):
    if response is None:
        fail("%s: no response" % what)
        return
    got, headers, body = response
    if got != status:
        fail("%s: status %d, not %d (%r)" % (what, got, status, body[:200]))
    elif not body.strip():
        fail("%s: refused without a reason" % what)
    elif reason is not None and reason.encode() not in body:
        fail("%s: the reason %r does not say %r" % (what, body, reason))
    elif status >= 400 and "access-control-allow-origin" in headers:
        fail("%s: a refusal allows other origins" % what)


def page_served(served, source="127.0.0.1"):
    response = request(served.port, head_bytes("GET", "/", served.authority), source)
    return response is not None and response[0] == 200 and b"<!DOCTYPE html>" in response[2]


def main(program):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4096)), hard))
    served = Served(program)
    port, host, token = served.port, served.authority, served.token
    if not page_served(served):
        fail("the page is not served")

    # The token, the Host and the paths.
    expect("no token", request(port, head_bytes("GET", "/api/log", host)), 401, "token")
    expect("a wrong token", request(port, head_bytes("GET", "/api/log", host, "0" * 32)), 401,
           "token")
    expect("a wrong token on the append",
           request(port, head_bytes("POST", "/api/append", host, token[:-1] + "x",
                                    b"figure=30&date=2027-01-04")), 401, "token")
    expect("a rebound name in Host",
           request(port, head_bytes("GET", "/api/log", "attacker.example:%d" % port, token)),
           421, "Host")
    expect("no Host", request(port, b"GET / HTTP/1.1\r\n\r\n"), 400)
    for path in ["/../../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/..%2f..%2fetc%2fpasswd",
                 "/%2E%2E%5C%2E%2E%5Cetc%5Cpasswd", "/index.html%00.png", "/./index.html",
                 "/.%2e/index.html", "//etc/passwd", "/api/../api/log", "/page.js/"]:
        expect("the path " + path, request(port, head_bytes("GET", path, host, token)), 404)
    expect("a figure that is not a number",
           request(port, head_bytes("POST", "/api/append", host, token,
                                    b"figure=abc&date=2027-01-04")), 400, "not a number")
    expect("a figure beyond the singles",
           request(port, head_bytes("POST", "/api/append", host, token,
                                    b"figure=1e39&date=2027-01-04")), 400)
    expect("a date that is no day",
           request(port, head_bytes("POST", "/api/append", host, token,
                                    b"figure=30&date=2027-02-30")), 400, "date")
    expect("a chunked body",
           request(port, head_bytes("POST", "/api/append", host, token, extra="Transfer-Encoding: chunked")
                   .replace(b"Content-Length: 0\r\n", b"") + b"5\r\nfigur\r\n0\r\n\r\n"), 411)
    if served.log_bytes():
        fail("a refused append wrote to the log: %r" % served.log_bytes())

    # A 1 GB body: refused from its head, while the client is still sending.
    with connect(port) as sock:
        sock.sendall(("POST /api/append HTTP/1.1\r\nHost: %s\r\nAuthorization: Bearer %s\r\n"
                      "Content-Type: application/x-www-form-urlencoded\r\n"
                      "Content-Length: 1073741824\r\n\r\n" % (host, token)).encode())
        try:
            sock.sendall(b"x" * (1 << 20))
        except OSError:
            pass
        expect("a 1 GB body", read_response(sock), 413, "longer")
    # Headers beyond the bound are the library's own refusal.
    expect("a 64 KB header",
           request(port, head_bytes("GET", "/", host, extra="X-Filler: " + "y" * 65536)), 431)

    # Slow and idle clients at once, each from an address of its own: 1,000 idle connections, a
    # head sent a byte a second, a body sent a byte a second. The page is served meanwhile.
    idle = []
    for _ in range(1000):
        try:
            idle.append(connect(port, "127.0.0.2", timeout=30))
        except OSError as error:
            fail("connection %d of the idle ones: %s" % (len(idle), error))
            break
    results = {}

    def trickle(name, source, raw, at_once=0):
        """Sends the first at_once bytes of raw, then the rest a byte a second, until the server
        answers; records the answer and when it came."""
        try:
            with connect(port, source, timeout=30) as sock:
                sock.sendall(raw[:at_once])
                for i in range(at_once, len(raw)):
                    sock.setblocking(False)
                    try:
                        answered = sock.recv(1, socket.MSG_PEEK)
                    except BlockingIOError:
                        answered = False
                    except OSError:
                        answered = True
                    sock.setblocking(True)
                    sock.settimeout(30)
                    if answered:
                        break
                    try:
                        sock.sendall(raw[i:i + 1])
                    except OSError:
                        break
                    time.sleep(1)
                results[name] = (read_response(sock), time.monotonic())
        except OSError as error:
            results[name] = (None, str(error))

    started = time.monotonic()
    slow_head = head_bytes("GET", "/", host) * 4
    slow_body = head_bytes("POST", "/api/append", host, token,
                           b"figure=30&date=2027-01-04" + b" " * 200)
    head_end = slow_body.index(b"\r\n\r\n") + 4
    threads = [threading.Thread(target=trickle, args=("slow head", "127.0.0.3", slow_head)),
               threading.Thread(target=trickle,
                                args=("slow body", "127.0.0.4", slow_body, head_end))]

    for thread in threads:
        thread.start()
    time.sleep(0.5)
    if not page_served(served):
        fail("the page is not served to another client while the slow ones wait")
    if not page_served(served, "127.0.0.5"):
        fail("the page is not served to a third client while the slow ones wait")

    # Each idle connection is either refused at once (beyond the connections one client may
    # hold) or told that its request did not come in time.
    told = {}
    for sock in idle:
        response = read_response(sock)
        status = response[0] if response else None
        told[status] = told.get(status, 0) + 1
        if status == 503:
            expect("an idle connection beyond the bound", response, 503, "connections")
        sock.close()
    if set(told) - {408, 503} or not 0 < told.get(408, 0) <= 16:
        fail("the idle connections were answered %r, not 408 for the few held and 503 for "
             "the rest" % told)
    for thread in threads:
        thread.join(60)
    for name in ["slow head", "slow body"]:
        response, when = results.get(name, (None, None))
        expect(name, response, 408, "in time")
        if response is not None and isinstance(when, float) and when - started > 20:
            fail("%s was answered after %.1f s" % (name, when - started))
    print("idle connections answered: %r" % told)

    # The server's own bound, from four addresses at once: one more connection is refused in
    # words, and once the four let theirs go the page is served again.
    held = [connect(port, "127.0.0.%d" % (10 + i // 16)) for i in range(64)]
    expect("a connection beyond the server's bound", request(port, head_bytes("GET", "/", host),
                                                             "127.0.0.20"), 503, "server")
    for sock in held:
        sock.close()
    deadline = time.monotonic() + 10
    while not page_served(served, "127.0.0.20") and time.monotonic() < deadline:
        time.sleep(0.1)

    # Afterwards: the page for everyone, the attackers' addresses too, and a sound append.
    for source in ["127.0.0.1", "127.0.0.2", "127.0.0.3"]:
        if not page_served(served, source):
            fail("the page is not served to %s afterwards" % source)
    # The append's answer is the log as it then stands.
    expect("an append afterwards",
           request(port, head_bytes("POST", "/api/append", host, token,
                                    b"figure=29.5&date=1998-12-21")), 200, '29.5,"12-21-1998"')
    response = request(port, head_bytes("GET", "/api/log", host, token))
    if response is None or response[2] != b'29.5,"12-21-1998"\r\n':
        fail("the log afterwards: %r" % (response,))
    if served.log_bytes() != b'29.5,"12-21-1998"\r\n':
        fail("mileage.dat afterwards: %r" % served.log_bytes())

    # An append the log refuses (mileage.dat is a folder here): the error a native run would
    # meet, by its code and in words, and the folder left as it was.
    broken = Served(program)
    os.mkdir(broken.log_path())
    response = request(broken.port, head_bytes("POST", "/api/append", broken.authority,
                                                broken.token, b"figure=30&date=2027-01-04"))
    expect("an append the log refuses", response, 500, "Path/File access error")
    if response is not None and response[1].get("x-tankora-error") != "75":
        fail("the refused append names the error %r, not 75" % response[1].get("x-tankora-error"))
    if os.listdir(broken.log_path()):
        fail("the refused append wrote into the folder")
    broken.stop()

    status, said = served.stop()
    if status != 0 or "Stopped serving." not in said:
        fail("SIGTERM ended the server with status %s, saying %r" % (status, said))
    if failures:
        print("%d failure(s)" % len(failures), file=sys.stderr)
        return 1
    print("the server refused every hostile client and kept serving")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
