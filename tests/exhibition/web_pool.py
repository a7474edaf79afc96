"""Many machines, one exhibition, in network namespaces of this test's own: a front (HAProxy) and
three machines of four places each on one bridge, and a visitor (headless Chromium) that reaches
them through the front. Twelve visitors are spread four by four, each page's socket on the machine
its token names; a token sent to another machine is refused there; a full machine, or one being
drained, gets no new session; HAProxy restarted, every page takes its session up again; a machine
killed, its pages say so and offer to start again, the others play on, and new visitors go to the
two left. The machines run the stand-in runner (stand_in.sh --vnc) beside their real sound servers.
The front runs the example configuration (packaging/examples), on this test's addresses.
Run as root: python3 web_pool.py <programs> <stand-in> <example configuration>"""

import base64
import ctypes
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import Browser, KEEP_PEERS  # noqa: E402
from verdicts import fail, wait_until  # noqa: E402

programs, stand_in, example_configuration = sys.argv[1:4]
# Names of this run's own, so that runs side by side do not meet.
PREFIX = f"pool{os.getpid()}"
FRONT, VISITOR = f"{PREFIX}-front", f"{PREFIX}-visitor"
FRONT_ADDRESS, VISITOR_ADDRESS = "10.29.0.1", "10.29.0.100"
MACHINES = {"a": "10.29.0.11", "b": "10.29.0.12", "c": "10.29.0.13"}
PORT, AGENT_PORT = 8080, 8081
PLACES = 4
FRONT_URL = f"http://{FRONT_ADDRESS}:{PORT}"
work = tempfile.mkdtemp(prefix="web-pool-")
os.chmod(work, 0o755)
started = []
CLONE_NEWNET = 0x40000000

# Each socket a page opens, by its address, kept in window.keptSockets.
KEEP_SOCKETS = """
window.keptSockets = [];
window.WebSocket = new Proxy(window.WebSocket, {
    construct(PageWebSocket, settings) {
        window.keptSockets.push(settings[0]);
        return new PageWebSocket(...settings);
    },
});
"""


def namespace_of(machine):
    return f"{PREFIX}-{machine}"


def run(*command):
    subprocess.run(command, check=True)


def make_network():
    """The front's namespace holds a bridge; every other namespace has a virtual Ethernet pair's
    end on it, with its address."""
    run("ip", "netns", "add", FRONT)
    run("ip", "-n", FRONT, "link", "set", "lo", "up")
    run("ip", "-n", FRONT, "link", "add", "pool", "type", "bridge")
    run("ip", "-n", FRONT, "addr", "add", f"{FRONT_ADDRESS}/24", "dev", "pool")
    run("ip", "-n", FRONT, "link", "set", "pool", "up")
    for number, (name, address) in enumerate([("visitor", VISITOR_ADDRESS), *MACHINES.items()]):
        namespace = namespace_of(name)
        run("ip", "netns", "add", namespace)
        run("ip", "-n", namespace, "link", "set", "lo", "up")
        run("ip", "-n", FRONT, "link", "add", f"port{number}", "type", "veth", "peer", "name", "eth0", "netns", namespace)
        run("ip", "-n", FRONT, "link", "set", f"port{number}", "master", "pool", "up")
        run("ip", "-n", namespace, "addr", "add", f"{address}/24", "dev", "eth0")
        run("ip", "-n", namespace, "link", "set", "eth0", "up")


def remove_network():
    for namespace in [FRONT, VISITOR, *map(namespace_of, MACHINES)]:
        subprocess.run(["ip", "netns", "del", namespace], stderr=subprocess.DEVNULL)


def enter(namespace):
    """This process, and all it starts from now on, in the namespace."""
    libc = ctypes.CDLL(None, use_errno=True)
    with open(f"/run/netns/{namespace}") as handle:
        if libc.setns(handle.fileno(), CLONE_NEWNET) != 0:
            fail(f"could not enter the namespace {namespace}: {os.strerror(ctypes.get_errno())}")


def stand_in_programs():
    """A program folder of this build's server with the stand-in as its runner, and a piece that
    is there to be asked for (the stand-in shows a screen of its own)."""
    folder = os.path.join(work, "programs")
    os.mkdir(folder)
    shutil.copy2(os.path.join(programs, "exhibition"), folder)
    shutil.copy(stand_in, os.path.join(folder, "contained"))
    with open(os.path.join(folder, "stillpicture"), "w") as piece:
        piece.write("#!/bin/sh\nexit 0\n")
    for name in ("contained", "stillpicture"):
        os.chmod(os.path.join(folder, name), 0o755)
    os.chmod(folder, 0o755)
    return folder


