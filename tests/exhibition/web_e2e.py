"""The web exhibition in headless Chromium: the gallery lists the eight pieces; stillpicture's page
shows exactly what the piece shows on a 1024x768 X server, one pixel for one, and Escape typed in
the page reaches the piece, whose end the page tells; a click in hyperpages' page on its strip
opens a page of the piece; the pointer that cursororbit drives circles in its page; letterfield's page follows its switch to
800x600 and, after Escape, back to 1024x768; a session's token opens its own session once at a time and nothing else; malformed,
textual and huge messages are refused, and other sessions play on; beyond the limit of sessions
the page says that every place is taken, and a flood of requests is refused without harm; a closed page ends its session, and nothing of any
session is left: processes, sockets, folders. Each session's sound server runs confined. A session that reaches its time limit ends, its page
says so and leads back to the gallery, and nothing of it is left. A request too large is refused
before it is read. Kallo0's tone reaches the browser over WebRTC, at its
pitch, and where the browser wants a gesture first the page asks for a click and then plays, no
sound sent to it before; text messages other than the sound's negotiation are refused. A page
coming after its session's piece failed to start is told so.
Run on the test desktop (tests/xsession --size 1024x768 --sound), which gives the reference
pictures and records the browser's sound.
web_e2e.py <folder of the programs>"""

import concurrent.futures
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import KEEP_PEERS, Browser  # noqa: E402
import catalogue  # noqa: E402
from screens import desktop_picture, differing_pixels, reference_picture  # noqa: E402

programs = sys.argv[1]
sound_helpers = os.path.join(os.path.dirname(__file__), "..", "support", "sound.sh")
work = tempfile.mkdtemp(prefix="web-e2e-")
os.chmod(work, 0o755)
# Longer than any wait of the test: only a page's going ends its session.
GRACE = 10


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_until(seconds, condition):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


def process_parents():
    """Every live process's parent, by process id."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if fields[0] != "Z":
                parents[int(entry)] = int(fields[1])
    return parents


def descendants(pid):
    parents = process_parents()
    found = {pid}
    grew = True
    while grew:
        grew = False
        for child, parent in parents.items():
            if parent in found and child not in found:
                found.add(child)
                grew = True
    return found - {pid}


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as line:
            return line.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def running_sessions():
    """How many runners the server has started that still run, each confined beside its
    session's sound server."""
    return sum(1 for pid, parent in process_parents().items()
               if parent == server.pid and os.path.basename(command_of(pid).split(" ", 1)[0]) == "bwrap"
               and "/contained --vnc " in command_of(pid))


def sockets_under(folder):
    """The Unix sockets bound to paths in a folder, as this network's processes hold them."""
    with open("/proc/net/unix") as table:
        return [line.split()[-1] for line in table.readlines()[1:]
                if len(line.split()) == 8 and line.split()[-1].startswith(folder + "/")]


def expect_nothing_left(what, seconds, owner=None, folder=None):
    """Nothing of a server's sessions is left: no process under it, no file or socket in the
    folder of its sessions."""
    owner = owner or server
    folder = folder or sessions_tmp
    if not wait_until(seconds, lambda: not descendants(owner.pid) and not os.listdir(folder) and not sockets_under(folder)):
        left = [command_of(pid) for pid in descendants(owner.pid)]
        fail(f"{what}: left behind: processes {left}, files {os.listdir(folder)}, sockets {sockets_under(folder)}")


def http(path, data=None, at=None):
    """The status and body of a request to the server, or to the one at `at`."""
    try:
        with urllib.request.urlopen((at or base) + path, data=data, timeout=20) as answer:
            return answer.status, answer.read().decode(errors="replace")
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read().decode()


