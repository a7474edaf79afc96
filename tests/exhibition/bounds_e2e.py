"""The web exhibition's bounds, as one client that tries to break the server would meet them, with
the server's descriptors limited to 256: HEAD and file tags answer as they should; sessions and
WebSockets from another site's page, and malformed WebSocket requests, are refused at once; 300
connections that send nothing from one address leave the server alive and answering another
address, and are closed by it in time; 2000 requests sent at once on one connection and never read
leave its memory bounded; a flood of session requests from one address leaves places for another;
a session's socket is cut at the first frame that is not masked, or sent before its handshake's
answer.
Only loopback addresses: 127.0.0.2 plays the greedy client, 127.0.0.1 the other visitor.
bounds_e2e.py <folder of the programs>"""

import base64
import gzip
import json
import os
import resource
import select
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from verdicts import fail, wait_until  # noqa: E402

programs = sys.argv[1]
work = tempfile.mkdtemp(prefix="bounds-e2e-")
os.chmod(work, 0o1777)
DESCRIPTORS = 256
GREEDY = "127.0.0.2"
OTHER = "127.0.0.1"


def limit_descriptors():
    resource.setrlimit(resource.RLIMIT_NOFILE, (DESCRIPTORS, DESCRIPTORS))


server = subprocess.Popen(
    [os.path.join(programs, "exhibition"), "--port", "0", "--sessions", "3", "--sessions-per-visitor", "2"],
    stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work), preexec_fn=limit_descriptors)
announced = server.stdout.readline()
if "http://127.0.0.1:" not in announced:
    fail(f"the server announced {announced!r}")
port = int(announced.split("http://127.0.0.1:", 1)[1].split("/", 1)[0])


def memory():
    """The server's resident memory, in MiB."""
    with open(f"/proc/{server.pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS")) // 1024


def descriptors():
    return len(os.listdir(f"/proc/{server.pid}/fd"))


def connect(source=OTHER):
    client = socket.socket()
    client.bind((source, 0))
    client.connect(("127.0.0.1", port))
    return client


def answer_of(client, seconds=20):
    """All the server sends until it closes the connection, and whether it did close it."""
    client.settimeout(seconds)
    received = b""
    try:
        while chunk := client.recv(65536):
            received += chunk
    except socket.timeout:
        return received, False
    except ConnectionResetError:
        pass
    return received, True


def exchange(request, source=OTHER):
    """The status, fields and body of the answer to one request, on a connection of its own."""
    with connect(source) as client:
        # A head left open is closed here, so that its connection ends with its answer.
        open_head = request.endswith(b"\r\n") and not request.endswith(b"\r\n\r\n")
        client.sendall(request + b"Connection: close\r\n\r\n" if open_head else request)
        received, closed = answer_of(client)
    if not closed:
        fail(f"the connection of {request[:60]!r} stayed open after its answer {received[:100]!r}")
    head, _, body = received.partition(b"\r\n\r\n")
    lines = head.decode(errors="replace").split("\r\n")
    fields = {name.lower(): value.strip() for name, _, value in (line.partition(":") for line in lines[1:])}
    return int(lines[0].split()[1]) if lines[0].startswith("HTTP/") else 0, fields, body


