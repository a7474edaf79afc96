"""How many sessions of a piece a small server holds as its visitors would meet them: the
exhibition server and its sessions pinned to a few cores (taskset; 0 and 1 by default), the
browser (headless Chromium through its DevTools protocol, tests/support/cdp.py, one page per
session, its sound played into a null sink of its own) on the others. For each number of sessions
asked, every page is opened and waited for until it plays (and its sound plays, for a piece that
sounds); then, over the seconds asked, printed: the pictures a second each page shows (the
viewer's draws on its screen: one per update), the bytes of the screen's stream it receives
(median), the share of its sound the browser concealed
(inbound-rtp concealedSamples over totalSamplesReceived), the pages below 25 pictures a second or
above 0.2 % concealed, and the processor time of the server's side by process kind (the server,
Xvnc, the piece, the rest of the session: bubblewrap, the runner, openbox), in % of one core and
per session. On a machine that others share, run as root: the server and the browser then each run
in a control group of their own given the most CPU weight there is, so that the sessions compete
with each other rather than with the machine's other work (the sessions' own groups are made
under the server's, as always). Run on a test desktop with sound, from the top folder once the
programs are built:
  tests/xsession --sound -- python3 bench/exhibition/capacity.py build/bin [--piece roundgrid]
      [--sessions 8,12,16] [--seconds 30] [--cores 0,1] [--pages-per-browser 4]"""

import argparse
import contextlib
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from cdp import KEEP_PEERS, Browser  # noqa: E402
from process_table import processes, tree  # noqa: E402

options = argparse.ArgumentParser()
options.add_argument("programs")
options.add_argument("--piece", default="roundgrid")
options.add_argument("--sessions", default="8,12,16")
options.add_argument("--seconds", type=float, default=30)
options.add_argument("--cores", default="0,1")
# One browser draws every page of its own in turn: a few pages each, as visitors have a browser each.
options.add_argument("--pages-per-browser", type=int, default=4)
arguments = options.parse_args()
programs = os.path.abspath(arguments.programs)
counts = [int(count) for count in arguments.sessions.split(",")]
server_cores = {int(core) for core in arguments.cores.split(",")}
HZ = os.sysconf("SC_CLK_TCK")
SOUNDS = arguments.piece.lower() in ("kallo0", "kallo1", "roundgrid")

# Counts the viewer's updates drawn on the page's screen: it draws each into a canvas of its
# own, then onto the screen's once.
COUNT_PICTURES = """(() => {
    if (window.pictures !== undefined) return true;
    const canvas = document.querySelector('#screen canvas');
    if (!canvas) return false;
    window.pictures = 0;
    const context = canvas.getContext('2d');
    const drawing = context.drawImage.bind(context);
    context.drawImage = (...args) => { window.pictures++; return drawing(...args); };
    return true;
})()"""

# Counts the bytes of the screen's stream the page receives.
COUNT_BYTES = KEEP_PEERS + """
window.screenBytes = 0;
const PageWebSocket = window.WebSocket;
window.WebSocket = function (...settings) {
    const socket = new PageWebSocket(...settings);
    socket.addEventListener('message', (event) => { if (typeof event.data !== 'string') window.screenBytes += event.data.byteLength; });
    return socket;
};
window.WebSocket.prototype = PageWebSocket.prototype;
Object.assign(window.WebSocket, { CONNECTING: 0, OPEN: 1, CLOSING: 2, CLOSED: 3 });
"""

# The page's pictures and screen bytes so far, and its sound's concealed and received samples.
READING = """(async () => {
    const reading = { pictures: window.pictures || 0, bytes: window.screenBytes, concealed: 0, received: 0 };
    for (const peer of window.keptPeers || [])
        (await peer.getStats()).forEach((report) => {
            if (report.type === 'inbound-rtp' && report.kind === 'audio') {
                reading.concealed += report.concealedSamples || 0;
                reading.received += report.totalSamplesReceived || 0;
            }
        });
    return reading;
})()"""


def kind(name):
    if name == "exhibition":
        return "server"
    if name.startswith("Xvnc") or name.startswith("Xtigervnc"):
        return "Xvnc"
    if name == arguments.piece[:15] or (arguments.piece.lower() == "kallo0" and name in ("Kallo0", "Kallo1")):
        return "piece"
    return "session"


def shares(before, after, root, seconds):
    """The processor time of the server and its sessions' processes by kind, in % of one core."""
    found = {}
    for pid in tree(after, root):
        ticks = after[pid][2] - (before[pid][2] if pid in before and before[pid][1] == after[pid][1] else 0)
        what = kind(after[pid][1])
        found[what] = found.get(what, 0) + 100 * ticks / HZ / seconds
    return found


def favoured(name):
    """A processor control group given the most weight, for the processes started in it, or None
    where none can be made."""
    for folder, setting, most in (("/sys/fs/cgroup/cpu", "cpu.shares", "262144"), ("/sys/fs/cgroup", "cpu.weight", "10000")):
        if os.geteuid() == 0 and os.path.exists(os.path.join(folder, setting if folder.endswith("cpu") else "cgroup.subtree_control")):
            group = os.path.join(folder, name)
            try:
                os.makedirs(group, exist_ok=True)
                with open(os.path.join(group, setting), "w") as weight:
                    weight.write(most)
                return group
            except OSError:
                return None
    return None


