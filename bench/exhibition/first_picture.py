"""How long a visitor waits, from the click on a piece in the gallery (or on « Commencer », for a
piece that warns of its flashes first), for the piece's own first picture in its page, on a web exhibition server pinned to two cores (taskset) with headless
Chromium on the others (tests/support/cdp.py). The server's two cores are loaded with other
visitors' roundgrid sessions until the server and its sessions keep them busy to 0, 50 and 90 %
(their processor time, from /proc; the cores' own business, the machine's other programs
included, is printed beside);
at each load a handful of visits (stillpicture, hyperpages, roundgrid, pictureswap in turn) give
the median and the 95th percentile, and the median time the page took to ask for its session
(its own loading, before any session is involved). The piece's picture is what counts, not the X cursor that
comes before it (piece_picture.py). Each run is made twice: with no session kept ready
(--ready-sessions 0) and with one (the default).
Run from the top folder once the programs are built (./run builds them into build/bin):
  python3 bench/exhibition/first_picture.py build/bin [VISITS] [CORES]
VISITS per load, 8 by default; CORES the server's two, "0,1" by default. On a machine busy with
other work, run it with a higher priority (nice -n -15), as a server of its own would have."""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
sys.path.insert(0, os.path.dirname(__file__))
from cdp import Browser  # noqa: E402
from piece_picture import SHOWN  # noqa: E402
from process_table import processes, tree  # noqa: E402

programs = os.path.abspath(sys.argv[1])
visits = int(sys.argv[2]) if len(sys.argv) > 2 else 8
server_cores = [int(core) for core in (sys.argv[3] if len(sys.argv) > 3 else "0,1").split(",")]
LOADS = (0, 50, 90)
TIMED = ("stillpicture", "hyperpages", "roundgrid", "pictureswap")
# Runs in every page from its start: on a piece's page, looks at the screen at every frame and
# keeps, in window.firstPicture, the wall-clock time at which it first shows the piece's picture.
WATCH = """(() => {
    if (!location.pathname.startsWith('/piece/')) return;
    const look = () => {
        if (%s) window.firstPicture = Date.now();
        else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
})()""" % SHOWN


HZ = os.sysconf("SC_CLK_TCK")


def cores_busy(cores):
    """The cores' ticks: busy, all."""
    busy = total = 0
    with open("/proc/stat") as stat:
        for line in stat:
            fields = line.split()
            if fields[0] in (f"cpu{core}" for core in cores):
                ticks = [int(value) for value in fields[1:8]]
                total += sum(ticks)
                busy += sum(ticks) - ticks[3] - ticks[4]
    return busy, total


def server_ticks(server):
    """The processor ticks of the server and every process under it, live."""
    table = processes()
    return {pid: table[pid][2] for pid in tree(table, server.pid) if pid in table}


def load(server, cores, seconds=3):
    """How busy the server and its sessions keep its cores, in %, over the seconds; and how busy
    the cores are, whatever keeps them so (other programs of the machine too)."""
    before, (busy, total) = server_ticks(server), cores_busy(cores)
    time.sleep(seconds)
    after, (busy_after, total_after) = server_ticks(server), cores_busy(cores)
    ours = sum(ticks - before.get(pid, 0) for pid, ticks in after.items())
    return 100 * ours / HZ / seconds / len(cores), 100 * (busy_after - busy) / max(1, total_after - total)


def playing(page, seconds=60):
    return page.wait_for("document.body.dataset.state === 'playing'", seconds)


