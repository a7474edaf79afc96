#!/bin/sh
# A stand-in for a web exhibition session's runner, for the session's unit tests:
# it serves a Unix socket at the path it is given, as the real one does, and names that path on its
# command line, by which the tests find it.
#   stand_in.sh screen SOCKET    greets each client as a VNC server does; ends once a client
#                                answers, as a piece ends when its visitor says so
#   stand_in.sh stubborn SOCKET  the same, deaf to being asked to end (SIGTERM), served by a
#                                child of the shell, in its group
#   stand_in.sh fails SOCKET     fails at once, as a piece that cannot start
#   stand_in.sh waiting SOCKET LOG
#                                a runner made ready: reads the piece's name, a line of its
#                                standard input, writes "<name> SOCKET" to LOG, then serves as
#                                "screen"; ends at once when its input ends first
#   stand_in.sh --vnc SOCKET PIECE
#                                as the runner itself is called (copied as a program folder's
#                                "contained"): a VNC server of a small screen whose colour
#                                changes each second, for any number of clients one after the
#                                other, until it is asked to end; light enough for many sessions
# Whatever its part, it ends by itself after two minutes (ten as the runner), should its test be gone.
mode=$1

serving='
import socket
import sys
import time

path = sys.argv[2]
deadline = time.monotonic() + 120
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen()
server.settimeout(0.1)
while time.monotonic() < deadline:
    try:
        client, _ = server.accept()
    except TimeoutError:
        continue
    with client:
        client.settimeout(120)
        client.sendall(b"RFB 003.008\n")
        try:
            if client.recv(64):
                sys.exit(0)
        except TimeoutError:
            pass
sys.exit(3)
'

# A VNC server as RFB 3.8 has it, without security, of a 160x120 screen in 32-bit true colour
# (larger than a pointer, so that a page sees the piece drawn): each picture asked for is sent
# whole (raw), a second apart once the client asks for changes only.
screen='
import socket
import struct
import sys
import time

path = sys.argv[1]
deadline = time.monotonic() + 600
WIDTH, HEIGHT = 160, 120
# The length of each client message after its type, or None where a count follows.
LENGTHS = {0: 19, 2: None, 3: 9, 4: 7, 5: 5, 6: None}


def exactly(client, count):
    data = b""
    while len(data) < count:
        more = client.recv(count - len(data))
        if not more:
            raise ConnectionError
        data += more
    return data


def picture(client):
    shade = int(time.monotonic()) % 2 * 200 + 40
    pixels = struct.pack("<I", shade << 16 | 80 << 8 | (255 - shade)) * (WIDTH * HEIGHT)
    client.sendall(struct.pack("!BxHHHHHi", 0, 1, 0, 0, WIDTH, HEIGHT, 0) + pixels)


def serve(client):
    client.sendall(b"RFB 003.008\n")
    exactly(client, 12)
    client.sendall(b"\x01\x01")
    exactly(client, 1)
    client.sendall(struct.pack("!I", 0))
    exactly(client, 1)
    name = b"stand-in"
    client.sendall(struct.pack("!HHBBBBHHHBBBxxx", WIDTH, HEIGHT, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0)
                   + struct.pack("!I", len(name)) + name)
    while time.monotonic() < deadline:
        kind = exactly(client, 1)[0]
        if kind == 2:
            count = struct.unpack("!xH", exactly(client, 3))[0]
            exactly(client, 4 * count)
        elif kind == 6:
            length = struct.unpack("!xxxI", exactly(client, 7))[0]
            exactly(client, length)
        elif kind in LENGTHS:
            body = exactly(client, LENGTHS[kind])
            if kind == 3:
                if body[0]:
                    time.sleep(1)
                picture(client)
        else:
            return


server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen()
server.settimeout(1)
while time.monotonic() < deadline:
    try:
        client, _ = server.accept()
    except TimeoutError:
        continue
    with client:
        client.settimeout(30)
        try:
            serve(client)
        except (ConnectionError, TimeoutError):
            pass
'

case "$mode" in
fails) exit 1 ;;
--vnc) exec python3 -c "$screen" "$2" ;;
stubborn)
    trap '' TERM
    python3 -c "$serving" "$@"
    exit
    ;;
screen) exec python3 -c "$serving" "$@" ;;
waiting)
    IFS= read -r piece || exit 0
    printf '%s %s\n' "$piece" "$2" >>"$3"
    exec python3 -c "$serving" screen "$2"
    ;;
*)
    echo "stand_in.sh: unknown part $mode" >&2
    exit 2
    ;;
esac
