"""Where a web session's time to the piece's first picture goes, without the server or a browser:
the runner serving over VNC (contained --vnc) is started as a session starts it, without its
confinement, and a small VNC client of its socket asks for the screen again and again. Each step
is timed from the runner's start (a session started afresh: the piece on the command line) or
from the piece's name written to the runner made ready (contained --vnc SOCKET --ready, its
display and window manager up since before): the socket there (Xvnc up), openbox running, the
piece's process started, the piece's first picture over VNC (lit pixels spanning more than a
cursor, as piece_picture.py counts it). Medians over the runs, for each piece given.
Run from the top folder once the programs are built:
  python3 bench/exhibition/session_steps.py build/bin [RUNS] [PIECE…]"""

import os
import socket
import struct
import subprocess
import sys
import tempfile
import time

from process_table import processes, tree

programs = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
pieces = sys.argv[3:] or ["stillpicture", "hyperpages", "roundgrid", "pictureswap"]
CURSOR = 64
WIDTH, HEIGHT = 1024, 768


def exactly(client, count):
    data = bytearray()
    while len(data) < count:
        more = client.recv(count - len(data))
        if not more:
            raise ConnectionError("the VNC server went")
        data += more
    return bytes(data)


def viewer(path):
    """A VNC client of the socket, its screen as 32-bit pixels."""
    client = socket.socket(socket.AF_UNIX)
    client.connect(path)
    exactly(client, 12)
    client.sendall(b"RFB 003.008\n")
    count = exactly(client, 1)[0]
    exactly(client, count)
    client.sendall(b"\x01")
    exactly(client, 4)
    client.sendall(b"\x01")
    width, height = struct.unpack("!HH", exactly(client, 4))
    exactly(client, 16)
    exactly(client, struct.unpack("!I", exactly(client, 4))[0])
    # 32 bits, true colour, little-endian; raw pictures only.
    client.sendall(struct.pack("!BxxxBBBBHHHBBBxxx", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
    client.sendall(struct.pack("!BxHi", 2, 1, 0))
    return client, bytearray(width * height * 4), width, height


def update(client, screen, width):
    """Takes one update of the whole screen into `screen`."""
    client.sendall(struct.pack("!BBHHHH", 3, 0, 0, 0, width, len(screen) // 4 // width))
    while True:
        kind = exactly(client, 1)[0]
        if kind == 0:
            break
        if kind == 2:
            continue
        if kind == 3:
            exactly(client, struct.unpack("!xxxI", exactly(client, 7))[0])
            continue
        raise ConnectionError(f"unexpected message {kind}")
    rectangles = struct.unpack("!xH", exactly(client, 3))[0]
    for _ in range(rectangles):
        x, y, w, h, encoding = struct.unpack("!HHHHi", exactly(client, 12))
        if encoding != 0:
            raise ConnectionError(f"unexpected encoding {encoding}")
        pixels = exactly(client, w * h * 4)
        for row in range(h):
            start = ((y + row) * width + x) * 4
            screen[start:start + w * 4] = pixels[row * w * 4:(row + 1) * w * 4]


def shows_piece(screen, width):
    height = len(screen) // 4 // width
    left, right, top, bottom = width, -1, height, -1
    for y in range(0, height, 4):
        row = screen[y * width * 4:(y + 1) * width * 4]
        lit = [x for x in range(0, width, 4) if row[x * 4] or row[x * 4 + 1] or row[x * 4 + 2]]
        if lit:
            left, right = min(left, lit[0]), max(right, lit[-1])
            top, bottom = min(top, y), max(bottom, y)
    return right - left > CURSOR or bottom - top > CURSOR


def children_named(pid, name):
    """The processes under `pid` named `name`."""
    table = processes()
    return [child for child in tree(table, pid) - {pid} if table[child][1] == name[:15]]


def wait(what, seconds=30):
    deadline = time.monotonic() + seconds
    while not what():
        if time.monotonic() > deadline:
            raise SystemExit("a step never came")
        time.sleep(0.002)


def run(piece, ready):
    folder = tempfile.mkdtemp(prefix="session-steps-")
    path = os.path.join(folder, "vnc")
    start = time.monotonic()
    arguments = ["--vnc", path, "--ready"] if ready else ["--vnc", path, piece]
    runner = subprocess.Popen([os.path.join(programs, "contained"), *arguments], stdin=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    steps = {}
    try:
        wait(lambda: os.path.exists(path))
        steps["Xvnc"] = time.monotonic() - start
        wait(lambda: children_named(runner.pid, "openbox"))
        steps["openbox"] = time.monotonic() - start
        client, screen, width, _ = viewer(path)
        if ready:
            # A ready session waits for its visitor.
            time.sleep(1)
            start = time.monotonic()
            runner.stdin.write(piece.encode() + b"\n")
            runner.stdin.close()
        wait(lambda: children_named(runner.pid, piece))
        steps["piece started"] = time.monotonic() - start
        while True:
            update(client, screen, width)
            if shows_piece(screen, width):
                break
        steps["first picture"] = time.monotonic() - start
        client.close()
    finally:
        runner.terminate()
        runner.wait(30)
        subprocess.run(["rm", "-rf", folder])
    return steps


def median(values):
    return sorted(values)[len(values) // 2]


print(f"{'piece':<13} {'session':<24} " + " ".join(f"{step:>14}" for step in ("Xvnc", "openbox", "piece started", "first picture")))
for piece in pieces:
    for ready in (False, True):
        measured = [run(piece, ready) for _ in range(runs)]
        what = "made ready, from name" if ready else "afresh, from start"
        print(f"{piece:<13} {what:<24} " + " ".join(
            f"{median([m[step] for m in measured]) * 1000:>11.0f} ms" if not (ready and step in ("Xvnc", "openbox"))
            else f"{'(before)':>14}" for step in ("Xvnc", "openbox", "piece started", "first picture")), flush=True)
