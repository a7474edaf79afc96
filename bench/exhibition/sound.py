"""How late and how steadily a session's sound reaches the browser, in headless Chromium through
its DevTools protocol (tests/support/cdp.py). Into the sound socket of a session goes a steady quiet
440 Hz tone with a click (20 ms of loud 1 kHz) every 2 s, for the minutes asked (default 1), written
as a piece's sound engine writes it: 10 ms at a time, each write waiting for the session to take
the last. The session is Kallo0's, played by stillpicture (a silent piece) in a copy of the program
folder, so that only the tone is heard. The browser's sink (the test desktop's sound server) is
recorded and read as it comes: each click's onset, and every gap (5 ms or more of silence in the
tone). Printed: for each click the time from its write to the browser's sink, its median and worst,
the medians of the first and the last ten clicks and of every ten minutes (a growing delay would
show there), the gaps at the browser's sink, and the browser's own statistics of where they were
made: its jitter buffer's concealment (packets late or missing) or its output. With --beside N, N
roundgrid sessions play in a second browser (sent to a sink of its own) for the whole time. The
recorder lags its sink by a few milliseconds. Run on a test desktop with sound, from the top folder
once the programs are built:
  tests/xsession --sound -- python3 bench/exhibition/sound.py build/bin [--minutes M] [--beside N]"""

import argparse
import array
import bisect
import glob
import math
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from cdp import KEEP_PEERS, Browser  # noqa: E402

options = argparse.ArgumentParser()
options.add_argument("programs")
options.add_argument("--minutes", type=float, default=1)
options.add_argument("--beside", type=int, default=0)
arguments = options.parse_args()
programs = os.path.abspath(arguments.programs)
RATE = 44100
SPACING = 2.0
CLICKS = int(arguments.minutes * 60 / SPACING)
TONE = 1500
LOUD = 8000
QUIET = 100
GAP = RATE // 200
ORIGIN_WINDOW = 30.0


class Arrivals:
    """When each piece of a sound came, to find when one of its samples did."""

    def __init__(self):
        self.count = 0
        self.arrival_times, self.arrival_counts = [], []

    def arrived(self, frames):
        self.count += frames
        self.arrival_times.append(time.monotonic())
        self.arrival_counts.append(self.count)

    def settle(self):
        self.starts = [at - count / RATE for at, count in zip(self.arrival_times, self.arrival_counts)]

    def time_of(self, index):
        """When a sample came. Each piece is seen as it comes, or later when this reader was held
        up, so each gives the sound's start no earlier than it was; the earliest of those around
        the sample (half a minute either way) is the closest."""
        at = min(bisect.bisect_right(self.arrival_counts, index), len(self.starts) - 1)
        first = bisect.bisect_left(self.arrival_times, self.arrival_times[at] - ORIGIN_WINDOW / 2)
        last = bisect.bisect_right(self.arrival_times, self.arrival_times[at] + ORIGIN_WINDOW / 2)
        return min(self.starts[first:last]) + index / RATE


class Recorder(Arrivals):
    """Records a sink's monitor, finding click onsets and gaps in the tone as the sound comes, and
    keeping when each piece of the recording arrived."""

    def __init__(self, server, device):
        super().__init__()
        self.onset_indices, self.gaps = [], []
        self._last_loud = -RATE
        self._quiet_from = None
        self._heard_tone = False
        self.process = subprocess.Popen(["parec", f"--server={server}", "-d", device, "--format=s16le",
                                         f"--rate={RATE}", "--channels=2", "--latency-msec=10", "--raw"],
                                        stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self.read)
        self.thread.start()

    def read(self):
        rest = b""
        while True:
            chunk = self.process.stdout.read1(65536)
            if not chunk:
                return
            chunk = rest + chunk
            usable = len(chunk) - len(chunk) % 4
            rest = chunk[usable:]
            samples = array.array("h", chunk[:usable])
            index = self.count
            for value in samples[0::2]:
                loudness = abs(value)
                if loudness >= LOUD:
                    if index - self._last_loud >= RATE // 2:
                        self.onset_indices.append(index)
                    self._last_loud = index
                if loudness >= QUIET:
                    self._heard_tone = True
                    if self._quiet_from is not None and index - self._quiet_from >= GAP:
                        self.gaps.append((self._quiet_from, index - self._quiet_from))
                    self._quiet_from = None
                elif self._heard_tone and self._quiet_from is None:
                    self._quiet_from = index
                index += 1
            self.arrived(index - self.count)

    def stop(self):
        self.process.terminate()
        self.thread.join()
        self.process.wait()
        self.settle()

    def onsets(self):
        """The times (monotonic) at which clicks begin."""
        return [self.time_of(index) for index in self.onset_indices]

    def gaps_within(self, first, last):
        """The gaps (start time, milliseconds) between two times: the tone's own start and end are
        not gaps."""
        return [(self.time_of(start), 1000 * length / RATE) for start, length in self.gaps
                if first <= self.time_of(start) <= last]


