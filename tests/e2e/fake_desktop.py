#!/usr/bin/env python3
"""A stand-in desktop that misbehaves, for the end-to-end tests of the window's start.

    fake_desktop.py x11|wayland SOCKET_PATH MODE

Listens on SOCKET_PATH (for x11 also in the abstract namespace under the same name) and treats
every client by MODE:
  one_byte      the first byte of a proper answer, then nothing
  garbage       bytes that are no answer of the protocol, then nothing
  byte_a_second a proper answer, one byte a second
  failed_huge   (x11) "Failed" with the longest reason and rest lengths, then nothing
  flood         garbage without end
  then_stall    a proper answer, then nothing more, whatever the client asks
  then_flood    a proper answer to the first client (the check), garbage without end to the rest
Writes "ready" to standard output once it listens, and runs until it is killed.
"""

import os
import socket
import struct
import sys
import threading
import time


def x11_accepted():
    vendor = b'Fake'
    pixmap_format = struct.pack('<BBB5x', 24, 32, 32)
    visual = struct.pack('<IBBHIII4x', 0x21, 4, 8, 256, 0xff0000, 0xff00, 0xff)
    depth = struct.pack('<BxH4x', 24, 1) + visual
    screen = struct.pack('<IIIIIHHHHHHIBBBB', 0x100, 0x20, 0xffffff, 0, 0, 1024, 768, 270, 203,
                         1, 1, 0x21, 0, 0, 24, 1) + depth
    fixed = struct.pack('<IIIIHHBBBBBBBB4x', 11, 0x200000, 0x1fffff, 256, len(vendor), 65535, 1,
                        1, 0, 0, 32, 32, 8, 255)
    rest = fixed + vendor + pixmap_format + screen
    return struct.pack('<BBHHH', 1, 0, 11, 0, len(rest) // 4) + rest


def wayland_done():
    return struct.pack('<III', 2, (12 << 16) | 0, 1) + struct.pack('<III', 1, (12 << 16) | 1, 2)


GARBAGE = bytes((i * 37 + 11) % 256 for i in range(4096))


def serve(kind, mode, client, number):
    proper = x11_accepted() if kind == 'x11' else wayland_done()
    try:
        client.recv(4096)
        if mode == 'one_byte':
            client.sendall(proper[:1])
        elif mode == 'garbage':
            client.sendall(b'HTTP/1.1 400 Bad Request\r\n\r\n' + GARBAGE[:200])
        elif mode == 'byte_a_second':
            for b in proper:
                client.sendall(bytes([b]))
                time.sleep(1)
        elif mode == 'failed_huge':
            client.sendall(struct.pack('<BBHHH', 0, 255, 11, 0, 65535) + b'No')
        elif mode == 'flood' or (mode == 'then_flood' and number > 1):
            while True:
                client.sendall(GARBAGE)
        else:  # then_stall, and then_flood's first client
            client.sendall(proper)
        # Holds the connection until the client goes.
        while client.recv(4096):
            pass
    except OSError:
        pass
    finally:
        client.close()


def main():
    kind, path, mode = sys.argv[1:4]
    listeners = []
    plain = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    plain.bind(path)
    listeners.append(plain)
    if kind == 'x11':
        abstract = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        abstract.bind('\0' + path)
        listeners.append(abstract)
    count = [0]
    lock = threading.Lock()

    def accept_on(listener):
        listener.listen(16)
        while True:
            client, _ = listener.accept()
            with lock:
                count[0] += 1
                number = count[0]
            threading.Thread(target=serve, args=(kind, mode, client, number), daemon=True).start()

    threads = [threading.Thread(target=accept_on, args=(l,), daemon=True) for l in listeners]
    for t in threads:
        t.start()
    print('ready', flush=True)
    for t in threads:
        t.join()


if __name__ == '__main__':
    main()
