"""Many machines, one exhibition, in network namespaces of this test's own: a front (HAProxy) and
three machines of four places each on one bridge, and a visitor (headless Chromium) that reaches
them through the front. Twelve visitors are spread four by four, each page's socket on the machine
its token names; a token sent to another machine is refused there; a full machine, or one being
drained, gets no new session; HAProxy restarted, every page takes its session up again; a machine
killed, its pages say so and offer to start again, the others play on, and new visitors go to the
two left; every place taken, newcomers wait in the one line kept in Redis, and each place freed on
either machine goes to its head. The machines run the stand-in runner (stand_in.sh --vnc) as a
sounding piece, whose sound each page gets from its own machine. The front runs the example
configuration (packaging/examples), on this test's addresses.
Run as root: python3 web_pool.py <programs> <stand-in> <example configuration>"""

import base64
import os
import signal
import socket
import struct
import sys
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import Browser, KEEP_PEERS  # noqa: E402
from pool_network import ADDRESSES, FRONT_URL, KEEP_SOCKETS, PORT, STAND_IN_PIECE, Pool  # noqa: E402
from verdicts import fail, wait_until  # noqa: E402

programs, stand_in, example_configuration = sys.argv[1:4]
MACHINES = ADDRESSES
PIECE = STAND_IN_PIECE[1]
PLACES = 4


def session_sockets(page):
    """The addresses of the session sockets the page opened (not its line's)."""
    return [address for address in page.evaluate("window.keptSockets") if "/vnc/" in address]


def token_of(page):
    """The session token of the page's first session socket."""
    if not wait_until(30, lambda: session_sockets(page)):
        fail(f"the page opened no session socket: {page.evaluate('document.body.innerText')!r}")
    return session_sockets(page)[0].rsplit("/", 1)[1]


def state(page):
    return page.evaluate("document.body.dataset.state")


def expect_state(page, wanted, seconds=60):
    if not page.wait_for(f"document.body.dataset.state === '{wanted}'", seconds):
        fail(f"the page is {state(page)} ({page.evaluate('document.body.innerText')!r}, its sockets"
             f" {page.evaluate('window.keptSockets')}), not {wanted}")


def open_visitors(browser, count):
    """`count` new pages of the stand-in's piece, each playing, with their machines' names."""
    pages = [browser.open(FRONT_URL + f"/piece/{PIECE}", KEEP_SOCKETS + KEEP_PEERS) for _ in range(count)]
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
    request = urllib.request.Request(FRONT_URL + "/sessions", data=PIECE.encode(), headers={"Origin": FRONT_URL})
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
        opened = session_sockets(page)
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
    newcomers = open_visitors(browser, 2)
    if any(machine == "b" for _, machine in newcomers):
        fail("a newcomer was sent to the killed machine")
    kept += newcomers
    print("a machine killed: its pages told, the others playing, newcomers on the two left: ok", flush=True)

    # Every place taken, newcomers wait in the one line, whichever machine they asked; each place
    # freed, on either machine, goes to the line's head.
    waiting = []
    for _ in range(2):
        page = browser.open(FRONT_URL + f"/piece/{PIECE}", KEEP_SOCKETS + KEEP_PEERS)
        place = len(waiting) + 1
        if not page.wait_for(f"document.getElementById('status').textContent.includes('file : {place}.')", 30):
            fail(f"a newcomer on full machines is {state(page)} ({page.evaluate('document.body.innerText')!r}),"
                 f" not waiting at place {place}")
        waiting.append(page)
    for freeing in ("c", "a"):
        visitor = next(each for each in kept if each[1] == freeing)
        visitor[0].close()
        kept.remove(visitor)
        head = waiting.pop(0)
        expect_state(head, "playing", 40)
        if token_of(head).split("-", 1)[0] != freeing:
            fail(f"the line's head took a place on {token_of(head)}, not the one freed on {freeing}")
        for place, page in enumerate(waiting, 1):
            if not page.wait_for(f"document.getElementById('status').textContent.includes('file : {place}.')", 10):
                fail(f"the line's next page says {page.evaluate('document.body.innerText')!r}, not place {place}")
    print("the line's head takes the first place freed on any machine: ok", flush=True)


def main():
    # Ended by CTest's timeout, the test still cleans up.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with Pool(programs, {name: None for name in MACHINES}, PLACES, example_configuration, stand_in) as pool:
        # The page's own address in its candidates, not a name of its own.
        with Browser(["--autoplay-policy=no-user-gesture-required",
                      "--disable-features=WebRtcHideLocalIpsWithMdns"]) as browser:
            check(pool.front, pool.machines, browser)
    print("many machines, one exhibition: ok")


main()
