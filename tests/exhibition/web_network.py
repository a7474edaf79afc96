"""Where a web session's sound goes, in a network namespace of this test's own: the loopback and a
virtual Ethernet interface that takes the default route, so that anything sent beyond the loopback
leaves through it and is seen here, and reaches nobody.
A server listening on 127.0.0.1 and relaying through a TURN server with a secret in a file: the
secret is in no command line and in nothing a page receives; the page gets a time-limited username
and the credential derived from it; the server's own relay requests carry credentials so derived;
every candidate the page is offered is a loopback one; of the candidates a page names, only its own
address (127.0.0.1, as its socket comes from) is tried, never 127.0.0.9 or 192.0.2.1, in the
answer or one by one; and nothing leaves beyond the loopback, no SSDP search for routers (UPnP) nor
anything else. Then, behind a proxy the server is told of, the sound goes to the visitor the proxy
names (127.0.0.7), never to the proxy.
Run as root in a network namespace of its own: unshare --net python3 web_network.py <programs>"""

import base64
import hashlib
import hmac
import json
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from verdicts import fail, wait_until  # noqa: E402

programs = sys.argv[1]
work = tempfile.mkdtemp(prefix="web-network-")
os.chmod(work, 0o755)
SECRET = "plover-" + base64.b16encode(os.urandom(12)).decode()
TIME_LIMIT_MINUTES = 1
# The credentials outlast the time limit by so much, at most.
MOST_SPARE_SECONDS = 10 * 60


def run(*command):
    subprocess.run(command, check=True)


class LeavingPackets:
    """The network beyond the loopback: one end of a pair of virtual Ethernet interfaces, which
    takes the default route and whose other end has no address, and the UDP packets over IPv4 that
    leave through it, seen by a packet socket, as (address, port)."""
    ETH_P_ALL = 0x0003

    def __init__(self):
        self.seen = []
        run("ip", "link", "set", "lo", "up")
        run("ip", "link", "add", "probe0", "type", "veth", "peer", "name", "probe1")
        # Nothing waits for a neighbour's answer: every packet leaves at once.
        run("ip", "link", "set", "probe0", "arp", "off")
        run("ip", "addr", "add", "198.51.100.1/24", "dev", "probe0")
        run("ip", "link", "set", "probe1", "up")
        run("ip", "link", "set", "probe0", "up")
        run("ip", "route", "add", "default", "dev", "probe0")
        self._socket = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(self.ETH_P_ALL))
        self._socket.bind(("probe0", 0))
        self._socket.settimeout(0.2)
        self._going = True
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        while self._going:
            try:
                frame = self._socket.recv(65536)
            except socket.timeout:
                continue
            packet = frame[14:] if frame[12:14] == b"\x08\x00" else b""
            if len(packet) < 24 or packet[0] >> 4 != 4 or packet[9] != 17:
                continue
            header = (packet[0] & 0x0F) * 4
            port = struct.unpack("!H", packet[header + 2:header + 4])[0]
            self.seen.append((socket.inet_ntoa(packet[16:20]), port))

    def stop(self):
        self._going = False
        self._thread.join()
        self._socket.close()


MAGIC = 0x2112A442


def stun_attributes(message):
    attributes = []
    at = 20
    while at + 4 <= len(message):
        kind, length = struct.unpack("!HH", message[at:at + 4])
        attributes.append((kind, at, message[at + 4:at + 4 + length]))
        at += 4 + (length + 3) // 4 * 4
    return attributes


