"""What a web exhibition session costs and how quickly it answers, in headless Chromium through
its DevTools protocol (tests/support/cdp.py), for cursororbit and roundgrid:
- the time from opening a piece's page to its first picture in the page;
- the share of one core and the memory (proportional set size) over 10 s of the session's
  processes, by kind: the exhibition server, Xvnc, the piece, the rest of the session
  (bubblewrap, the runner and its guardian, openbox), and the browser;
- the time from a click in the page to the picture it brings: hyperpages' third button shows
  page 3 right of the strip, a click between the buttons hides it again;
- with 0, 1, 3 and 5 sessions of cursororbit running beside: the same click-to-picture times, the
  CPU share of all the sessions, the server and the browser together, and the pictures each
  cursororbit page draws per second (the viewer's draws).
Run from the top folder once the programs are built:
  python3 bench/exhibition/sessions.py build/bin"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from cdp import Browser  # noqa: E402
# The piece's own picture, not the cursor drawn before it.
from piece_picture import SHOWN as DRAWN  # noqa: E402
from process_table import processes, tree  # noqa: E402

programs = os.path.abspath(sys.argv[1])
HZ = os.sysconf("SC_CLK_TCK")

# Counts the viewer's draws on the page's screen.
COUNT_DRAWS = """(() => {
    window.draws = 0;
    const context = document.querySelector('#screen canvas').getContext('2d');
    for (const name of ['putImageData', 'drawImage', 'fillRect']) {
        const drawing = context[name].bind(context);
        context[name] = (...args) => { window.draws++; return drawing(...args); };
    }
    return true;
})()"""

# Watches a region of the screen right of hyperpages' strip and keeps, in window.changed, the
# wall-clock time at which it first differs from now.
WATCH_CHANGE = """(() => {
    const context = document.querySelector('#screen canvas').getContext('2d');
    const digest = () => { const d = context.getImageData(300, 150, 500, 400).data; let h = 0;
        for (let i = 0; i < d.length; i += 16) h = (h * 31 + d[i] + d[i + 1] * 7 + d[i + 2] * 13) | 0; return h; };
    const before = digest();
    window.changed = 0;
    const look = () => { if (digest() !== before) window.changed = Date.now(); else setTimeout(look, 1); };
    look();
    return true;
})()"""


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def kind(name, piece):
    if name == "exhibition":
        return "server"
    if name.startswith("Xvnc") or name.startswith("Xtigervnc"):
        return "Xvnc"
    if name == piece[:15]:
        return "piece"
    return "session"


def measure(server, browser_pid, piece, seconds=10):
    """CPU share (% of one core) and memory (MiB) by kind over the seconds."""
    before = processes()
    time.sleep(seconds)
    after = processes()
    shares, memory = {}, {}
    for root, label in ((server.pid, None), (browser_pid, "browser")):
        for pid in tree(after, root):
            what = label or kind(after[pid][1], piece)
            ticks = after[pid][2] - (before[pid][2] if pid in before else 0)
            shares[what] = shares.get(what, 0) + 100 * ticks / HZ / seconds
            memory[what] = memory.get(what, 0) + pss_kib(pid) / 1024
    return shares, memory


def first_picture(browser, base, piece):
    start = time.monotonic()
    page = browser.open(f"{base}/piece/{piece}")
    # A flashing piece starts once its warning is read: « Commencer » is pressed as soon as it shows.
    while not page.evaluate("document.getElementById('start')?.click(), " + DRAWN):
        if time.monotonic() - start > 60:
            raise SystemExit(f"{piece} never drew in its page")
        time.sleep(0.01)
    return page, time.monotonic() - start


work = tempfile.mkdtemp(prefix="exhibition-bench-")
os.chmod(work, 0o1777)
server = subprocess.Popen([os.path.join(programs, "exhibition"), "--port", "0", "--sessions", "8"],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work))
base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
try:
    with Browser() as browser:
        browser_pid = browser.pid
        print(f"{'piece':<12} {'first picture':>14} " + " ".join(
            f"{k + ' CPU':>12} {k + ' MiB':>12}" for k in ("server", "Xvnc", "piece", "session", "browser")))
        for piece in ("cursororbit", "roundgrid"):
            page, shown = first_picture(browser, base, piece)
            shares, memory = measure(server, browser_pid, piece)
            print(f"{piece:<12} {shown * 1000:>11.0f} ms " + " ".join(
                f"{shares.get(k, 0):>10.1f} % {memory.get(k, 0):>12.0f}" for k in ("server", "Xvnc", "piece", "session", "browser")))
            page.close()
            time.sleep(12)

        print(f"{'beside':>6} {'click to picture':>24} {'CPU, all':>10} {'draws/s per cursororbit page':>30}")
        for count in (0, 1, 3, 5):
            pages = [first_picture(browser, base, "cursororbit")[0] for _ in range(count)]
            for page in pages:
                page.evaluate(COUNT_DRAWS)
            before = processes()
            started = time.monotonic()
            timed, _ = first_picture(browser, base, "hyperpages")
            # The strip is up once page 1 has gone.
            time.sleep(8)
            delays = []
            for place in [(20, 369), (20, 320)] * 4:
                left, top = timed.evaluate("(() => { const r = document.querySelector('#screen canvas')"
                                           ".getBoundingClientRect(); return [r.left, r.top]; })()")
                timed.evaluate(WATCH_CHANGE)
                clicked = time.time() * 1000
                timed.click(left + place[0], top + place[1])
                waited = time.monotonic()
                while not timed.evaluate("window.changed") and time.monotonic() - waited < 5:
                    time.sleep(0.01)
                delays.append(timed.evaluate("window.changed") - clicked)
                time.sleep(0.7)
            elapsed = time.monotonic() - started
            after = processes()
            busy = sum(after[pid][2] - (before[pid][2] if pid in before else 0)
                       for root in (server.pid, browser.pid) for pid in tree(after, root))
            rates = [page.evaluate("window.draws") / elapsed for page in pages] or [0]
            delays.sort()
            print(f"{count:>6} median {delays[len(delays) // 2]:>4.0f} ms, worst {delays[-1]:>4.0f} ms"
                  f" {100 * busy / HZ / elapsed:>8.0f} % {min(rates):>14.1f} to {max(rates):.1f}")
            for page in pages + [timed]:
                page.close()
            time.sleep(12)
finally:
    server.terminate()
    server.wait(30)
    subprocess.run(["rm", "-rf", work])
