"""The pages' sound: Kallo0's tone reaches the browser over WebRTC at its pitch, played by the piece
straight into its session's sound socket, with no sound server between; where the browser wants a
gesture first the page asks for a click, no sound sent to it before; a silent piece's session has
no sound path, and its page no sound."""

import glob
import os
import stat
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import KEEP_PEERS, Browser  # noqa: E402
from web_page import expect_state  # noqa: E402
from web_support import (GRACE, base, command_of, descendants, expect_nothing_left, fail, server,  # noqa: E402
                         sessions_tmp, wait_until, work)

sound_helpers = os.path.join(os.path.dirname(__file__), "..", "support", "sound.sh")


def recorded_tone(recording, seconds):
    """The pitch and peak of a recording of the test desktop's sound, from 0.3 s after it first
    gets loud: the browser's first fraction of a second has gaps while its buffer settles."""
    measured = subprocess.run(["bash", "-c", '. "$0"; sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -t raw "$1.steady"'
                               ' silence 1 0.001 3% trim 0.3 && measure_tone "$1.steady" "$2"',
                               sound_helpers, recording, str(seconds)], capture_output=True, text=True, check=True)
    frequency, peak = measured.stdout.split()
    return float(frequency), int(peak)


def sound_servers():
    return [pid for pid in descendants(server.pid) if os.path.basename(command_of(pid).split(" ", 1)[0]) == "pulseaudio"]


def sound_sockets():
    return glob.glob(os.path.join(sessions_tmp, "exhibition-*", "sound"))


def expect_sound_socket():
    """The one session's piece plays into its sound socket, which its owner alone may reach, and
    no sound server runs."""
    if sound_servers():
        fail(f"beside the sound socket, sound servers run: {[command_of(pid) for pid in sound_servers()]}")
    sockets = sound_sockets()
    if len(sockets) != 1:
        fail(f"the session has {len(sockets)} sound sockets: {sockets}")
    if not stat.S_ISSOCK(os.stat(sockets[0]).st_mode) or os.stat(sockets[0]).st_mode & 0o077:
        fail(f"the session's sound socket is {oct(os.stat(sockets[0]).st_mode)}: not a socket its owner alone reaches")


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
            expect_sound_socket()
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


# Counts the text messages (the sound's negotiation) the page's sockets receive.
COUNT_TEXTS = KEEP_PEERS + """
window.textsReceived = 0;
const PageWebSocket = window.WebSocket;
window.WebSocket = function (...settings) {
    const socket = new PageWebSocket(...settings);
    socket.addEventListener('message', (event) => { if (typeof event.data === 'string') window.textsReceived++; });
    return socket;
};
window.WebSocket.prototype = PageWebSocket.prototype;
Object.assign(window.WebSocket, { CONNECTING: 0, OPEN: 1, CLOSING: 2, CLOSED: 3 });
"""


def check_silent(browser):
    """A piece that makes no sound (pictureswap) has no sound path in its session: no sound server
    runs, it has no sound socket, nothing is offered to its page, which makes no peer connection and
    says it has none."""
    page = browser.open(base + "/piece/pictureswap", COUNT_TEXTS)
    expect_state(page, "playing")
    # Long enough for an offer, which follows the socket's opening within a fraction of a second.
    if wait_until(3, lambda: page.evaluate("window.textsReceived + window.keptPeers.length") > 0 or sound_servers()
                  or sound_sockets()):
        fail(f"a silent piece's session has {len(sound_servers())} sound servers and {len(sound_sockets())} sound sockets,"
             f" its page received"
             f" {page.evaluate('window.textsReceived')} sound messages and made {page.evaluate('window.keptPeers.length')}"
             " peer connections")
    if page.evaluate("document.body.dataset.sound") != "none":
        fail(f"a silent piece's page says its sound is {page.evaluate('document.body.dataset.sound')}, not none")
    page.close()
    expect_nothing_left("once pictureswap's page closed", GRACE + 20)