def web_socket(fields):
    return (b"GET /vnc/" + b"0" * 32 + b" HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % port + fields)


KEY = b"Sec-WebSocket-Key: " + base64.b64encode(os.urandom(16)) + b"\r\n"
HANDSHAKE = b"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
HOST = b"Host: 127.0.0.1:%d\r\n" % port


def check_answers():
    """HEAD, file tags, and the refusals of another site's pages and of malformed WebSockets."""
    _, page_fields, page = exchange(b"GET / HTTP/1.1\r\n" + HOST)
    _, _, script = exchange(b"GET /static/piece.js HTTP/1.1\r\n" + HOST)
    _, script_fields, _ = exchange(b"HEAD /static/piece.js HTTP/1.1\r\n" + HOST)
    _, viewer_fields, _ = exchange(b"GET /novnc/core/rfb.js HTTP/1.1\r\n" + HOST)
    tag = script_fields.get("etag", "none").encode()
    viewer_tag = viewer_fields.get("etag", "none").encode()
    if page_fields.get("cache-control") != "no-store":
        fail(f"the gallery may be kept: {page_fields}")
    post = b"POST /sessions HTTP/1.1\r\n" + HOST + b"Content-Length: 12\r\nConnection: close\r\n"
    # what | request | status | fields it has | body (None: any; b"": none)
    for what, request, status, fields, body in [
        ("HEAD of the gallery", b"HEAD / HTTP/1.1\r\n" + HOST, 200, {"content-length": str(len(page))}, b""),
        ("HEAD of a page that does not exist", b"HEAD /nulle-part HTTP/1.1\r\n" + HOST, 404, {}, b""),
        ("HEAD of a file", b"HEAD /static/piece.js HTTP/1.1\r\n" + HOST, 200, {"content-length": str(len(script))}, b""),
        ("a file asked again with its tag", b"GET /static/piece.js HTTP/1.1\r\n" + HOST + b"If-None-Match: " + tag + b"\r\n",
            304, {"etag": tag.decode()}, b""),
        ("a viewer's file asked again with its tag",
            b"GET /novnc/core/rfb.js HTTP/1.1\r\n" + HOST + b"If-None-Match: " + viewer_tag + b"\r\n", 304, {}, b""),
        ("a file asked with another tag", b"GET /static/piece.js HTTP/1.1\r\n" + HOST + b"If-None-Match: \"autre\"\r\n",
            200, {"cache-control": "no-cache"}, script),
        ("a session from another site's page", post + b"Origin: https://ailleurs.example\r\n\r\nstillpicture", 403, {},
            None),
        ("a WebSocket from another site's page", web_socket(HANDSHAKE + KEY + b"Origin: https://ailleurs.example\r\n\r\n"),
            403, {}, None),
        ("a WebSocket without a key", web_socket(HANDSHAKE + b"\r\n"), 400, {}, None),
        ("a WebSocket without a key and a huge body",
            web_socket(b"Upgrade: websocket\r\nConnection: Upgrade\r\nContent-Length: 200000000\r\n\r\n") + b"a" * 100000,
            413, {}, None),
        ("a page in HTTP/1.0, whose connection then closes", b"GET / HTTP/1.0\r\n\r\n", 200, {}, page),
        ("a page asked with Connection: close", b"GET / HTTP/1.1\r\n" + HOST + b"Connection: close\r\n\r\n", 200, {}, page),
    ]:
        seen_status, seen_fields, seen_body = exchange(request)
        wrong = {name: seen_fields.get(name) for name, value in fields.items() if seen_fields.get(name) != value}
        if seen_status != status or wrong or (body is not None and seen_body != body):
            fail(f"{what}: answered {seen_status} {seen_fields} {seen_body[:120]!r}, expected {status} {fields}")
        if status >= 400 and "message" not in json.loads(seen_body or b"{}") and not request.startswith(b"HEAD"):
            fail(f"{what}: refused without a message: {seen_body[:200]!r}")
    # A browser that takes gzip gets a text file compressed, tagged apart from the file as it is.
    seen_status, zipped_fields, zipped = exchange(b"GET /novnc/core/rfb.js HTTP/1.1\r\n" + HOST + b"Accept-Encoding: gzip\r\n")
    _, _, plain = exchange(b"GET /novnc/core/rfb.js HTTP/1.1\r\n" + HOST)
    if seen_status != 200 or zipped_fields.get("content-encoding") != "gzip" or gzip.decompress(zipped) != plain \
            or len(zipped) >= len(plain) or zipped_fields.get("etag") == viewer_tag.decode():
        fail(f"a viewer's file asked with gzip came as {seen_status} {zipped_fields}, {len(zipped)} bytes for {len(plain)}")
    seen_status, _, _ = exchange(b"GET /novnc/core/rfb.js HTTP/1.1\r\n" + HOST + b"Accept-Encoding: gzip\r\nIf-None-Match: "
                                 + zipped_fields.get("etag", "none").encode() + b"\r\n")
    if seen_status != 304:
        fail(f"the compressed file asked again with its tag answered {seen_status}")
    print("answers: ok", flush=True)


def check_half_open():
    """300 connections from one address that send nothing, or half a head: the server stays alive,
    answers another address, refuses what is beyond the connections one address may hold, and
    closes the rest in time."""
    before = descriptors()
    held = []
    for i in range(300):
        client = connect(GREEDY)
        if i % 2:
            client.sendall(b"GET / HTTP/1.1\r\nHost: ")
        held.append(client)
    status, _, _ = exchange(b"GET / HTTP/1.1\r\n" + HOST)
    if server.poll() is not None or status != 200:
        fail(f"with 300 idle connections from {GREEDY}, the server {'ended' if server.poll() is not None else 'answered'} {status}")
    refused = 0
    for client in held:
        readable, _, _ = select.select([client], [], [], 0)
        if readable and b"503" in client.recv(4096, socket.MSG_PEEK):
            refused += 1
    if refused < 250:
        fail(f"only {refused} of 300 connections from one address were refused at once")
    # Closed by the server: a head must come whole within seconds.
    for client in held:
        received, closed = answer_of(client, 40)
        if not closed or (received and b" 503 " not in received and b" 408 " not in received):
            fail(f"an idle connection was {'not closed' if not closed else 'answered'} {received[:100]!r}")
        client.close()
    if not wait_until(10, lambda: descriptors() <= before):
        fail(f"the server holds {descriptors()} descriptors after the idle connections, {before} before")
    status, _, _ = exchange(b"GET / HTTP/1.1\r\n" + HOST, GREEDY)
    if status != 200:
        fail(f"once its idle connections were closed, {GREEDY} was answered {status}")
    print("half-open connections: ok", flush=True)


def check_unread_answers():
    """2000 requests for the viewer's largest file sent at once and never read: the server holds
    little for them, closes the connection, and answers others."""
    before = memory()
    greedy = connect(GREEDY)
    greedy.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    greedy.setblocking(False)
    requests = b"GET /novnc/core/rfb.js HTTP/1.1\r\n" + HOST + b"\r\n"
    pending = requests * 2000
    most = before
    # Sent as the server takes them, never read; until the server closes the connection.
    deadline = time.monotonic() + 30
    while pending and time.monotonic() < deadline:
        try:
            pending = pending[greedy.send(pending):]
        except BlockingIOError:
            select.select([], [greedy], [], 0.1)
        except (BrokenPipeError, ConnectionResetError):
            break
        most = max(most, memory())
    if not wait_until(20, lambda: descriptors_of_peer(greedy) == 0):
        fail("the server kept the connection whose answers are never read")
    most = max(most, memory())
    greedy.close()
    if most > before + 64:
        fail(f"the server grew from {before} to {most} MiB for answers never read")
    status, _, _ = exchange(b"GET / HTTP/1.1\r\n" + HOST)
    if server.poll() is not None or status != 200:
        fail(f"after the unread answers the server answered {status}")
    print(f"unread answers: ok ({before} MiB, {most} at most)", flush=True)


def descriptors_of_peer(client):
    """How many of the server's connections to this client it keeps open (established, or closed
    by the client alone), from the system's table."""
    local = "%08X:%04X" % (int.from_bytes(socket.inet_aton(client.getsockname()[0]), "little"), client.getsockname()[1])
    with open("/proc/net/tcp") as table:
        # The server's side of the connection: its remote address is the client's.
        return sum(1 for line in table.readlines()[1:]
                   if line.split()[2] == local and line.split()[3] in ("01", "08"))


def check_session_flood():
    """A flood of session requests from one address takes that address's places and no more;
    another address still gets one."""
    answers = [exchange(b"POST /sessions HTTP/1.1\r\n" + HOST + b"Content-Length: 12\r\nConnection: close\r\n\r\nstillpicture", GREEDY)
               for _ in range(10)]
    statuses = [status for status, _, _ in answers]
    if statuses.count(201) != 2 or statuses.count(429) != 8:
        fail(f"a flood of session requests from one address was answered {statuses}")
    if "séances" not in json.loads(answers[-1][2])["message"]:
        fail(f"the refusal of a session beyond a visitor's says {answers[-1][2]!r}")
    status, _, body = exchange(b"POST /sessions HTTP/1.1\r\n" + HOST + b"Content-Length: 12\r\nConnection: close\r\n\r\nstillpicture", OTHER)
    if status != 201:
        fail(f"after a flood from {GREEDY}, {OTHER} was answered {status} {body!r}")
    print("session flood: ok", flush=True)
    return json.loads(body)["token"]


def frame(payload, masked=True):
    """A binary WebSocket frame of a short payload, masked (by zeros) or not."""
    return bytes([0x82, (0x80 if masked else 0) | len(payload)]) + (b"\0\0\0\0" if masked else b"") + payload


def check_frames(token):
    """A session's socket: masked frames pass, the first unmasked one cuts it; frames sent before
    the handshake's answer are refused; refused sockets leave no place taken."""
    head = b"GET /vnc/" + token.encode() + b" HTTP/1.1\r\n" + HOST + HANDSHAKE + KEY + b"\r\n"
    status, _, _ = exchange(head + frame(b"RFB 003.008\n"))
    if status != 400:
        fail(f"a frame sent with the WebSocket's head was answered {status}")
    with connect() as page:
        page.sendall(head)
        page.settimeout(20)
        received = b""
        # The handshake's answer, then the piece's VNC greeting in a frame.
        while b"RFB 003.008" not in received:
            chunk = page.recv(65536)
            if not chunk:
                fail(f"the session's socket closed before the piece's greeting: {received[:200]!r}")
            received += chunk
        page.sendall(frame(b"RFB 003.008\n"))
        # The security types, one: None.
        if page.recv(65536) != b"\x82\x02\x01\x01":
            fail("the session did not answer a masked greeting")
        page.sendall(frame(b"\x01", masked=False))
        received, closed = answer_of(page, 20)
        if not closed or received:
            fail(f"an unmasked frame was {'answered ' + repr(received[:100]) if received else 'taken'}")
    # Refused sockets, more than one address may hold at once, give their places back.
    for _ in range(20):
        with connect() as refused:
            refused.sendall(web_socket(HANDSHAKE + KEY + b"\r\n"))
            refused.settimeout(20)
            received = b""
            while b"\x88" not in received.partition(b"\r\n\r\n")[2]:
                chunk = refused.recv(4096)
                if not chunk:
                    break
                received += chunk
    if not wait_until(20, lambda: exchange(b"GET / HTTP/1.1\r\n" + HOST)[0] == 200):
        fail("after 20 refused WebSockets, their address is refused")
    print("frames: ok", flush=True)


try:
    for check in (check_answers, check_half_open, check_unread_answers):
        check()
    check_frames(check_session_flood())
    server.send_signal(signal.SIGTERM)
    if server.wait(30) != 0:
        fail(f"the server ended with {server.returncode}")
finally:
    if server.poll() is None:
        server.kill()
    subprocess.run(["rm", "-rf", work])
print("bounds: ok")
