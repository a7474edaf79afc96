"""A headless Chromium driven through its DevTools protocol, for the web exhibition's tests and
benchmarks: pages opened, JavaScript evaluated in them, states waited for, keys and clicks sent,
pages closed. The protocol goes over a pipe (--remote-debugging-pipe): JSON messages, each ended
by a NUL byte, on the browser's descriptors 3 (to it) and 4 (from it)."""

import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import time


class BrowserError(Exception):
    pass


# Given to Browser.open as its first script: the page's peer connections, kept in
# window.keptPeers where a test can ask them for their statistics.
KEEP_PEERS = """
window.keptPeers = [];
const PagePeerConnection = window.RTCPeerConnection;
window.RTCPeerConnection = function (...settings) {
    const peer = new PagePeerConnection(...settings);
    window.keptPeers.push(peer);
    return peer;
};
window.RTCPeerConnection.prototype = PagePeerConnection.prototype;
"""


class Browser:
    def __init__(self, extra_arguments=(), environment=None):
        self._profile = tempfile.mkdtemp(prefix="chromium-")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        arguments = [
            "chromium", "--headless=new", "--remote-debugging-pipe", "--no-first-run",
            "--no-default-browser-check", "--disable-extensions", "--disable-sync",
            "--disable-background-networking", "--disable-component-update", "--disable-gpu",
            "--force-device-scale-factor=1", "--window-size=1280,1024",
            f"--user-data-dir={self._profile}", *extra_arguments, "about:blank",
        ]
        # Chromium's own sandbox needs user namespaces that test machines often refuse root.
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")

        def descriptors():
            # Out of the way first: either end may already be numbered 3 or 4.
            reading = fcntl.fcntl(to_browser_read, fcntl.F_DUPFD, 10)
            writing = fcntl.fcntl(from_browser_write, fcntl.F_DUPFD, 10)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self._process = subprocess.Popen(
            arguments, preexec_fn=descriptors, pass_fds=(3, 4),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._buffer = b""
        self._next_id = 0
        self.events = []

    @property
    def pid(self):
        return self._process.pid

    def close(self):
        if self._process.poll() is None:
            try:
                self.call("Browser.close", timeout=10)
            except BrowserError:
                pass
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def call(self, method, params=None, session=None, timeout=30):
        """Sends a command and returns its result; events that come meanwhile are kept."""
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read(deadline)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            if time.monotonic() > deadline:
                raise BrowserError("the browser does not answer")
            ready, _, _ = select.select([self._from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError("the browser has gone")
                self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def open(self, url, first_script=None):
        """A new page (tab) showing the address; first_script, when given, runs in it before the
        page's own scripts."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.call("Page.enable")
        page.call("Runtime.enable")
        if first_script:
            page.call("Page.addScriptToEvaluateOnNewDocument", {"source": first_script})
        page.call("Page.navigate", {"url": url})
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def call(self, method, params=None, timeout=30):
        return self.browser.call(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression in the page; promises are waited for."""
        result = self.call("Runtime.evaluate", {
            "expression": expression, "awaitPromise": True, "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            raise BrowserError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds):
        """Waits until the expression is true in the page; false when the seconds ran out."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return True
            except BrowserError:
                pass
            time.sleep(0.1)
        return False

    def key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {
                "type": kind, "key": key, "code": code, "windowsVirtualKeyCode": key_code})

    def move(self, x, y):
        self.call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {
                "type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def canvas_png(self):
        """What the page's screen canvas shows, as PNG bytes."""
        data = self.evaluate("document.querySelector('#screen canvas').toDataURL('image/png')")
        return base64.b64decode(data.split(",", 1)[1])

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        self.browser.call("Target.closeTarget", {"targetId": self.target})
