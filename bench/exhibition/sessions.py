"""What a web exhibition session costs and how quickly it answers, in headless Chromium through
its DevTools protocol (tests/support/cdp.py), for cursororbit and roundgrid:
- the time from opening a piece's page to its first picture in the page;
- the share of one core and the memory (proportional set size) over 10 s of the session's
  processes, by kind: the exhibition server, Xvnc, the piece, the rest of the session
  (bubblewrap, the runner and its guardian, openbox), and the browser;
- the time from a key pressed in the page to the picture it changes (stillpicture's end is not a
  picture; roundgrid's window swaps at a key is not either: Escape on hyperpages' first page is
  timed instead, to the screen it leaves);
- with 1, 2, 4 and 6 sessions of cursororbit at once: the time to the last one's first picture,
  the whole machine's CPU share, and the pictures each page receives per second.
Run from the top folder once the programs are built:
  python3 bench/exhibition/sessions.py build/bin"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from cdp import Browser  # noqa: E402

programs = os.path.abspath(sys.argv[1])
HZ = os.sysconf("SC_CLK_TCK")

# True once the page's screen shows anything but black: the piece has drawn.
DRAWN = """(() => {
    const c = document.querySelector('#screen canvas');
    if (!c || !c.width) return false;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4 * 97) if (d[i] || d[i + 1] || d[i + 2]) return true;
    return false;
})()"""

# Counts the pictures (frame updates) the page draws, from the viewer's own event.
COUNT_UPDATES = """(() => {
    window.updates = 0;
    const c = document.querySelector('#screen canvas');
    const context = c.getContext('2d');
    for (const name of ['putImageData', 'drawImage', 'fillRect']) {
        const drawing = context[name].bind(context);
        context[name] = (...args) => { window.updates++; return drawing(...args); };
    }
    return true;
})()"""


def children():
    table = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    text = stat.read()
            except OSError:
                continue
            name = text[text.index("(") + 1:text.rindex(")")]
            fields = text.rsplit(")", 1)[1].split()
            table[int(entry)] = (int(fields[1]), name, int(fields[11]) + int(fields[12]))
    return table


def tree(table, root):
    found = {root}
    grew = True
    while grew:
        grew = False
        for pid, (parent, _, _) in table.items():
            if parent in found and pid not in found:
                found.add(pid)
                grew = True
    return found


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
    before = children()
    time.sleep(seconds)
    after = children()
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
    while not page.evaluate(DRAWN):
        if time.monotonic() - start > 60:
            raise SystemExit(f"{piece} never drew in its page")
        time.sleep(0.01)
    return page, time.monotonic() - start


def machine_ticks():
    with open("/proc/stat") as stat:
        fields = [int(f) for f in stat.readline().split()[1:]]
    return sum(fields) - fields[3] - fields[4], sum(fields)


work = tempfile.mkdtemp(prefix="exhibition-bench-")
os.chmod(work, 0o1777)
server = subprocess.Popen([os.path.join(programs, "exhibition"), "--port", "0", "--sessions", "8"],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work))
base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
try:
    with Browser() as browser:
        browser_pid = browser._process.pid
        print(f"{'piece':<12} {'first picture':>14} " + " ".join(
            f"{k + ' CPU':>12} {k + ' MiB':>12}" for k in ("server", "Xvnc", "piece", "session", "browser")))
        for piece in ("cursororbit", "roundgrid"):
            page, shown = first_picture(browser, base, piece)
            shares, memory = measure(server, browser_pid, piece)
            print(f"{piece:<12} {shown * 1000:>11.0f} ms " + " ".join(
                f"{shares.get(k, 0):>10.1f} % {memory.get(k, 0):>12.0f}" for k in ("server", "Xvnc", "piece", "session", "browser")))
            page.close()
            time.sleep(12)

        page, _ = first_picture(browser, base, "hyperpages")
        page.evaluate("document.querySelector('#screen canvas').focus()")
        time.sleep(3)
        delays = []
        for _ in range(5):
            before = page.evaluate("document.querySelector('#screen canvas').toDataURL()")
            start = time.monotonic()
            page.key("Tab", "Tab", 9)
            while page.evaluate("document.querySelector('#screen canvas').toDataURL()") == before:
                if time.monotonic() - start > 5:
                    break
                time.sleep(0.005)
            delays.append(time.monotonic() - start)
            time.sleep(1)
        print(f"key to picture (hyperpages, Tab): median {sorted(delays)[len(delays) // 2] * 1000:.0f} ms,"
              f" all {' '.join(f'{d * 1000:.0f}' for d in delays)} ms")
        page.close()
        time.sleep(12)

        print(f"{'sessions':>8} {'last first picture':>19} {'machine CPU':>12} {'pictures/s per page':>20}")
        for count in (1, 2, 4, 6):
            pages, worst = [], 0
            for _ in range(count):
                page, shown = first_picture(browser, base, "cursororbit")
                pages.append(page)
                worst = max(worst, shown)
            for page in pages:
                page.evaluate(COUNT_UPDATES)
            busy0, total0 = machine_ticks()
            time.sleep(10)
            busy1, total1 = machine_ticks()
            rates = [page.evaluate("window.updates") / 10 for page in pages]
            print(f"{count:>8} {worst * 1000:>16.0f} ms {100 * (busy1 - busy0) / (total1 - total0):>10.0f} %"
                  f" {min(rates):>9.1f} to {max(rates):.1f}")
            for page in pages:
                page.close()
            time.sleep(12)
finally:
    server.terminate()
    server.wait(30)
    subprocess.run(["rm", "-rf", work])
