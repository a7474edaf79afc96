#!/bin/sh
# A stand-in for a web exhibition session's runner or sound server, for the session's unit tests:
# it serves a Unix socket at the path it is given, as the real ones do, and names that path on its
# command line, by which the tests find it.
#   stand_in.sh screen SOCKET    greets each client as a VNC server does; ends once a client
#                                answers, as a piece ends when its visitor says so
#   stand_in.sh stubborn SOCKET  the same, deaf to being asked to end (SIGTERM)
#   stand_in.sh sound SOCKET     takes connections and drops them, until it is asked to end
#   stand_in.sh fails SOCKET     fails at once, as a piece that cannot start
# Whatever its part, it ends by itself after two minutes, should its test be gone.
mode=$1
socket=$2

case "$mode" in
fails) exit 1 ;;
stubborn) trap '' TERM ;;
screen | sound) ;;
*)
    echo "stand_in.sh: unknown part $mode" >&2
    exit 2
    ;;
esac

exec python3 -c '
import socket
import sys

mode, path = sys.argv[1:3]
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen()
try:
    while True:
        server.settimeout(120)
        client, _ = server.accept()
        with client:
            client.settimeout(120)
            if mode == "sound":
                continue
            client.sendall(b"RFB 003.008\n")
            if client.recv(64):
                sys.exit(0)
except TimeoutError:
    sys.exit(3)
' "$mode" "$socket"