class Machine:
    def __init__(self, name, folder):
        self.name = name
        self.address = MACHINES[name]
        self.drain_file = os.path.join(work, f"drain-{name}")
        self.sessions = os.path.join(work, f"sessions-{name}")
        os.mkdir(self.sessions)
        os.chmod(self.sessions, 0o1777)
        self.log = open(os.path.join(work, f"server-{name}.log"), "w+")
        self.process = subprocess.Popen(
            ["nsenter", f"--net=/run/netns/{namespace_of(name)}", os.path.join(folder, "exhibition"), "--port", str(PORT),
             "--listen", self.address, "--sessions", str(PLACES), "--sessions-per-visitor", "16",
             "--connections-per-visitor", "64", "--proxy", FRONT_ADDRESS, "--sound-address", self.address,
             "--name", name, "--agent-port", str(AGENT_PORT), "--drain-file", self.drain_file],
            stdout=subprocess.PIPE, stderr=self.log, text=True, env=dict(os.environ, TMPDIR=self.sessions))
        started.append(self.process)
        announced = self.process.stdout.readline()
        if f"http://{self.address}:{PORT}/" not in announced:
            fail(f"the machine {name} announced {announced!r}")


class Front:
    """HAProxy as the exhibition's front, from the example configuration's rules."""

    def __init__(self):
        self.stats = os.path.join(work, "haproxy.sock")
        self.configuration = os.path.join(work, "haproxy.cfg")
        with open(example_configuration) as example:
            configuration = example.read()
        # The example's addresses and folders, and this test's.
        for theirs, ours in [("stats socket /run/haproxy/admin.sock mode 660", f"stats socket {self.stats} mode 600"),
                             ("bind :80\n", f"bind {FRONT_ADDRESS}:{PORT}\n"),
                             *((f"192.0.2.1{number + 1}:", f"{address}:") for number, address in enumerate(MACHINES.values()))]:
            if theirs not in configuration:
                fail(f"the example configuration has no {theirs!r}")
            configuration = configuration.replace(theirs, ours)
        with open(self.configuration, "w") as written:
            written.write(configuration)
        self.process = None
        self.start()

    def start(self):
        self.process = subprocess.Popen(["nsenter", f"--net=/run/netns/{FRONT}", "haproxy", "-db", "-f", self.configuration],
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "haproxy.log"), "a"))
        started.append(self.process)
        if not wait_until(20, lambda: os.path.exists(self.stats) and self.servers()):
            fail("HAProxy did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(20)
        if os.path.exists(self.stats):
            os.unlink(self.stats)

    def servers(self):
        """The machines as HAProxy sees them now, by name: (status, weight)."""
        try:
            with socket.socket(socket.AF_UNIX) as stats:
                stats.connect(self.stats)
                stats.sendall(b"show stat\n")
                table = b""
                while chunk := stats.recv(65536):
                    table += chunk
        except OSError:
            return {}
        lines = table.decode().splitlines()
        header = lines[0].lstrip("# ").split(",")
        rows = [dict(zip(header, line.split(","))) for line in lines[1:] if line]
        return {row["svname"]: (row["status"], int(row["weight"] or 0)) for row in rows if row["pxname"] == "places"
                and row["svname"] in MACHINES}


def token_of(page):
    """The session token of the page's first socket."""
    if not page.wait_for("window.keptSockets.length > 0", 30):
        fail(f"the page opened no socket: {page.evaluate('document.body.innerText')!r}")
    return page.evaluate("window.keptSockets[0]").rsplit("/", 1)[1]


def state(page):
    return page.evaluate("document.body.dataset.state")


def expect_state(page, wanted, seconds=60):
    if not page.wait_for(f"document.body.dataset.state === '{wanted}'", seconds):
        fail(f"the page is {state(page)} ({page.evaluate('document.body.innerText')!r}, its sockets"
             f" {page.evaluate('window.keptSockets')}), not {wanted}")


def open_visitors(browser, count):
    """`count` new pages of stillpicture, each playing, with their machines' names."""
    pages = [browser.open(FRONT_URL + "/piece/stillpicture", KEEP_SOCKETS + KEEP_PEERS) for _ in range(count)]
    for page in pages:
        expect_state(page, "playing")
    return [(page, token_of(page).split("-", 1)[0]) for page in pages]


def socket_closing(address, token):
    """How the machine at `address` answers a WebSocket on the token: the close code it sends, or
    the status of its refusal."""
    with socket.create_connection((address, PORT), timeout=20) as connection:
        key = base64.b64encode(os.urandom(16)).decode()
        connection.sendall((f"GET /vnc/{token} HTTP/1.1\r\nHost: {address}:{PORT}\r\nOrigin: http://{address}:{PORT}\r\n"
                            f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                            "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        received = b""
        while b"\r\n\r\n" not in received:
            received += connection.recv(65536) or fail("the machine closed the connection unanswered")
        head, frames = received.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            return head.split(b"\r\n", 1)[0].decode()
        # The first frame, unmasked, short: a close frame with its code.
        while len(frames) < 4:
            frames += connection.recv(65536) or fail("the machine closed the socket without a code")
        if frames[0] & 0x0F != 8:
            return "open"
        return struct.unpack("!H", frames[2:4])[0]


def sound_source(page):
    """The address the page's sound comes from: its peer connection's chosen remote candidate."""
    return page.evaluate("""(async () => {
        const peer = window.keptPeers[window.keptPeers.length - 1];
        if (!peer)
            return null;
        const reports = new Map();
        (await peer.getStats()).forEach((report) => reports.set(report.id, report));
        for (const report of reports.values())
            if (report.type === 'transport' && report.selectedCandidatePairId) {
                const pair = reports.get(report.selectedCandidatePairId);
                return reports.get(pair.remoteCandidateId).address;
            }
        return null;
    })()""")


def colours(page):
    return page.evaluate("(() => { const d = document.querySelector('#screen canvas').getContext('2d')"
                         ".getImageData(0, 0, 1, 1).data; return `${d[0]},${d[1]},${d[2]}`; })()")


def keeps_playing(page):
    """Its screen still changes (the stand-in's colour changes each second), and it plays."""
    first = colours(page)
    return wait_until(10, lambda: colours(page) != first) and state(page) == "playing"


def post_session():
    request = urllib.request.Request(FRONT_URL + "/sessions", data=b"stillpicture", headers={"Origin": FRONT_URL})
    try:
        with urllib.request.urlopen(request, timeout=20) as answer:
            return answer.status, answer.read().decode()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read().decode()


def check(front, machines, browser):
    if not wait_until(20, lambda: front.servers() == {name: ("UP", 100) for name in MACHINES}):
        fail(f"the front does not see the machines up with all their places: {front.servers()}")
    visitors = []
    # A few at a time, as visitors come.
    for _ in range(3):
        visitors += open_visitors(browser, 4)
    spread = {name: sum(1 for _, machine in visitors if machine == name) for name in MACHINES}
    if spread != {name: PLACES for name in MACHINES}:
        fail(f"twelve visitors were spread {spread}, not four on each machine")
    for page, machine in visitors:
        if not page.wait_for("window.keptPeers.length > 0 && window.keptPeers[0].connectionState === 'connected'", 30):
            fail(f"a page on {machine} got no sound connection")
        if sound_source(page) != MACHINES[machine]:
            fail(f"a page on {machine} gets its sound from {sound_source(page)}, not from its machine")
    print("twelve visitors, four on each machine, each page's socket and sound from its own: ok", flush=True)

    token = token_of(visitors[0][0])
    own = visitors[0][1]
    other = next(name for name in MACHINES if name != own)
    cases = [
        # what | where | token | how it is answered
        ("its own machine, while its page is there", MACHINES[own], token, 4002),
        ("another machine", MACHINES[other], token, 4002),
        ("another machine, named in the token", MACHINES[other], f"{other}-{token.split('-', 1)[1]}", 4002),
    ]
    for what, address, sent, expected in cases:
        answered = socket_closing(address, sent)
        if answered != expected:
            fail(f"a token sent to {what} was answered {answered!r}, expected {expected!r}")
    print("a token sent to another machine is refused: ok", flush=True)

    if not wait_until(10, lambda: all(weight == 0 for _, weight in front.servers().values())):
        fail(f"the front still sees free places on full machines: {front.servers()}")
    status, body = post_session()
    if status != 503 or "Toutes les places sont prises" not in body:
        fail(f"a thirteenth session on three full machines was answered {status} {body}")
    print("full machines get no new session: ok", flush=True)

    # Drained, a machine with a place free gets nobody.
    drained = machines["c"]
    open(drained.drain_file, "w").close()
    for leaving in ("a", "c"):
        visitor = next(each for each in visitors if each[1] == leaving)
        visitor[0].close()
        visitors.remove(visitor)
    if not wait_until(20, lambda: front.servers()["a"][1] > 0):
        fail(f"the front never saw the place freed on a: {front.servers()}")
    (newcomer,) = open_visitors(browser, 1)
    visitors.append(newcomer)
    status, body = post_session()
    if newcomer[1] != "a" or status != 503:
        fail(f"with c drained, a newcomer went to {newcomer[1]} and the next one was answered {status} {body}")
    os.unlink(drained.drain_file)
    if not wait_until(20, lambda: front.servers()["c"][1] > 0):
        fail(f"the front never saw c take visitors again: {front.servers()}")
    (newcomer,) = open_visitors(browser, 1)
    visitors.append(newcomer)
    if newcomer[1] != "c":
        fail(f"with c back, a newcomer went to {newcomer[1]}")
    print("a drained machine gets no new session, and gets them again after: ok", flush=True)

    # The front restarted: every page takes its own session up again on its machine.
    front.stop()
    if not wait_until(30, lambda: all(state(page) != "playing" for page, _ in visitors)):
        fail("the pages did not see the front go")
    front.start()
    for page, _ in visitors:
        expect_state(page, "playing", 30)
        opened = page.evaluate("window.keptSockets")
        if len(opened) < 2 or len(set(opened)) != 1:
            fail(f"after the front's restart a page opened {opened}, not its own session again")
    print("the front restarted, every session goes on: ok", flush=True)

    # A machine killed: its pages are told and may start again; the others play on; newcomers
    # go to the two left.
    machines["b"].process.kill()
    lost = [page for page, machine in visitors if machine == "b"]
    kept = [visitor for visitor in visitors if visitor[1] != "b"]
    for page in lost:
        expect_state(page, "lost", 40)
        if "ne répond plus" not in page.evaluate("document.body.innerText") or page.evaluate(
                "document.getElementById('start-again').hidden"):
            fail(f"a page of the killed machine says {page.evaluate('document.body.innerText')!r}, without a way to start again")
    if not wait_until(20, lambda: front.servers()["b"][0].startswith("DOWN")):
        fail(f"the front did not take the killed machine out: {front.servers()}")
    for page, machine in kept:
        if not keeps_playing(page):
            fail(f"a page on {machine} stopped playing when b was killed")
    for leaving in ("a", "c"):
        visitor = next(each for each in kept if each[1] == leaving)
        visitor[0].close()
        kept.remove(visitor)
    # Their places free once their sessions have waited for their pages.
    if not wait_until(30, lambda: all(front.servers()[name][1] > 0 for name in ("a", "c"))):
        fail(f"the front never saw the places freed on a and c: {front.servers()}")
    for _, machine in open_visitors(browser, 2):
        if machine == "b":
            fail("a newcomer was sent to the killed machine")
    print("a machine killed: its pages told, the others playing, newcomers on the two left: ok", flush=True)


def main():
    # Ended by CTest's timeout, the test still cleans up.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    passed = False
    try:
        make_network()
        folder = stand_in_programs()
        machines = {name: Machine(name, folder) for name in MACHINES}
        front = Front()
        enter(VISITOR)
        # The page's own address in its candidates, not a name of its own.
        with Browser(["--autoplay-policy=no-user-gesture-required",
                      "--disable-features=WebRtcHideLocalIpsWithMdns"]) as browser:
            check(front, machines, browser)
        passed = True
    finally:
        if not passed:
            # What the servers and the front said, to see why.
            for name in sorted(os.listdir(work)):
                if name.endswith(".log"):
                    with open(os.path.join(work, name), errors="replace") as log:
                        sys.stderr.write(f"--- {name}:\n{log.read()[-4000:]}\n")
        for process in started:
            if process.poll() is None:
                process.terminate()
        for process in started:
            try:
                process.wait(20)
            except subprocess.TimeoutExpired:
                process.kill()
        remove_network()
        shutil.rmtree(work, ignore_errors=True)
    print("many machines, one exhibition: ok")


main()