class TurnServer:
    """A TURN server on the loopback that asks for long-term credentials (401, with a realm and a
    nonce) and keeps the username and message integrity of the Allocate requests that bring them."""
    REALM = b"pieces.test"
    NONCE = b"0123456789abcdef"

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.settimeout(0.2)
        self.port = self.socket.getsockname()[1]
        self.authenticated = []
        self._going = True
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while self._going:
            try:
                message, sender = self.socket.recvfrom(65536)
            except socket.timeout:
                continue
            if len(message) < 20 or struct.unpack("!HHI", message[:8])[0] != 0x0003:
                continue
            attributes = {kind: (offset, value) for kind, offset, value in stun_attributes(message)}
            if 0x0006 in attributes and 0x0008 in attributes:
                self.authenticated.append((message, attributes))
            self.socket.sendto(self._unauthorised(message[8:20]), sender)

    def _unauthorised(self, transaction):
        def attribute(kind, value):
            return struct.pack("!HH", kind, len(value)) + value + b"\0" * (-len(value) % 4)
        body = (attribute(0x0009, b"\0\0\x04\x01Unauthorized") + attribute(0x0014, self.REALM)
                + attribute(0x0015, self.NONCE))
        header = struct.pack("!HHI", 0x0113, len(body) + 8, MAGIC) + transaction
        crc = zlib.crc32(header + body) ^ 0x5354554E
        return header + body + struct.pack("!HHI", 0x8028, 4, crc)

    def stop(self):
        self._going = False
        self._thread.join()
        self.socket.close()


def integrity_holds(message, attributes, username, password):
    """Whether a request's MESSAGE-INTEGRITY is HMAC-SHA1 with the long-term key
    MD5(username:realm:password) over the message up to it, its length counted to its end."""
    offset, value = attributes[0x0008]
    key = hashlib.md5(f"{username}:".encode() + TurnServer.REALM + f":{password}".encode()).digest()
    covered = bytearray(message[:offset])
    covered[2:4] = struct.pack("!H", offset + 24 - 20)
    return hmac.compare_digest(hmac.new(key, bytes(covered), hashlib.sha1).digest(), value)


def derived(username):
    return base64.b64encode(hmac.new(SECRET.encode(), username.encode(), hashlib.sha1).digest()).decode()


def expiry_holds(username):
    """A username of an expiry a little after the session's time limit, and of this server."""
    match = re.fullmatch(r"(\d+):pieces", username)
    if not match:
        return False
    expiry = int(match.group(1))
    return time.time() + TIME_LIMIT_MINUTES * 60 <= expiry <= time.time() + TIME_LIMIT_MINUTES * 60 + MOST_SPARE_SECONDS


class Page:
    """A page's WebSocket on a session, as a browser opens it: its text messages are kept."""

    def __init__(self, port, token, forwarded_for=None):
        self.texts = []
        # Everything the server sent, to be searched.
        self.received = b""
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        # As a proxy in front passes the page on: the visitor's address in its own field.
        forwarded = f"X-Forwarded-For: {forwarded_for}\r\n" if forwarded_for else ""
        self.socket.sendall((f"GET /vnc/{token} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n{forwarded}"
                             f"Origin: http://127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        self._buffer = b""
        while b"\r\n\r\n" not in self._buffer:
            self._receive()
        head, self._buffer = self._buffer.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            fail(f"the session's socket answered {head[:200]!r}")

    def _receive(self):
        data = self.socket.recv(65536)
        if not data:
            fail("the session's socket closed")
        self.received += data
        self._buffer += data

    def _take_frame(self):
        """The first whole frame of what has come, as (opcode, payload), or None."""
        if len(self._buffer) < 2:
            return None
        at, length = 2, self._buffer[1] & 0x7F
        if length >= 126:
            at = 4 if length == 126 else 10
            if len(self._buffer) < at:
                return None
            length = int.from_bytes(self._buffer[2:at], "big")
        if len(self._buffer) < at + length:
            return None
        opcode, payload = self._buffer[0] & 0x0F, self._buffer[at:at + length]
        self._buffer = self._buffer[at + length:]
        if opcode == 8:
            fail(f"the session's socket was closed: {payload!r}")
        if opcode == 1:
            self.texts.append(json.loads(payload))
        return opcode, payload

    def wait_text(self, wanted):
        """The first text message (JSON) for which `wanted` holds, reading on until it comes."""
        while not any(wanted(message) for message in self.texts):
            if self._take_frame() is None:
                self._receive()
        return next(message for message in self.texts if wanted(message))

    def read_waiting(self):
        """Takes every message that has come, without waiting for more."""
        self.socket.setblocking(False)
        try:
            while True:
                self._receive()
        except BlockingIOError:
            pass
        finally:
            self.socket.settimeout(30)
        while self._take_frame() is not None:
            pass

    def send_text(self, message):
        payload = json.dumps(message).encode()
        mask = os.urandom(4)
        length = (struct.pack("!B", 0x80 | len(payload)) if len(payload) < 126
                  else struct.pack("!BH", 0x80 | 126, len(payload)))
        self.socket.sendall(b"\x81" + length + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))


def answer_to(offer, candidates):
    """An answer that takes the offer's sound, with the page's candidates in it."""
    mid = re.search(r"a=mid:(\S+)", offer).group(1)
    lines = ["v=0", "o=- 1 1 IN IP4 127.0.0.1", "s=-", "t=0 0", f"a=group:BUNDLE {mid}",
             "m=audio 9 UDP/TLS/RTP/SAVPF 111", "c=IN IP4 0.0.0.0", f"a=mid:{mid}", "a=recvonly", "a=rtcp-mux",
             "a=ice-ufrag:pageufrag", "a=ice-pwd:pagepasswordpagepassword",
             "a=fingerprint:sha-256 " + ":".join(["AB"] * 32), "a=setup:active", "a=rtpmap:111 OPUS/48000/2",
             *(f"a={candidate}" for candidate in candidates)]
    return "\r\n".join(lines) + "\r\n"


def udp_listener(address):
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind((address, 0))
    listener.setblocking(False)
    return listener


def received_anything(listener):
    try:
        listener.recv(65536)
        return True
    except BlockingIOError:
        return False


def start_server(log, sessions, *options):
    """The exhibition on a free port of the loopback, and that port."""
    server = subprocess.Popen(
        [os.path.join(programs, "exhibition"), "--port", "0", "--listen", "127.0.0.1", "--sessions", "1",
         "--time-limit", str(TIME_LIMIT_MINUTES), *options],
        stdout=subprocess.PIPE, stderr=log, text=True, env=dict(os.environ, TMPDIR=sessions))
    announced = server.stdout.readline()
    if "http://127.0.0.1:" not in announced:
        server.kill()
        fail(f"the server announced {announced!r}")
    return server, int(announced.split("http://127.0.0.1:", 1)[1].split("/", 1)[0])


def new_session(port):
    request = urllib.request.Request(f"http://127.0.0.1:{port}/sessions", data=b"kallo0",
                                     headers={"Origin": f"http://127.0.0.1:{port}"})
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())["token"]