def visit(browser, base, piece):
    """Milliseconds from the click on the piece in the gallery to its first picture."""
    page = browser.open(base + "/", first_script=WATCH)
    # Its pictures loaded and laid out, as a visitor sees it before choosing.
    if not page.wait_for("document.readyState === 'complete'", 30):
        raise SystemExit("the gallery never showed")
    x, y = page.evaluate(f"(() => {{ const r = document.querySelector('a[href=\"/piece/{piece}\"]')"
                         ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    clicked = time.time() * 1000
    page.click(x, y)
    if not page.wait_for(f"location.pathname === '/piece/{piece}' && document.body?.dataset.state !== undefined", 10):
        raise SystemExit(f"the click on {piece} in the gallery led nowhere")
    # A piece that flashes starts once its warning is read: the visitor's choice is then the press
    # of « Commencer ».
    if page.evaluate("document.body.dataset.state") == "warning":
        if not page.wait_for("document.getElementById('start')?.disabled === false", 10):
            raise SystemExit(f"{piece}'s warning never let it start")
        clicked = time.time() * 1000
        page.evaluate("document.getElementById('start').click()")
    if not page.wait_for("window.firstPicture !== undefined", 60):
        print(f"{piece} never showed its picture; its page says {page.evaluate('document.body.innerText')!r}", flush=True)
        page.close()
        return float("inf"), float("nan")
    waited = page.evaluate("window.firstPicture") - clicked
    # When the page asked for its session: what comes before is the page's loading.
    asked = page.evaluate("(() => { const r = performance.getEntriesByName(location.origin + '/sessions')[0];"
                          " return r ? performance.timeOrigin + r.startTime : null; })()")
    # The piece is ended, so that its session leaves at once and loads the server no more.
    left, top = page.evaluate("(() => { const r = document.querySelector('#screen canvas').getBoundingClientRect();"
                              " return [r.left, r.top]; })()")
    if piece != "stillpicture":
        page.click(left + 1000, top + 760)
        page.key("Escape", "Escape", 27)
    else:
        page.click(left + 512, top + 384)
    page.wait_for("document.body.dataset.state !== 'playing'", 10)
    page.close()
    return waited, (asked - clicked if asked else float("nan"))


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(share * (len(ordered) - 1)))]


def run(ready):
    work = tempfile.mkdtemp(prefix="exhibition-bench-")
    os.chmod(work, 0o1777)
    server = subprocess.Popen(
        ["taskset", "-c", ",".join(map(str, server_cores)), os.path.join(programs, "exhibition"), "--port", "0",
         "--sessions", "20", "--sessions-per-visitor", "20", "--ready-sessions", str(ready)],
        stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work))
    base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
    results = []
    try:
        with Browser() as browser:
            loading = []
            for wanted in LOADS:
                measured, cores = load(server, server_cores)
                while measured < wanted and len(loading) < 12:
                    page = browser.open(base + "/piece/roundgrid")
                    if not playing(page):
                        raise SystemExit("a roundgrid page beside never played")
                    loading.append(page)
                    time.sleep(1)
                    measured, cores = load(server, server_cores)
                waits, asking = [], []
                for count in range(visits):
                    # As visitors come, spaced: the session made ready for the next is up.
                    time.sleep(2)
                    waited, asked = visit(browser, base, TIMED[count % len(TIMED)])
                    waits.append(waited)
                    asking.append(asked)
                after, cores_after = load(server, server_cores)
                results.append((wanted, measured, after, len(loading), waits, asking))
                print(f"ready {ready}, load {wanted:>2} % (the server's {measured:.0f} % before, {after:.0f} % after;"
                      f" the cores' {cores:.0f} % and {cores_after:.0f} %, {len(loading)} roundgrid beside):"
                      f" median {percentile(waits, 0.5):.0f} ms,"
                      f" 95th percentile {percentile(waits, 0.95):.0f} ms; {' '.join(f'{w:.0f}' for w in waits)};"
                      f" the session asked for after {' '.join(f'{a:.0f}' for a in asking)} ms",
                      flush=True)
            for page in loading:
                page.close()
    finally:
        server.terminate()
        server.wait(60)
        subprocess.run(["rm", "-rf", work])
    return results


# Asked to end, the servers are ended as on any other way out.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
others = sorted(set(os.sched_getaffinity(0)) - set(server_cores))
# The browser and this script stay off the server's cores.
os.sched_setaffinity(0, others)
table = {ready: run(ready) for ready in (0, 1)}
print(f"\n{'load':>6} {'sessions kept ready':>20} {'median':>8} {'95th':>8} {'of which the page, before asking':>34}"
      "   (ms from the click to the piece's first picture)")
for ready, results in table.items():
    for wanted, measured, after, beside, waits, asking in results:
        print(f"{wanted:>4} % {ready:>20} {percentile(waits, 0.5):>8.0f} {percentile(waits, 0.95):>8.0f}"
              f" {percentile(asking, 0.5):>34.0f}   measured {measured:.0f}-{after:.0f} %, {beside} roundgrid beside")