def socket_closing(page, token, send):
    """How a WebSocket to /vnc/<token> opened from the page ends, as "code reason", or "open" when
    it stays open for a second after sending (then the page closes it): `send` is JavaScript run
    on the open socket `s`."""
    return page.evaluate(f"""new Promise((done) => {{
        const s = new WebSocket(`ws://${{location.host}}/vnc/{token}`);
        s.binaryType = 'arraybuffer';
        let stayed = false;
        s.onopen = () => {{ {send}; setTimeout(() => {{ stayed = true; s.close(); }}, 1000); }};
        s.onclose = (event) => done(stayed ? 'open' : `${{event.code}} ${{event.reason}}`);
    }})""")


def canvas_is(page, picture):
    shown = os.path.join(work, "canvas.png")
    with open(shown, "wb") as written:
        written.write(page.canvas_png())
    return differing_pixels(shown, picture) == 0


def canvas_size(page):
    return page.evaluate("(() => { const c = document.querySelector('#screen canvas');"
                         " const r = c.getBoundingClientRect();"
                         " return `${c.width}x${c.height} ${r.width}x${r.height}`; })()")


def canvas_origin(page):
    return page.evaluate("(() => { const r = document.querySelector('#screen canvas').getBoundingClientRect();"
                         " return [r.left, r.top]; })()")


def region_colours(x, y, width, height):
    """JavaScript: the distinct colours of a region of the page's screen, as "r,g,b" strings."""
    return (f"(() => {{ const d = document.querySelector('#screen canvas').getContext('2d')"
            f".getImageData({x}, {y}, {width}, {height}).data; const seen = new Set();"
            f" for (let i = 0; i < d.length; i += 4) seen.add(`${{d[i]}},${{d[i + 1]}},${{d[i + 2]}}`);"
            f" return [...seen]; }})()")


def state(page):
    return page.evaluate("document.body.dataset.state")


def expect_state(page, wanted, seconds=60):
    if not page.wait_for(f"document.body.dataset.state === '{wanted}'", seconds):
        fail(f"the page is {state(page)} ({page.evaluate('document.body.innerText')!r}), not {wanted}")


def sessions_folder(name):
    """A folder for a server's sessions, under this test's own, as /tmp is: the sessions'
    processes run as another user, which must reach their folders."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    os.chmod(folder, 0o1777)
    return folder


def start_server(folder, *options, programs_folder=programs):
    """The exhibition on a free port, its sessions' folders in `folder`, and its address."""
    started = subprocess.Popen(
        [os.path.join(programs_folder, "exhibition"), "--port", "0", *options],
        stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=folder))
    announced = started.stdout.readline()
    if "http://127.0.0.1:" not in announced:
        fail(f"the server announced {announced!r}")
    return started, "http://" + announced.split("http://", 1)[1].split("/", 1)[0]


def stop_server(started, what):
    """Ends a server as its service would, and expects it to end well."""
    started.send_signal(signal.SIGTERM)
    if started.wait(20) != 0:
        fail(f"{what} ended with {started.returncode}")


# The sessions' folders go under a temporary folder of this test's own, to be counted.
sessions_tmp = sessions_folder("tmp")
# The test desktop's own picture of an empty screen, to know when a piece has drawn.
blank = desktop_picture(os.path.join(work, "blank.png"))
still_reference = reference_picture(os.path.join(programs, "stillpicture"), blank, work)
if not still_reference:
    fail("stillpicture never held still on the test desktop")

server, base = start_server(sessions_tmp, "--sessions", "2")


def check_gallery(browser):
    page = browser.open(base + "/")
    if not page.wait_for("document.images.length === 8 && [...document.images].every((i) => i.complete)", 20):
        fail("the gallery does not show eight pictures")
    listed = page.evaluate("[...document.querySelectorAll('.pieces li')].map((l) =>"
                           " [l.querySelector('a').getAttribute('href'), l.querySelector('h2').textContent,"
                           " l.querySelector('img').naturalWidth])")
    wanted = [[f"/piece/{p['id']}", p["title"], 256] for p in catalogue.pieces()]
    if listed != wanted:
        fail(f"the gallery lists {listed}, expected {wanted}")
    page.close()