def check_behind_proxy(log, sessions):
    """Behind a proxy the server was told of, the sound goes to the visitor the proxy names, not
    to the proxy."""
    server, port = start_server(log, sessions, "--proxy", "127.0.0.1")
    try:
        page = Page(port, new_session(port), forwarded_for="127.0.0.7")
        offer = page.wait_text(lambda message: message.get("type") == "offer")
        visitor, proxy = udp_listener("127.0.0.7"), udp_listener("127.0.0.1")
        candidate = "candidate:{} 1 udp 2122260223 {} {} typ host"
        page.send_text({"type": "answer", "sdp": answer_to(offer["sdp"], [])})
        for number, listener in enumerate([proxy, visitor]):
            address, port_named = listener.getsockname()
            page.send_text({"type": "ice", "candidate": candidate.format(20 + number, address, port_named),
                            "sdpMLineIndex": 0})
        if not wait_until(30, lambda: received_anything(visitor)):
            fail("behind the proxy, the server never tried the visitor's address the proxy named")
        if not wait_until(30, lambda: received_anything(visitor)):
            fail("behind the proxy, the server did not try the visitor's address again")
        if received_anything(proxy):
            fail("behind the proxy, the server sent the sound to the proxy's address")
        page.socket.close()
    finally:
        server.terminate()
        if server.wait(30) != 0:
            fail("the server behind the proxy did not end well")
    print("behind a proxy, the visitor it names: ok", flush=True)