def entering(group):
    def enter():
        if group:
            with open(os.path.join(group, "cgroup.procs"), "w") as procs:
                procs.write(str(os.getpid()))
    return enter


def median(values):
    return sorted(values)[len(values) // 2]


work = tempfile.mkdtemp(prefix="exhibition-capacity-")
os.chmod(work, 0o1777)
server_group, browser_group = favoured("capacity-bench-server"), favoured("capacity-bench-browser")
server = subprocess.Popen(["taskset", "-c", arguments.cores, os.path.join(programs, "exhibition"), "--port", "0",
                           "--sessions", str(max(counts)), "--sessions-per-visitor", str(max(counts)),
                           # Every page comes from this one address.
                           "--connections-per-visitor", str(max(32, 10 * max(counts))),
                           "--time-limit", "30"],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work),
                          preexec_fn=entering(server_group))
base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
# The browser, started from here, keeps to the other cores, in its group.
os.sched_setaffinity(0, set(range(os.cpu_count())) - server_cores)
entering(browser_group)()
sink = subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=capacity"],
                      capture_output=True, text=True, check=True).stdout.strip()
try:
    with contextlib.ExitStack() as browsers:
        def browser_for(page_number):
            while len(opened) <= page_number // arguments.pages_per_browser:
                opened.append(browsers.enter_context(Browser(
                    ["--autoplay-policy=no-user-gesture-required", "--disable-background-timer-throttling",
                     "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows"],
                    dict(os.environ, PULSE_SINK="capacity"))))
            return opened[page_number // arguments.pages_per_browser]
        opened = []
        print(f"{arguments.piece}, server on cores {arguments.cores}, {arguments.seconds:g} s each")
        print(f"{'sessions':>8} {'pictures/s min-median':>22} {'concealed % median-max':>23} {'pages <25/s':>11}"
              f" {'>0.2 %':>7} {'KiB/s a page':>12} {'CPU % all':>9} {'per session':>11}   by kind (% of a core, all sessions)")
        for count in counts:
            pages = []
            for number in range(count):
                page = browser_for(number).open(f"{base}/piece/{arguments.piece}", COUNT_BYTES)
                pages.append(page)
            for page in pages:
                if not page.wait_for("document.body.dataset.state === 'playing'", 120):
                    raise SystemExit(f"a page did not play: {page.evaluate('document.body.dataset.state')}")
                if SOUNDS and not page.wait_for("document.body.dataset.sound === 'playing'", 120):
                    raise SystemExit(f"a page's sound did not play: {page.evaluate('document.body.dataset.sound')}")
                if not page.wait_for(COUNT_PICTURES, 60):
                    raise SystemExit("a page has no screen")
            # The pages' sound and pictures settle within a few seconds.
            time.sleep(5)
            readings = [page.evaluate(READING) for page in pages]
            before, started = processes(), time.monotonic()
            time.sleep(arguments.seconds)
            after = processes()
            elapsed = time.monotonic() - started
            late = [page.evaluate(READING) for page in pages]
            rates = [(b["pictures"] - a["pictures"]) / elapsed for a, b in zip(readings, late)]
            concealed = [100 * (b["concealed"] - a["concealed"]) / max(b["received"] - a["received"], 1)
                         for a, b in zip(readings, late)]
            throughput = median([(b["bytes"] - a["bytes"]) / 1024 / elapsed for a, b in zip(readings, late)])
            by_kind = shares(before, after, server.pid, elapsed)
            total = sum(by_kind.values())
            print(f"{count:>8} {min(rates):>10.1f} - {median(rates):<9.1f} {median(concealed):>10.2f} - {max(concealed):<10.2f}"
                  f" {sum(rate < 25 for rate in rates):>11} {sum(share > 0.2 for share in concealed):>7} {throughput:>12.0f}"
                  f" {total:>9.0f} {total / count:>11.1f}   "
                  + ", ".join(f"{what} {share:.0f}" for what, share in sorted(by_kind.items())), flush=True)
            for page in pages:
                page.close()
            # Every session goes once its page has been away for the grace period.
            deadline = time.monotonic() + 60
            while len(tree(processes(), server.pid)) > 1 and time.monotonic() < deadline:
                time.sleep(0.5)
finally:
    subprocess.run(["pactl", "unload-module", sink])
    server.terminate()
    server.wait(30)
    subprocess.run(["rm", "-rf", work])
    # Empty once this process has left the browser's.
    if browser_group:
        with open(os.path.join(os.path.dirname(browser_group), "cgroup.procs"), "w") as procs:
            procs.write(str(os.getpid()))
    for group in (server_group, browser_group):
        if group:
            for _ in range(50):
                try:
                    for child in os.listdir(group):
                        if os.path.isdir(os.path.join(group, child)):
                            os.rmdir(os.path.join(group, child))
                    os.rmdir(group)
                    break
                except OSError:
                    time.sleep(0.2)
