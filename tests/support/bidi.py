"""Drives a headless Firefox through its WebDriver BiDi protocol, over a WebSocket on the loopback,
with a page interface like cdp.py's for Chromium: open a page, evaluate, wait for a state, move
the pointer, take a screenshot; and the address of every request the pages made."""

import base64
import json
import os
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import time


class BrowserError(Exception):
    pass


class WebSocket:
    """The client side of a WebSocket, text messages only, enough for the protocol."""

    def __init__(self, host, port, path):
        self._socket = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self._socket.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                              f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                              "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self._socket.recv(4096)
            if not chunk:
                raise BrowserError("the browser closed the connection during the handshake")
            reply += chunk
        head, self._buffer = reply.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise BrowserError(f"the browser refused the WebSocket: {head.splitlines()[0]!r}")

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        length = len(payload)
        if length < 126:
            header = struct.pack("!BB", 0x81, 0x80 | length)
        elif length < 65536:
            header = struct.pack("!BBH", 0x81, 0x80 | 126, length)
        else:
            header = struct.pack("!BBQ", 0x81, 0x80 | 127, length)
        masked = bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))
        self._socket.sendall(header + mask + masked)

    def _exactly(self, count, deadline):
        while len(self._buffer) < count:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._socket], [], [], left)[0]:
                raise TimeoutError
            chunk = self._socket.recv(1 << 20)
            if not chunk:
                raise BrowserError("the browser closed the connection")
            self._buffer += chunk
        taken, self._buffer = self._buffer[:count], self._buffer[count:]
        return taken

    def receive(self, deadline):
        """The next whole text message; raises TimeoutError at the deadline."""
        message = b""
        while True:
            first, second = self._exactly(2, deadline)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._exactly(2, deadline))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._exactly(8, deadline))[0]
            payload = self._exactly(length, deadline)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise BrowserError("the browser closed the WebSocket")
            if opcode in (0x9, 0xA):
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        self._socket.close()


class Firefox:
    def __init__(self, width=1280, height=1024):
        self._home = tempfile.mkdtemp(prefix="firefox-")
        profile = os.path.join(self._home, "profile")
        os.mkdir(profile)
        with open(os.path.join(profile, "user.js"), "w") as preferences:
            # Sound may start without a gesture, as Chromium's test flag allows.
            preferences.write('user_pref("media.autoplay.default", 0);\n')
        self._process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port", "0",
             "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=dict(os.environ, HOME=self._home))
        port = None
        for line in self._process.stderr:
            found = re.search(r"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)", line)
            if found:
                port = int(found.group(1))
                break
        if port is None:
            self.close()
            raise BrowserError("Firefox did not open its remote protocol")
        # Firefox goes on writing; reading on keeps it from blocking on a full pipe.
        self._drain = subprocess.Popen(["cat"], stdin=self._process.stderr, stdout=subprocess.DEVNULL)
        self._socket = WebSocket("127.0.0.1", port, "/session")
        self._next_id = 0
        self.requests = []
        self.call("session.new", {"capabilities": {}})
        self.call("session.subscribe", {"events": ["network.beforeRequestSent"]})
        self._context = self.call("browsingContext.getTree", {})["contexts"][0]["context"]
        self.call("browsingContext.setViewport",
                  {"context": self._context, "viewport": {"width": width, "height": height}})

    @property
    def pid(self):
        return self._process.pid

    def close(self):
        if hasattr(self, "_socket"):
            try:
                self.call("browser.close", {}, timeout=10)
            except (BrowserError, TimeoutError, OSError):
                pass
            self._socket.close()
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        if hasattr(self, "_drain"):
            self._drain.wait()
        shutil.rmtree(self._home, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def call(self, method, params, timeout=30):
        self._next_id += 1
        wanted = self._next_id
        self._socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while True:
            try:
                message = json.loads(self._socket.receive(deadline))
            except TimeoutError:
                raise BrowserError(f"{method}: no answer within {timeout} s") from None
            if message.get("type") == "event":
                if message.get("method") == "network.beforeRequestSent":
                    self.requests.append(message["params"]["request"]["url"])
            elif message.get("id") == wanted:
                if message.get("type") == "error":
                    raise BrowserError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]

    def open(self, url):
        self.call("browsingContext.navigate", {"context": self._context, "url": url, "wait": "complete"}, 60)
        return self

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression, which must be plain data (it travels as JSON)."""
        result = self.call("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression})))()",
            "target": {"context": self._context}, "awaitPromise": True, "resultOwnership": "none"}, timeout)
        if result.get("type") == "exception":
            raise BrowserError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def wait_for(self, expression, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.1)
        return bool(self.evaluate(expression))

    def move(self, x, y):
        self.call("input.performActions", {"context": self._context, "actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)}]}]})

    def screenshot(self):
        """The page's viewport as PNG data."""
        return base64.b64decode(self.call("browsingContext.captureScreenshot", {"context": self._context})["data"])
