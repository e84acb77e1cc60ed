"""kill -9 of `tankora --serve` while clients append as fast as they can: every line of
mileage.dat is whole, and every append the server answered "Appended." to is in it, once.
Three rounds over the same directory, a new server each time.
Usage: serve_kill.py PROGRAM"""

import re
import signal
import sys
import threading
import time

from serve_lib import Served, connect, head_bytes, read_response

CLIENTS = 8
LINE = re.compile(rb'^(\d+),"01-04-2027"\r\n$')


def main(program):
    failures = []
    acknowledged = set()
    directory = None
    next_figure = [1]
    lock = threading.Lock()
    for round_number in range(3):
        served = Served(program, directory)
        directory = served.directory
        stop = threading.Event()
        answered = [0]

        def client():
            while not stop.is_set():
                with lock:
                    figure = next_figure[0]
                    next_figure[0] += 1
                body = ("figure=%d&date=2027-01-04" % figure).encode()
                try:
                    with connect(served.port, timeout=10) as sock:
                        sock.sendall(head_bytes("POST", "/api/append", served.authority,
                                                served.token, body))
                        response = read_response(sock)
                except OSError:
                    response = None
                if response is None:
                    continue
                if response[0] == 200 and b'%d,"01-04-2027"\r\n' % figure in response[2]:
                    with lock:
                        acknowledged.add(figure)
                        answered[0] += 1
                elif not stop.is_set():
                    failures.append("append %d answered %d: %r" % (figure, response[0],
                                                                     response[2][-200:]))

        threads = [threading.Thread(target=client) for _ in range(CLIENTS)]
        for thread in threads:
            thread.start()
        # Under load: until a few hundred appends have been answered in this round.
        deadline = time.monotonic() + 30
        while answered[0] < 200 and time.monotonic() < deadline:
            time.sleep(0.01)
        served.process.send_signal(signal.SIGKILL)
        served.process.wait(10)
        stop.set()
        for thread in threads:
            thread.join(30)
        if answered[0] < 200:
            failures.append("round %d: only %d appends answered" % (round_number, answered[0]))

        data = served.log_bytes()
        lines = data.split(b"\n")
        if lines[-1] != b"":
            failures.append("round %d: the log ends inside a line: %r" % (round_number, lines[-1]))
        figures = []
        for line in lines[:-1]:
            found = LINE.match(line + b"\n")
            if not found:
                failures.append("round %d: a line that is not whole: %r" % (round_number, line))
            else:
                figures.append(int(found.group(1)))
        if len(figures) != len(set(figures)):
            failures.append("round %d: a record is in the log twice" % round_number)
        lost = acknowledged - set(figures)
        if lost:
            failures.append("round %d: %d answered appends are not in the log: %s"
                            % (round_number, len(lost), sorted(lost)[:10]))
        print("round %d: %d records, %d answered" % (round_number, len(figures), len(acknowledged)))
    for failure in failures[:20]:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
