"""How soon a place freed goes to the head of the web exhibition's waiting line, in headless
Chromium through its DevTools protocol (tests/support/cdp.py), on a server of one place: a page
plays stillpicture while another waits in the line; Escape ends the piece, and the times are taken
in the pages, from the playing page's socket closing to the waiting page being sent its session's
token over the line, and to that page playing. Repeated, each page served then ended in turn.
Run from the top folder once the programs are built:
  tests/xsession -- python3 bench/exhibition/line.py build/bin [ROUNDS]"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from cdp import Browser  # noqa: E402

programs = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 8

# Marks in window.marks, by the page's clock (the browser's pages share it): when the session's
# socket closed, when the line sent the token, when the page first played.
MARKS = """
window.marks = {};
const Native = WebSocket;
function Marked(url, protocols) {
    const socket = protocols === undefined ? new Native(url) : new Native(url, protocols);
    const path = new URL(url).pathname;
    socket.addEventListener('message', (event) => {
        if (path.startsWith('/line/') && typeof event.data === 'string' && event.data.includes('"session"'))
            window.marks.token = performance.timeOrigin + performance.now();
    });
    socket.addEventListener('close', () => {
        if (path.startsWith('/vnc/'))
            window.marks.closed = performance.timeOrigin + performance.now();
    });
    return socket;
}
Marked.prototype = Native.prototype;
Object.assign(Marked, { CONNECTING: 0, OPEN: 1, CLOSING: 2, CLOSED: 3 });
window.WebSocket = Marked;
new MutationObserver(() => {
    if (document.body && document.body.dataset.state === 'playing' && !window.marks.playing)
        window.marks.playing = performance.timeOrigin + performance.now();
}).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-state'] });
"""


def wait_for(page, expression, what):
    if not page.wait_for(expression, 60):
        raise SystemExit(f"{what}: the page is {page.evaluate('document.body.dataset.state')}")


work = tempfile.mkdtemp(prefix="exhibition-bench-")
os.chmod(work, 0o1777)
server = subprocess.Popen([os.path.join(programs, "exhibition"), "--port", "0", "--sessions", "1"],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work))
base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
to_token, to_playing = [], []
try:
    with Browser() as browser:
        playing = browser.open(f"{base}/piece/stillpicture", MARKS)
        wait_for(playing, "document.body.dataset.state === 'playing'", "the first page")
        for _ in range(rounds):
            waiting = browser.open(f"{base}/piece/stillpicture", MARKS)
            wait_for(waiting, "document.body.dataset.state === 'waiting' && document.body.innerText.includes('file : 1.')",
                     "the page in the line")
            playing.evaluate("document.querySelector('#screen canvas').focus()")
            playing.key("Escape", "Escape", 27)
            wait_for(waiting, "window.marks.playing > 0", "the page served")
            closed = playing.evaluate("window.marks.closed")
            token, played = waiting.evaluate("[window.marks.token, window.marks.playing]")
            to_token.append(token - closed)
            to_playing.append(played - closed)
            playing.close()
            playing = waiting
            time.sleep(1)
        playing.close()
finally:
    server.terminate()
    server.wait(30)
    subprocess.run(["rm", "-rf", work])


def summary(values):
    return f"median {statistics.median(values):.0f} ms, max {max(values):.0f} ms"


print(f"{rounds} places freed by a piece's end, on a server of one place:")
print(f"  to the head of the line's token: {summary(to_token)}")
print(f"  to the head of the line playing: {summary(to_playing)}")
