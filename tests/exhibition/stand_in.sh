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
# Whatever its part, it ends by itself after two minutes, should its test be gone.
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

case "$mode" in
fails) exit 1 ;;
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