def expect_sound_server_confined():
    """The one session's sound server runs in name spaces of its own: no network of the
    machine's, no files but what its confinement shows."""
    found = [pid for pid in descendants(server.pid)
             if os.path.basename(command_of(pid).split(" ", 1)[0]) == "pulseaudio"]
    if len(found) != 1:
        fail(f"the session has {len(found)} sound servers: {[command_of(pid) for pid in found]}")
    for space in ("net", "mnt"):
        if os.readlink(f"/proc/{found[0]}/ns/{space}") == os.readlink(f"/proc/{server.pid}/ns/{space}"):
            fail(f"the session's sound server shares the server's {space} name space: it is not confined")


def check_stillpicture(browser):
    page = browser.open(base + "/piece/stillpicture")
    expect_state(page, "playing")
    expect_sound_server_confined()
    # The server draws the pointer into the picture until the page's pointer is where the
    # piece's is; the page draws its own once it has moved.
    left, top = canvas_origin(page)
    page.move(left + 3, top + 3)
    if not wait_until(30, lambda: canvas_is(page, still_reference)):
        fail(f"stillpicture's page differs from the piece on the desktop by"
             f" {differing_pixels(os.path.join(work, 'canvas.png'), still_reference)} pixels")
    if canvas_size(page) != "1024x768 1024x768":
        fail(f"stillpicture's screen is shown {canvas_size(page)}, not 1:1 at 1024x768")
    page.evaluate("document.querySelector('#screen canvas').focus()")
    page.key("Escape", "Escape", 27)
    expect_state(page, "ended", 30)
    if "La pièce est finie." not in page.evaluate("document.body.innerText"):
        fail("the page does not say that the piece ended")
    if page.evaluate("document.querySelector('a.back').getAttribute('href')") != "/":
        fail("the page does not lead back to the gallery")
    expect_nothing_left("once stillpicture ended", 20)
    page.close()


def check_hyperpages(browser):
    """A click on the strip's third button shows page 3 right of the strip, where all was black."""
    page = browser.open(base + "/piece/hyperpages")
    expect_state(page, "playing")
    strip_up = f"(() => {{ const c = {region_colours(5, 10, 1, 1)}; return c.length === 1 && c[0] === '192,192,192'; }})()"
    if not page.wait_for(strip_up, 60):
        fail(f"hyperpages' strip does not show in its page: {page.evaluate(region_colours(5, 10, 1, 1))}")
    # The piece put the pointer in the middle, where the server draws it until the page's moves.
    left, top = canvas_origin(page)
    page.move(left + 900, top + 700)
    page_three = region_colours(356, 337, 318, 150)
    if not page.wait_for(f"{page_three}.join() === '0,0,0'", 20):
        fail(f"right of hyperpages' strip is not black before the click: {page.evaluate(page_three)[:5]}")
    page.click(left + 20, top + 369)
    if not page.wait_for(f"{page_three}.length > 10", 20):
        fail("a click on hyperpages' third button did not show page 3 in the page")
    page.close()
    expect_nothing_left("once hyperpages' page closed", GRACE + 20)


# JavaScript: where the page's screen changed over a fifth of a second, as [x, y] pairs.
CHANGED_PLACES = """new Promise((done) => {
    const context = document.querySelector('#screen canvas').getContext('2d');
    const before = context.getImageData(0, 0, 1024, 768).data;
    setTimeout(() => {
        const after = context.getImageData(0, 0, 1024, 768).data;
        const places = [];
        for (let i = 0; i < after.length; i += 4)
            if (after[i] !== before[i] || after[i + 1] !== before[i + 1] || after[i + 2] !== before[i + 2])
                places.push([(i / 4) % 1024, Math.floor(i / 4 / 1024)]);
        done(places);
    }, 200);
})"""


