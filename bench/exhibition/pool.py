"""How many visitors three machines behind the front hold, against one machine alone, and how
soon a freed place serves the next visitor; in network namespaces (tests/exhibition/pool_network.py),
each machine's server and all its sessions on two processors of their own (taskset), headless
Chromium as the visitors:
- held: roundgrid visitors (its letters fall all the time) are added one by one (a machine alone
  is asked directly, the three through the front) while the pictures each page draws a second
  (the median page's, over 4 s) stay at half the best seen with fewer visitors at least, and no
  visitor is refused; the visitors then held, for one machine and for three, and their ratio;
- freed: every place of the three taken (two each, stillpicture), a visitor waiting in the line
  shared in Redis: the time from the piece's end in another page (a click: its place frees) to
  the first picture in the visitor's.
Run as root from the top folder once the programs are built:
  python3 bench/exhibition/pool.py build/bin"""

import os
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "exhibition"))
from cdp import Browser  # noqa: E402
from pool_network import ADDRESSES, FRONT_URL, Pool  # noqa: E402

programs = os.path.abspath(sys.argv[1])
example = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "examples", "haproxy-exposition.cfg")
PROCESSORS = {"a": "0-1", "b": "2-3", "c": "4-5"}
# More places than two processors carry, so that the processors are what runs out.
PLACES = 24
MOST_VISITORS = 40
SAMPLE_SECONDS = 4

# True once the page's screen shows anything but black: the piece has drawn.
DRAWN = """(() => {
    const c = document.querySelector('#screen canvas');
    if (!c || !c.width) return false;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 0; i < d.length; i += 4 * 97) if (d[i] || d[i + 1] || d[i + 2]) return true;
    return false;
})()"""

# Counts the viewer's draws on the page's screen, from now.
COUNT_DRAWS = """(() => {
    window.draws = 0;
    if (window.counting) return true;
    window.counting = true;
    const context = document.querySelector('#screen canvas').getContext('2d');
    for (const name of ['putImageData', 'drawImage', 'fillRect']) {
        const drawing = context[name].bind(context);
        context[name] = (...args) => { window.draws++; return drawing(...args); };
    }
    return true;
})()"""


def drawn_page(browser, base, piece, seconds=60):
    """A new page of the piece, once it has drawn; None when it was refused or never drew."""
    page = browser.open(f"{base}/piece/{piece}")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if page.evaluate("location.href !== 'about:blank' && document.readyState === 'complete'"
                         " && (document.body.dataset.state === 'full' || !document.body.dataset.piece)"):
            return page, False
        if page.evaluate(DRAWN):
            return page, True
        time.sleep(0.05)
    return page, False


def draw_rates(pages):
    for page in pages:
        page.evaluate(COUNT_DRAWS)
    started = time.monotonic()
    time.sleep(SAMPLE_SECONDS)
    elapsed = time.monotonic() - started
    return [page.evaluate("window.draws") / elapsed for page in pages]


def held(base):
    """How many roundgrid visitors the exhibition at `base` holds, as above."""
    with Browser() as browser:
        pages = []
        lone = 0.0
        while len(pages) < MOST_VISITORS:
            page, shown = drawn_page(browser, base, "roundgrid")
            if not shown:
                print(f"  visitor {len(pages) + 1}: refused or never drawn", flush=True)
                break
            pages.append(page)
            rate = statistics.median(draw_rates(pages))
            # A page's own rate, at its best so far: the first ones may still be starting.
            lone = max(lone, rate)
            print(f"  {len(pages):>3} visitors: {rate:5.1f} pictures/s per page (median)", flush=True)
            if rate < lone / 2:
                pages.pop()
                break
        for page in pages:
            page.close()
        return len(pages)


def freed_times(pool):
    """Every place taken by stillpicture; each time one is freed, how soon the next visitor sees
    its first picture."""
    times = []
    with Browser() as browser:
        taken = []
        for _ in range(2 * len(ADDRESSES)):
            page, shown = drawn_page(browser, FRONT_URL, "stillpicture")
            if not shown:
                raise SystemExit("a place was refused while places were free")
            taken.append(page)
        for leaving in taken[:3]:
            # The visitor waits in the line, whichever machine its page asked.
            waiting = browser.open(f"{FRONT_URL}/piece/stillpicture")
            if not waiting.wait_for("document.body.dataset.state === 'waiting'", 60):
                raise SystemExit("the visitor did not wait in the line")
            left, top = leaving.evaluate("(() => { const r = document.querySelector('#screen canvas')"
                                         ".getBoundingClientRect(); return [r.left, r.top]; })()")
            leaving.click(left + 512, top + 384)
            while leaving.evaluate("document.body.dataset.state") != "ended":
                time.sleep(0.01)
            freed = time.monotonic()
            while not waiting.evaluate(DRAWN):
                if time.monotonic() - freed > 60:
                    raise SystemExit("the freed place never served the waiting visitor")
                time.sleep(0.01)
            times.append(time.monotonic() - freed)
            leaving.close()
        for page in taken[3:]:
            page.close()
    return times


def main():
    # Ended by a signal, it still takes its namespaces and processes away.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    print("one machine alone, two processors:", flush=True)
    with Pool(programs, {"a": PROCESSORS["a"]}, PLACES) as pool:
        alone = held(pool.machines["a"].url)
    print("three machines behind the front, two processors each:", flush=True)
    with Pool(programs, PROCESSORS, PLACES, example) as pool:
        three = held(FRONT_URL)
    print(f"visitors held: {alone} by one machine, {three} by three: {three / max(alone, 1):.2f} times as many", flush=True)
    with Pool(programs, PROCESSORS, 2, example) as pool:
        times = freed_times(pool)
    print("from a place freed to the next visitor's first picture: "
          + ", ".join(f"{seconds * 1000:.0f} ms" for seconds in times), flush=True)


main()