def main():
    leaving = LeavingPackets()
    turn = TurnServer()
    secret_file = os.path.join(work, "turn-secret")
    with open(os.open(secret_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as written:
        written.write(SECRET + "\n")
    sessions = os.path.join(work, "tmp")
    os.mkdir(sessions)
    os.chmod(sessions, 0o1777)
    log = open(os.path.join(work, "server.log"), "w+")
    server, port = start_server(log, sessions, "--turn", f"turn://127.0.0.1:{turn.port}", "--turn-secret-file", secret_file)
    try:
        with open(f"/proc/{server.pid}/cmdline", "rb") as line:
            if SECRET.encode() in line.read():
                fail("the TURN secret is on the server's command line")

        page = Page(port, new_session(port))
        offer = page.wait_text(lambda message: message.get("type") == "offer")
        relays = offer.get("iceServers")
        if (not isinstance(relays, list) or len(relays) != 1
                or relays[0].get("urls") != f"turn:127.0.0.1:{turn.port}"):
            fail(f"the page was offered the relays {relays}")
        username, credential = relays[0].get("username", ""), relays[0].get("credential", "")
        if not expiry_holds(username) or credential != derived(username):
            fail(f"the page got the TURN credentials {username!r} {credential!r},"
                 " not time-limited ones derived from the secret")
        print("page's TURN credentials: ok", flush=True)

        # The server's own relay requests, once asked for credentials.
        if not wait_until(30, lambda: turn.authenticated):
            fail("the server never brought credentials to the TURN server")
        message, attributes = turn.authenticated[0]
        relay_username = attributes[0x0006][1].decode(errors="replace")
        if not expiry_holds(relay_username) or not integrity_holds(message, attributes, relay_username,
                                                                   derived(relay_username)):
            fail(f"the server's relay request came as {relay_username!r}, not with credentials derived from the secret")
        print("server's TURN credentials: ok", flush=True)

        # The page's own address is tried; the others it names never are.
        own = udp_listener("127.0.0.1")
        others = [udp_listener("127.0.0.9"), udp_listener("127.0.0.9")]
        candidate = "candidate:{} 1 udp 2122260223 {} {} typ host"
        in_answer = [candidate.format(1, "127.0.0.9", others[0].getsockname()[1]),
                     candidate.format(2, "192.0.2.1", 40001)]
        page.send_text({"type": "answer", "sdp": answer_to(offer["sdp"], in_answer)})
        for number, (address, port_named) in enumerate([("127.0.0.9", others[1].getsockname()[1]),
                                                        ("192.0.2.1", 40002),
                                                        ("127.0.0.1", own.getsockname()[1])]):
            page.send_text({"type": "ice", "candidate": candidate.format(10 + number, address, port_named),
                            "sdpMLineIndex": 0})
        if not wait_until(30, lambda: received_anything(own)):
            fail("the server never tried the page's own address")
        # The checks of every waiting pair go out in turn, a few tens of milliseconds apart: once
        # the page's own address has had its first check again, any other would have had one.
        if not wait_until(30, lambda: received_anything(own)):
            fail("the server did not try the page's own address again")
        if any(received_anything(other) for other in others):
            fail("the server sent to 127.0.0.9, which the page named")
        print("candidates the page names: ok", flush=True)

        # Its own host candidate came before the server tried from it.
        page.wait_text(lambda message: message.get("type") == "ice")
        page.read_waiting()
        offered = [message["candidate"] for message in page.texts if message.get("type") == "ice"]
        offered += re.findall(r"a=(candidate:[^\r\n]*)", offer["sdp"])
        if not offered:
            fail("the page was offered no candidate")
        for line in offered:
            address = line.split()[4]
            if not address.startswith("127."):
                fail(f"the page was offered the candidate {line!r}, not on the loopback")
        print(f"{len(offered)} candidates offered, all on the loopback: ok", flush=True)

        if SECRET.encode() in page.received:
            fail("the TURN secret reached the page")
        leaving.stop()
        if leaving.seen:
            fail(f"the server sent beyond the loopback: {sorted(set(leaving.seen))}"
                 f"{' (an SSDP search for routers)' if any(port == 1900 for _, port in leaving.seen) else ''}")
        print("nothing beyond the loopback, no SSDP: ok", flush=True)
        page.socket.close()
        server.terminate()
        ended = server.wait(30)
        log.seek(0)
        said = log.read()
        sys.stderr.write(said)
        if ended != 0:
            fail(f"the server ended with {ended}")
        if SECRET in said:
            fail("the server wrote the TURN secret out")
        check_behind_proxy(log, sessions)
    finally:
        if server.poll() is None:
            server.kill()
        turn.stop()
        subprocess.run(["rm", "-rf", work])
    print("web exhibition network: ok")


main()