def check_cursororbit(browser):
    """The pointer that the piece drives round the screen's centre (radius 128) circles in the
    page: once it has reached the circle (it starts in the middle), all that changes lies near
    the circle, at many angles. The piece's picture may arrive after the pointer is on its way:
    a look that changed more than two pointers' worth of pixels is that picture, and the watch
    starts again."""
    page = browser.open(base + "/piece/cursororbit")
    expect_state(page, "playing")
    angles = set()
    settled = False
    deadline = time.monotonic() + 30
    while len(angles) < 6 and time.monotonic() < deadline:
        places = page.evaluate(CHANGED_PLACES)
        if len(places) > 5000:
            settled = False
            angles.clear()
            continue
        distances = [math.hypot(x - 512, y - 384) for x, y in places]
        on_circle = [128 - 40 <= distance <= 128 + 40 for distance in distances]
        # Settled once a whole look finds the pointer on the circle.
        settled = settled or (places and all(on_circle))
        if not settled:
            continue
        for (x, y), distance, on in zip(places, distances, on_circle):
            if not on:
                fail(f"cursororbit's page changed at {x}, {y}, {distance:.0f} pixels from the centre")
            angles.add(int(math.degrees(math.atan2(y - 384, x - 512)) // 45))
    if len(angles) < 6:
        fail(f"the pointer in cursororbit's page went through {len(angles)} eighths of its circle in 30 s")
    page.close()
    expect_nothing_left("once cursororbit's page closed", GRACE + 20)


def check_letterfield(browser):
    """The page follows letterfield's switch to 800x600, and, after Escape and the piece's
    closing phase, its giving the screen back at 1024x768, seen before the page's screen goes."""
    page = browser.open(base + "/piece/letterfield")
    expect_state(page, "playing")
    # The piece switches once it has started, which a loaded machine may take long over.
    if not wait_until(60, lambda: canvas_size(page) == "800x600 800x600"):
        fail(f"letterfield's page shows {canvas_size(page)}, not 800x600")
    # Every size the page's screen takes from now on, however briefly.
    page.evaluate("(() => { const c = document.querySelector('#screen canvas'); window.sizesSeen = [];"
                  " new MutationObserver(() => window.sizesSeen.push(`${c.width}x${c.height}`))"
                  ".observe(c, { attributes: true, attributeFilter: ['width', 'height'] }); })()")
    page.evaluate("document.querySelector('#screen canvas').focus()")
    page.key("Escape", "Escape", 27)
    expect_state(page, "ended", 90)
    sizes = page.evaluate("window.sizesSeen")
    if "1024x768" not in sizes:
        fail(f"letterfield's page did not come back to 1024x768 at its end: it took {sizes}")
    page.close()
    expect_nothing_left("once letterfield ended", 20)


def check_time_limit(browser):
    """A server whose sessions may last 15 s: stillpicture's session ends then, its page says that
    the visit's time is over and leads back to the gallery, and nothing of it is left."""
    folder = sessions_folder("timed")
    timed, timed_base = start_server(folder, "--time-limit", "0.25")
    try:
        page = browser.open(timed_base + "/piece/stillpicture")
        expect_state(page, "playing")
        expect_state(page, "timeover", 15 + 30)
        if "Le temps de la visite est écoulé." not in page.evaluate("document.body.innerText"):
            fail(f"the page at the time limit says {page.evaluate('document.body.innerText')!r}")
        if page.evaluate("document.querySelector('a.back').getAttribute('href')") != "/":
            fail("the page at the time limit does not lead back to the gallery")
        expect_nothing_left("once the time was over", 20, timed, folder)
        page.close()
        stop_server(timed, "the timed server")
    finally:
        if timed.poll() is None:
            timed.kill()


def check_failed_start(browser):
    """A session whose piece fails before its page comes ends at once; the page, coming then,
    is told that the piece could not start, not that it was refused. The runner and the
    server are this build's; the piece fails as it starts."""
    failing = os.path.join(work, "failing")
    os.mkdir(failing)
    for program in ("exhibition", "contained"):
        shutil.copy2(os.path.join(programs, program), failing)
    with open(os.path.join(failing, "stillpicture"), "w") as piece:
        piece.write("#!/bin/sh\nexit 1\n")
    os.chmod(failing, 0o755)
    os.chmod(os.path.join(failing, "stillpicture"), 0o755)
    folder = sessions_folder("failing-sessions")
    failing_server, failing_base = start_server(folder, programs_folder=failing)
    try:
        status, body = http("/sessions", b"stillpicture", failing_base)
        if status != 201:
            fail(f"the failing piece's session was not started: {status} {body}")
        token = body.split('"token":"', 1)[1].split('"', 1)[0]
        expect_nothing_left("once the failing piece's session ended", 60, failing_server, folder)
        page = browser.open(failing_base + "/")
        seen = socket_closing(page, token, "")
        if seen != "4004 pièce non démarrée":
            fail(f"the page of a session whose piece failed was told {seen!r}, expected '4004 pièce non démarrée'")
        page.close()
        stop_server(failing_server, "the server of the failing piece")
    finally:
        if failing_server.poll() is None:
            failing_server.kill()


def check_tokens_and_limit(browser):
    page = browser.open(base + "/piece/stillpicture")
    expect_state(page, "playing")
    status, body = http("/sessions", b"stillpicture")
    if status != 201:
        fail(f"a second session was refused: {status} {body}")
    token = body.split('"token":"', 1)[1].split('"', 1)[0]
    if len(token) != 32:
        fail(f"the token {token!r} is not 128 bits")
    rfb = "new TextEncoder().encode('RFB 003.008\\n')"
    cases = [
        # what | token | what the socket sends | how it ends
        ("an unknown token", "0" * 32, "", "4002 jeton refusé"),
        ("a token's own session", token, "", "open"),
        ("a text message", token, "s.send('bonjour')", "4002 message texte mal formé"),
        ("cut signalling", token, "s.send(JSON.stringify({ type: 'answer', sdp: 'v=0' }).slice(0, -2))",
            "4002 message texte mal formé"),
        ("an offer from the page", token, "s.send(JSON.stringify({ type: 'offer', sdp: 'v=0' }))",
            "4002 message texte refusé"),
        ("a candidate on no line", token, "s.send(JSON.stringify({ type: 'ice', candidate: 'c', sdpMLineIndex: 'a' }))",
            "4002 message texte refusé"),
        ("a long text message", token, "s.send(JSON.stringify({ type: 'answer', sdp: 'a'.repeat(20000) }))",
            "4002 message texte trop long"),
        ("an answer to no offer", token, "s.send(JSON.stringify({ type: 'answer', sdp: 'v=0' }))", "open"),
        ("a foreign protocol", token, "s.send(new TextEncoder().encode('GET / HTTP/1.1'))",
            "4002 version du protocole inattendue"),
        # Too much data (1009); the browser may see only the connection cut, the rest of its
        # message unread (1006).
        ("a huge message", token, "s.send(new Uint8Array(1 << 20))", ("1009 ", "1006 ")),
        ("the clipboard", token, f"s.send({rfb}); s.send(new Uint8Array([1, 1, 6, 0, 0, 0, 0, 0, 0, 1, 97]))",
            "4002 message de type 6 refusé"),
        ("a resize", token, f"s.send({rfb}); s.send(new Uint8Array([1, 1, 251, 0, 3, 0, 2, 88, 1]))",
            "4002 message de type 251 refusé"),
    ]
    for what, used, send, wanted in cases:
        seen = socket_closing(page, used, send)
        if not seen.startswith(wanted):
            fail(f"{what}: the socket ended with {seen!r}, expected {wanted!r}")
    # A socket on a token already in use, while the first stays open.
    both = page.evaluate(f"""new Promise((done) => {{
        const first = new WebSocket(`ws://${{location.host}}/vnc/{token}`);
        first.onopen = () => {{
            const second = new WebSocket(`ws://${{location.host}}/vnc/{token}`);
            second.onclose = (event) => {{ done(`${{first.readyState}} ${{event.code}}`); first.close(); }};
        }};
        first.onclose = (event) => done(`first closed ${{event.code}}`);
    }})""")
    if both != "1 4002":
        fail(f"a second socket on a token in use: {both}, expected the first open and the second refused (1 4002)")
    if running_sessions() != 2:
        fail(f"{running_sessions()} sessions run, expected 2: a token opened another")
    if state(page) != "playing":
        fail(f"the other session's page is {state(page)} after the refusals")
    full = browser.open(base + "/piece/letterfield")
    if not full.wait_for("document.body && document.body.innerText.includes("
                         "'Toutes les places sont prises, réessayez dans un instant')", 20):
        fail(f"the third page says {full.evaluate('document.body.innerText')!r}")
    status, _ = http("/piece/stillpicture")
    if status != 503:
        fail(f"a piece's page beyond the limit answered {status}, not 503")
    # A flood of requests for sessions: every one refused, the sessions that run untouched.
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        answers = list(pool.map(lambda _: http("/sessions", b"stillpicture"), range(40)))
    if any(status != 503 or "Toutes les places sont prises" not in body for status, body in answers):
        fail(f"sessions beyond the limit: {sorted(set(status for status, _ in answers))}")
    if running_sessions() != 2 or state(page) != "playing":
        fail(f"after the flood {running_sessions()} sessions run and the page is {state(page)}")
    full.close()
    page.close()
    expect_nothing_left("once the pages closed", GRACE + 20)


def recorded_tone(recording, seconds):
    """The pitch and peak of a recording of the test desktop's sound, from 0.3 s after it first
    gets loud: the browser's first fraction of a second has gaps while its buffer settles."""
    measured = subprocess.run(["bash", "-c", '. "$0"; sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t raw "$1.steady"'
                               ' silence 1 0.001 3% trim 0.3 && measure_tone "$1.steady" "$2"',
                               sound_helpers, recording, str(seconds)], capture_output=True, text=True, check=True)
    frequency, peak = measured.stdout.split()
    return float(frequency), int(peak)


def check_sound(browser):
    """Kallo0's tone (75 Hz until its Timer2 first ticks, 1 to 11 s after it starts) goes from the
    session's sound server over WebRTC to the browser, whose sound the test desktop's sound server
    records at that pitch. A session whose tick came before its sound reached the page is tried
    again."""
    frequency = 0
    for attempt in range(3):
        recording = os.path.join(work, f"sound-{attempt}.raw")
        with open(recording, "wb") as written:
            recorder = subprocess.Popen(["parec", "-d", "pieces.monitor", "--format=s16le", "--rate=44100", "--channels=2",
                                         "--latency-msec=20", "--raw"], stdout=written)
        try:
            if not wait_until(10, lambda: subprocess.run(["pactl", "list", "short", "source-outputs"],
                                                          capture_output=True, text=True).stdout.strip()):
                fail("the recorder did not attach")
            # An idle null sink sleeps and holds new streams back: wake it up.
            subprocess.run(["pactl", "suspend-sink", "pieces", "1"], check=True)
            subprocess.run(["pactl", "suspend-sink", "pieces", "0"], check=True)
            page = browser.open(base + "/piece/kallo0")
            expect_state(page, "playing")
            if not page.wait_for("document.body.dataset.sound === 'playing'", 30):
                fail(f"Kallo0's page's sound is {page.evaluate('document.body.dataset.sound')}, not playing")
            if not wait_until(30, lambda: recorded_tone(recording, 0.3)[1] > 1000):
                fail("the browser played nothing of Kallo0's sound")
            # A third of a second of its steady sound.
            size = os.path.getsize(recording)
            wait_until(10, lambda: os.path.getsize(recording) > size + 44100 * 4 // 2)
        finally:
            recorder.terminate()
            recorder.wait()
        frequency, peak = recorded_tone(recording, 0.3)
        page.close()
        expect_nothing_left("once Kallo0's page closed", GRACE + 20)
        if 73 <= frequency <= 77:
            # Its loudness too, about 20000 of 32768 as the piece plays it, within what Opus changes.
            if not 18000 <= peak <= 22000:
                fail(f"the browser played Kallo0's tone at a peak of {peak}, expected about 20000")
            return
        print(f"attempt {attempt + 1}: the browser played {frequency} Hz (Timer2 may have ticked first)", flush=True)
    fail(f"the browser played Kallo0's tone at {frequency} Hz, expected 75")


# How many sound packets the page's peer connection has received (0 before it is connected).
PACKETS_RECEIVED = """
(async () => {
    let packets = 0;
    const peer = window.keptPeers[0];
    if (peer)
        (await peer.getStats()).forEach((report) => {
            if (report.type === 'inbound-rtp')
                packets += report.packetsReceived;
        });
    return packets;
})()
"""


def check_sound_button(_browser):
    """In a browser that plays sound only after a gesture, Kallo0's page asks for a click, in
    French, and plays once given one. Until then its connection carries no sound, which the
    browser would keep and play late."""
    with Browser() as strict:
        page = strict.open(base + "/piece/kallo0", KEEP_PEERS)
        expect_state(page, "playing")
        if not page.wait_for("document.body.dataset.sound === 'blocked'", 30):
            fail(f"without a gesture the page's sound is {page.evaluate('document.body.dataset.sound')}, not blocked")
        if not page.wait_for("window.keptPeers[0].connectionState === 'connected'", 30):
            fail("the page's sound connection did not come up")
        # Sent sound would follow the connection at once; two seconds without it show none is sent.
        if wait_until(2, lambda: page.evaluate(PACKETS_RECEIVED) > 0):
            fail(f"the page received {page.evaluate(PACKETS_RECEIVED)} sound packets before its sound could play")
        button = page.evaluate("(() => { const b = document.getElementById('start-sound');"
                               " const r = b.getBoundingClientRect(); return [b.textContent, r.left + r.width / 2,"
                               " r.top + r.height / 2, r.width > 0]; })()")
        if button[0] != "Cliquer pour le son" or not button[3]:
            fail(f"the page does not ask for a click to hear the sound: {button}")
        page.click(button[1], button[2])
        if not page.wait_for("document.body.dataset.sound === 'playing'"
                             " && document.getElementById('start-sound').hidden", 20):
            fail(f"after the click the page's sound is {page.evaluate('document.body.dataset.sound')}")
        if not wait_until(20, lambda: page.evaluate(PACKETS_RECEIVED) > 0):
            fail("after the click the page receives no sound")
        page.close()
    expect_nothing_left("once Kallo0's page closed", GRACE + 20)


def check_refusals(_browser):
    # path | body sent | status | text the answer holds
    for path, data, wanted, said in [
        ("/piece/nosuchpiece", None, 404, ""),
        ("/piece/Kallo0", None, 404, ""),
        ("/sessions", b"nosuchpiece", 404, ""),
        ("/sessions", b"stillpicture" * 3000, 413, "La requête est trop grande"),
        ("/novnc/vnc.html", None, 404, ""),
        ("/novnc/core/../../../../etc/passwd", None, 404, ""),
        ("/novnc/core/rfb.js", None, 200, ""),
        ("/pictures/stillpicture.png", None, 200, ""),
    ]:
        status, body = http(path, data)
        if status != wanted or said not in body:
            fail(f"{path} answered {status} {body[:200]!r}, expected {wanted} {said!r}")


checks = [check_refusals, check_sound, check_sound_button, check_gallery, check_stillpicture, check_hyperpages, check_cursororbit, check_letterfield,
          check_tokens_and_limit, check_time_limit, check_failed_start]
try:
    # Chromium plays the pages' sound into the test desktop's sound server, unasked.
    with Browser(["--autoplay-policy=no-user-gesture-required"]) as browser:
        for check in checks:
            check(browser)
            print(f"{check.__name__[6:]}: ok", flush=True)
    stop_server(server, "the server")
    if os.listdir(sessions_tmp):
        fail(f"the server left {os.listdir(sessions_tmp)}")
finally:
    if server.poll() is None:
        server.kill()
    subprocess.run(["rm", "-rf", work])
print("web exhibition: ok")
