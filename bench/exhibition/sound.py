"""How late a session's sound reaches the browser, in headless Chromium through its DevTools
protocol (tests/support/cdp.py): clicks (20 ms of 1 kHz) played into the sound server of a
stillpicture session (a silent piece) every 2 s for a minute, found in the recordings of the
session's null sink and of the browser's (the test desktop's sound server); for each click the
time between the two, its median, worst, and the first and last ten's medians (a growing delay
would show there). Both recorders lag their sinks alike, which the difference cancels to within a
few milliseconds. Run on a test desktop with sound, from the top folder once the programs are
built:
  tests/xsession --sound -- python3 bench/exhibition/sound.py build/bin"""

import glob
import math
import os
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from cdp import Browser  # noqa: E402

programs = os.path.abspath(sys.argv[1])
RATE = 44100
CLICKS = 30
SPACING = 2.0
LOUD = 2000


class Recorder:
    """Records a sink's monitor, keeping when each piece of the recording arrived."""

    def __init__(self, server, device):
        self.frames = bytearray()
        self.arrivals = []
        self.process = subprocess.Popen(["parec", f"--server={server}", "-d", device, "--format=s16le",
                                         f"--rate={RATE}", "--channels=2", "--latency-msec=10", "--raw"],
                                        stdout=subprocess.PIPE)
        self.thread = threading.Thread(target=self.read)
        self.thread.start()

    def read(self):
        while True:
            chunk = self.process.stdout.read1(4096)
            if not chunk:
                return
            self.frames += chunk
            self.arrivals.append((time.monotonic(), len(self.frames) // 4))

    def stop(self):
        self.process.terminate()
        self.thread.join()
        self.process.wait()

    def onsets(self):
        """The times (monotonic) at which clicks begin: a sample louder than LOUD after half a
        second below it."""
        count = len(self.frames) // 4
        left = struct.unpack(f"<{count * 2}h", bytes(self.frames[:count * 4]))[0::2]
        found, last_loud = [], -RATE
        for index, value in enumerate(left):
            if abs(value) >= LOUD:
                if index - last_loud >= RATE // 2:
                    found.append(self.time_of(index))
                last_loud = index
        return found

    def time_of(self, index):
        for arrived, frames in self.arrivals:
            if frames > index:
                return arrived - (frames - index) / RATE
        return self.arrivals[-1][0]


def click_sequence():
    one = bytearray()
    for n in range(int(SPACING * RATE)):
        value = int(20000 * math.sin(2 * math.pi * 1000 * n / RATE)) if n < RATE // 50 else 0
        one += struct.pack("<hh", value, value)
    return bytes(one)


work = tempfile.mkdtemp(prefix="exhibition-sound-")
os.chmod(work, 0o1777)
server = subprocess.Popen([os.path.join(programs, "exhibition"), "--port", "0"],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=work))
base = "http://" + server.stdout.readline().split("http://", 1)[1].split("/", 1)[0]
try:
    with Browser(["--autoplay-policy=no-user-gesture-required"]) as browser:
        page = browser.open(f"{base}/piece/stillpicture")
        if not page.wait_for("document.body.dataset.sound === 'playing'", 60):
            raise SystemExit("the page's sound never started")
        session = "unix:" + glob.glob(os.path.join(work, "exhibition-*", "sound"))[0]
        heard = Recorder(os.environ["PULSE_SERVER"], "pieces.monitor")
        played = Recorder(session, "piece.monitor")
        # The browser's buffer settles within its first second.
        time.sleep(2)
        player = subprocess.Popen(["pacat", f"--server={session}", "--playback", "--format=s16le", f"--rate={RATE}",
                                   "--channels=2", "--latency-msec=10", "--raw"], stdin=subprocess.PIPE)
        sequence = click_sequence()
        for _ in range(CLICKS):
            player.stdin.write(sequence)
        player.stdin.close()
        player.wait()
        time.sleep(1)
        played.stop()
        heard.stop()
        page.close()
    delays = []
    heard_onsets = heard.onsets()
    for onset in played.onsets():
        later = [h - onset for h in heard_onsets if 0 <= h - onset < 1]
        if later:
            delays.append(1000 * later[0])
    if not delays:
        raise SystemExit("no click reached the browser")

    def median(values):
        return sorted(values)[len(values) // 2]

    print(f"clicks played {len(played.onsets())}, heard {len(delays)}")
    print(f"session sink to browser sink: median {median(delays):.0f} ms, worst {max(delays):.0f} ms,"
          f" first ten {median(delays[:10]):.0f} ms, last ten {median(delays[-10:]):.0f} ms")
finally:
    server.terminate()
    server.wait(30)
    subprocess.run(["rm", "-rf", work])