def click_sequence(click=True):
    one = array.array("h")
    for n in range(int(SPACING * RATE)):
        value = TONE * math.sin(2 * math.pi * 440 * n / RATE)
        if click and n < RATE // 50:
            value += 20000 * math.sin(2 * math.pi * 1000 * n / RATE)
        one.extend((int(value), int(value)))
    return one.tobytes()


BLOCK = 4 * RATE // 100


def feed(sound, written, clicks_wanted):
    """The tone alone until the clicks are wanted, then the tone with its clicks, 10 ms a write,
    each as the session takes it; `written` keeps when each went, and where each click starts."""
    quiet, sequence = click_sequence(click=False), click_sequence()
    while not clicks_wanted.is_set():
        for at in range(0, len(quiet), BLOCK):
            sound.sendall(quiet[at:at + BLOCK])
            written.arrived(BLOCK // 4)
    for _ in range(CLICKS):
        written.onset_indices.append(written.count)
        for at in range(0, len(sequence), BLOCK):
            sound.sendall(sequence[at:at + BLOCK])
            written.arrived(BLOCK // 4)
    sound.close()
    written.settle()


# What the browser's receiving side made up or dropped: the jitter buffer's concealment (packets
# late or missing), its stretching, and what the output itself had to make up.
RECEIVING_STATS = """
(async () => {
    const stats = await window.keptPeers[window.keptPeers.length - 1].getStats();
    const found = {};
    stats.forEach((report) => {
        if (report.type === 'inbound-rtp' && report.kind === 'audio')
            found.inbound = report;
        if (report.type === 'media-playout')
            found.playout = report;
    });
    return found;
})()
"""


def print_receiving(found):
    inbound, playout = found.get("inbound", {}), found.get("playout", {})
    rate = 48000  # Opus is decoded at 48 kHz
    if inbound:
        print(f"browser's receiving side: packets {inbound.get('packetsReceived', 0)}, lost {inbound.get('packetsLost', 0)},"
              f" jitter {1000 * inbound.get('jitter', 0):.1f} ms,"
              f" jitter buffer {1000 * inbound.get('jitterBufferDelay', 0) / max(inbound.get('jitterBufferEmittedCount', 1), 1):.0f} ms on average;"
              f" concealed {1000 * inbound.get('concealedSamples', 0) / rate:.0f} ms in {inbound.get('concealmentEvents', 0)} events"
              f" ({1000 * inbound.get('silentConcealedSamples', 0) / rate:.0f} ms of it silent),"
              f" stretched {1000 * inbound.get('insertedSamplesForDeceleration', 0) / rate:.0f} ms,"
              f" shortened {1000 * inbound.get('removedSamplesForAcceleration', 0) / rate:.0f} ms")
    if playout:
        print(f"browser's output: made up {1000 * playout.get('synthesizedSamplesDuration', 0):.0f} ms"
              f" in {playout.get('synthesizedSamplesEvents', 0)} events")


def median(values):
    return sorted(values)[len(values) // 2]


work = tempfile.mkdtemp(prefix="exhibition-sound-")
os.chmod(work, 0o1777)
# The programs, linked where they are (a session's user must reach them as it reaches those), but
# Kallo0, which is stillpicture: a session with a sound socket that no piece plays into.
copy = tempfile.mkdtemp(prefix="sound-bench-", dir=os.path.dirname(programs))
os.chmod(copy, 0o755)
subprocess.run(["cp", "-al", programs + "/.", copy], check=True)
os.remove(os.path.join(copy, "Kallo0"))
shutil.copy2(os.path.join(programs, "stillpicture"), os.path.join(copy, "Kallo0"))
server = subprocess.Popen([os.path.join(copy, "exhibition"), "--port", "0",
                           "--time-limit", str(int(arguments.minutes) + 10),
                           "--sessions", str(arguments.beside + 1)],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work))
base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
beside_sink = None
beside_browser = None
try:
    if arguments.beside:
        beside_sink = subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=beside"],
                                     capture_output=True, text=True, check=True).stdout.strip()
        beside_browser = Browser(["--autoplay-policy=no-user-gesture-required"],
                                 dict(os.environ, PULSE_SINK="beside"))
        for _ in range(arguments.beside):
            other = beside_browser.open(f"{base}/piece/roundgrid")
            if not other.wait_for("document.body.dataset.sound === 'playing'", 60):
                raise SystemExit("a roundgrid page's sound never started")
    with Browser(["--autoplay-policy=no-user-gesture-required"]) as browser:
        sockets_before = set(glob.glob(os.path.join(work, "exhibition-*", "sound")))
        page = browser.open(f"{base}/piece/kallo0", KEEP_PEERS)
        # The tone plays from the session's start, as a piece's sound engine does.
        sound = None
        for _ in range(600):
            new_sockets = set(glob.glob(os.path.join(work, "exhibition-*", "sound"))) - sockets_before
            if new_sockets:
                sound = socket.socket(socket.AF_UNIX)
                # As small a buffer as the engine's own (SocketOutput).
                sound.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 2048)
                sound.connect(new_sockets.pop())
                break
            time.sleep(0.1)
        if not sound:
            raise SystemExit("the page's session has no sound socket")
        written = Arrivals()
        written.onset_indices = []
        clicks_wanted = threading.Event()
        feeder = threading.Thread(target=feed, args=(sound, written, clicks_wanted))
        feeder.start()
        if not page.wait_for("document.body.dataset.sound === 'playing'", 60):
            clicks_wanted.set()
            raise SystemExit("the page's sound never started")
        heard = Recorder(os.environ["PULSE_SERVER"], "pieces.monitor")
        # The browser's buffer settles within its first second.
        time.sleep(2)
        clicks_wanted.set()
        feeder.join()
        time.sleep(1)
        heard.stop()
        receiving = page.evaluate(RECEIVING_STATS)
        page.close()
    played_onsets = [written.time_of(index) for index in written.onset_indices]
    heard_onsets = heard.onsets()
    delays = []
    for onset in played_onsets:
        later = [h - onset for h in heard_onsets if 0 <= h - onset < 1]
        if later:
            delays.append((onset, 1000 * later[0]))
    if not delays:
        raise SystemExit("no click reached the browser")
    values = [delay for _, delay in delays]
    print(f"{arguments.minutes:g} min, {arguments.beside} roundgrid session(s) beside:"
          f" clicks played {len(played_onsets)}, heard {len(delays)}")
    start = delays[0][0]
    worst_at, worst = max(delays, key=lambda delay: delay[1])
    print(f"session socket to browser sink: median {median(values):.0f} ms,"
          f" worst {worst:.0f} ms (click {delays.index((worst_at, worst)) + 1}, {worst_at - start:.0f} s in),"
          f" first ten {median(values[:10]):.0f} ms, last ten {median(values[-10:]):.0f} ms")
    print("first clicks: " + " ".join(f"{delay:.0f}" for _, delay in delays[:5]) + " ms")
    for minute in range(0, int(arguments.minutes), 10):
        block = [delay for at, delay in delays if minute * 60 <= at - start < (minute + 10) * 60]
        if block:
            print(f"  minutes {minute:>2}-{minute + 10:<2}: median {median(block):.0f} ms, worst {max(block):.0f} ms")
    # The tone runs from the first click to two seconds after the last.
    first, last = played_onsets[0], played_onsets[-1] + SPACING - 0.1
    gaps = heard.gaps_within(first + median(values) / 1000, last + median(values) / 1000)
    longest = max((length for _, length in gaps), default=0)
    print(f"gaps in the tone at the browser's sink: {len(gaps)}, longest {longest:.0f} ms")
    print_receiving(receiving)
finally:
    if beside_browser:
        beside_browser.close()
    if beside_sink:
        subprocess.run(["pactl", "unload-module", beside_sink])
    server.terminate()
    server.wait(30)
    subprocess.run(["rm", "-rf", work, copy])
