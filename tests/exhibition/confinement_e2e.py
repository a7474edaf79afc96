"""A web exhibition session reaches nothing but its piece, and no more of the machine than its
bounds. With two sessions running (Kallo0, whose backdrop shows around its small window, and
stillpicture): a raw VNC client's right and middle clicks on the backdrop, Super+D and the menu key
start nothing and show no menu; a variable of the server's environment is in none of the sessions'
processes; each session runs as a user of its own, and the other's user cannot open its screen's
socket; inside a session, a user name space of its own cannot be made; a memory hog and a process
hog inside one session are stopped within its bounds while the other session's screen still answers
unchanged and all its processes go on; once the server ends, nothing of
either session is left, not even their control groups. A server whose programs a session's user
cannot reach (a private folder above them, as /root) refuses to start and says why.
Run on the test desktop (tests/xsession --size 1024x768), as root: sessions get users of their own
only from a server that runs as root.
confinement_e2e.py <folder of the programs>"""

import base64
import os
import resource
import socket
import struct
import subprocess
import sys
import time

# Before web_support starts the server, which takes this environment.
CANARY = "EXHIBITION_CANARY"
os.environ[CANARY] = "canari-" + base64.b16encode(os.urandom(8)).decode()

from web_support import (base, command_of, expect_nothing_left, fail, http, programs, server,  # noqa: E402
                         sessions_tmp, stop_server, wait_until, work)

# X keysyms.
SUPER_L, LETTER_D, MENU = 0xFFEB, 0x64, 0xFF67
# Buttons in a VNC pointer event.
LEFT, MIDDLE, RIGHT = 1, 2, 4
# A point of Kallo0's backdrop, away from its window.
BACKDROP = (100, 700)
# Fewer differing pixels than a menu or a desktop shown would make.
FEW_PIXELS = 2000
# A session's default bounds (SessionLimits).
MOST_PROCESSES = 256


def differing(one, other):
    """How many pixels differ between two screens of 32 bits a pixel."""
    return sum(1 for a, b in zip(memoryview(one).cast("I"), memoryview(other).cast("I")) if a != b)


class Viewer:
    """A VNC client of a session's socket: the handshake, whole screens, the pointer and keys."""

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.settimeout(30)
        self.socket.connect(path)
        self._read(12)
        self.socket.sendall(b"RFB 003.008\n")
        if 1 not in self._read(self._read(1)[0]):
            fail("the session's VNC server offers no security type None to the server")
        self.socket.sendall(b"\x01")
        if self._read(4) != b"\0\0\0\0":
            fail("the session's VNC server refused the viewer")
        self.socket.sendall(b"\x01")
        self.width, self.height = struct.unpack(">HH", self._read(4))
        self._read(16)
        self._read(struct.unpack(">I", self._read(4))[0])
        # 32 bits a pixel, raw rectangles only: the pointer is drawn in the picture.
        self.socket.sendall(struct.pack(">BxxxBBBBHHHBBBxxx", 0, 32, 24, 0, 1, 255, 255, 255, 16, 8, 0))
        self.socket.sendall(struct.pack(">BxHi", 2, 1, 0))

    def _read(self, size):
        data = b""
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                fail("the session's VNC server closed the connection")
            data += chunk
        return data

    def screen(self):
        self.socket.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, self.width, self.height))
        pixels = bytearray(self.width * self.height * 4)
        while (kind := self._read(1)[0]) != 0:
            if kind == 1:
                first, count = struct.unpack(">xHH", self._read(5))
                self._read(count * 6)
            elif kind != 2:
                fail(f"the session's VNC server sent a message of type {kind}")
        for _ in range(struct.unpack(">xH", self._read(3))[0]):
            x, y, w, h, encoding = struct.unpack(">HHHHi", self._read(12))
            rows = self._read(w * h * 4) if encoding == 0 else b""
            for row in range(h if rows else 0):
                start = ((y + row) * self.width + x) * 4
                pixels[start:start + w * 4] = rows[row * w * 4:(row + 1) * w * 4]
        return bytes(pixels)

    def settled_screen(self):
        """The screen once the piece has drawn and it has stayed the same for a second but for
        a few pixels (Kallo0 counts in its title)."""
        previous = self.screen()
        settled = 0
        for _ in range(600):
            time.sleep(0.1)
            now = self.screen()
            settled = settled + 1 if differing(now, previous) < FEW_PIXELS and len(set(memoryview(now).cast("I")[::997])) > 1 else 0
            if settled == 10:
                return now
            previous = now
        fail("the session's screen never settled")

    def pointer(self, buttons):
        self.socket.sendall(struct.pack(">BBHH", 5, buttons, *BACKDROP))

    def key(self, keysym):
        for down in (1, 0):
            self.socket.sendall(struct.pack(">BBxxI", 4, down, keysym))

    def chord(self, held, keysym):
        self.socket.sendall(struct.pack(">BBxxI", 4, 1, held))
        self.key(keysym)
        self.socket.sendall(struct.pack(">BBxxI", 4, 0, held))


def hold_page(token):
    """A page's socket on the session, kept open so that the session goes on; the VNC stream it
    is sent is never read."""
    host, port = base.split("//", 1)[1].rsplit(":", 1)
    page = socket.create_connection((host, int(port)), timeout=30)
    key = base64.b64encode(os.urandom(16)).decode()
    page.sendall((f"GET /vnc/{token} HTTP/1.1\r\nHost: {host}:{port}\r\nOrigin: {base}\r\nUpgrade: websocket\r\n"
                  f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    if not page.recv(4096).startswith(b"HTTP/1.1 101"):
        fail(f"the session of {token} took no page")
    return page


def processes_of(uid):
    """The live processes of a user, by process id, with their command lines."""
    found = {}
    for entry in os.listdir("/proc"):
        try:
            if entry.isdigit() and os.stat(f"/proc/{entry}").st_uid == uid:
                found[int(entry)] = command_of(entry)
        except OSError:
            continue
    return found


class Session:
    def __init__(self, piece):
        before = set(os.listdir(sessions_tmp))
        status, body = http("/sessions", data=piece.encode())
        if status != 201:
            fail(f"no session of {piece}: {status} {body}")
        self.page = hold_page(body.split('"token":"', 1)[1].split('"', 1)[0])
        made = set(os.listdir(sessions_tmp)) - before
        if len(made) != 1:
            fail(f"the session of {piece} made the folders {made}")
        self.folder = os.path.join(sessions_tmp, made.pop())
        self.uid = os.stat(self.folder).st_uid
        self.socket = os.path.join(self.folder, "vnc")
        name = "Kallo0" if piece == "kallo0" else piece
        if not wait_until(60, lambda: any(os.path.basename(line.split(" ", 1)[0]) == name for line in processes_of(self.uid).values())):
            fail(f"{piece} never ran in its session: {processes_of(self.uid)}")
        self.piece = next(pid for pid, line in processes_of(self.uid).items() if os.path.basename(line.split(" ", 1)[0]) == name)
        if not wait_until(60, lambda: os.path.exists(self.socket)):
            fail(f"the session of {piece} has no VNC socket")


def inside(session, command, **options):
    """Runs a command inside a session, as its own processes run: in its group, with its limits,
    in its name spaces, as its user."""
    groups = []
    with open(f"/proc/{session.piece}/cgroup") as memberships:
        for line in memberships.read().splitlines():
            _, controllers, path = line.split(":", 2)
            if controllers in ("", "memory", "pids", "cpu") or "cpu" in controllers.split(","):
                mount = "/sys/fs/cgroup" + ("/" + controllers if controllers else "")
                if os.path.isdir(mount + path):
                    groups.append(f"{mount}{path}/cgroup.procs")
    kinds = {"Max processes": resource.RLIMIT_NPROC, "Max address space": resource.RLIMIT_AS,
             "Max open files": resource.RLIMIT_NOFILE, "Max file size": resource.RLIMIT_FSIZE}
    limits = {}
    with open(f"/proc/{session.piece}/limits") as table:
        for line in table.read().splitlines():
            for name, kind in kinds.items():
                if line.startswith(name + " "):
                    soft, hard = line[len(name):].split()[:2]
                    limits[kind] = tuple(resource.RLIM_INFINITY if value == "unlimited" else int(value) for value in (soft, hard))

    def enter():
        for group in groups:
            with open(group, "w") as joining:
                joining.write("0")
        for kind, limit in limits.items():
            resource.setrlimit(kind, limit)

    return subprocess.run(["nsenter", "-t", str(session.piece), "--all", "-S", "65534", "-G", "65534", *command],
                          preexec_fn=enter, capture_output=True, text=True, timeout=120, **options)


def check_no_window_manager(kallo0):
    viewer = Viewer(kallo0.socket)
    viewer.pointer(0)
    before = viewer.settled_screen()
    processes = set(processes_of(kallo0.uid))
    # The desktop first, should it show: the backdrop then is the window manager's.
    viewer.chord(SUPER_L, LETTER_D)
    for buttons in (RIGHT, MIDDLE):
        viewer.pointer(buttons)
        viewer.pointer(0)
    viewer.key(MENU)
    # A menu, a desktop shown or a program started would be there within a second; the screen
    # is watched for three.
    if wait_until(3, lambda: differing(viewer.screen(), before) >= FEW_PIXELS):
        fail("a click on the backdrop or a key changed Kallo0's screen: a menu or the desktop showed")
    started = {pid: line for pid, line in processes_of(kallo0.uid).items() if pid not in processes}
    if started:
        fail(f"clicks and keys started {list(started.values())} in the session")


def check_environment(sessions):
    for session in sessions:
        for pid, line in processes_of(session.uid).items():
            try:
                with open(f"/proc/{pid}/environ", "rb") as environment:
                    names = [entry.split(b"=", 1)[0] for entry in environment.read().split(b"\0") if entry]
            except OSError:
                continue
            if CANARY.encode() in names:
                fail(f"the server's {CANARY} reached {line}")


def check_users(kallo0, still):
    if kallo0.uid == still.uid or {kallo0.uid, still.uid} & {0, 65534, os.getuid()}:
        fail(f"the sessions run as {kallo0.uid} and {still.uid}, not as users of their own")
    connecting = subprocess.run(
        ["/usr/bin/python3", "-c", "import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])", kallo0.socket],
        preexec_fn=lambda: (os.setgroups([]), os.setgid(still.uid), os.setuid(still.uid)), capture_output=True, text=True)
    if connecting.returncode == 0:
        fail("another session's user opened Kallo0's screen socket")


def check_user_namespaces(kallo0):
    if inside(kallo0, ["true"]).returncode != 0:
        fail("nothing can be run inside Kallo0's session to check it")
    if inside(kallo0, ["unshare", "-r", "id", "-u"]).returncode == 0:
        fail("inside a session, `unshare -r` made a user name space of the session's own")


def check_hogs(kallo0, still):
    viewer = Viewer(still.socket)
    screen = viewer.settled_screen()
    processes = processes_of(still.uid)
    memory = inside(kallo0, ["python3", "-c", "b = bytearray(2 << 30); b[::4096] = b'x' * len(b[::4096]); print('kept')"])
    if "kept" in memory.stdout:
        fail("a session's memory hog kept 2 GiB")
    counting = inside(kallo0, ["python3", "-c", """
import subprocess
started = []
try:
    for _ in range(400):
        started.append(subprocess.Popen(["sleep", "60"]))
except OSError:
    pass
print(len(started), flush=True)
for process in started:
    process.kill()
    process.wait()
"""])
    started = int(counting.stdout.split()[0]) if counting.stdout.split() else -1
    if not 0 <= started < MOST_PROCESSES:
        fail(f"a session's process hog started {started} processes (at most {MOST_PROCESSES} in all)")
    if differing(viewer.screen(), screen) >= FEW_PIXELS:
        fail("stillpicture's screen changed while another session hogged")
    gone = {pid: line for pid, line in processes.items() if pid not in processes_of(still.uid)}
    if gone:
        fail(f"another session's hogs ended {list(gone.values())} in stillpicture's")
    print(f"hogs: memory hog ended with {memory.returncode}; {started} of 400 processes started", flush=True)


def check_unreachable_programs():
    """The same programs, linked into a folder only root may enter."""
    private = os.path.join(work, "private")
    os.mkdir(private, 0o700)
    subprocess.run(["cp", "-al", programs, os.path.join(private, "bin")], check=True)
    try:
        refused = subprocess.run([os.path.join(private, "bin", "exhibition"), "--port", "0"],
                                 capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        fail("a server whose programs sessions cannot reach started")
    if refused.returncode != 2 or "ne peuvent pas atteindre" not in refused.stderr:
        fail(f"a server whose programs sessions cannot reach said {refused.stderr!r} and ended with {refused.returncode}")


def groups_named(names):
    return [os.path.join(root, entry) for root, entries, _ in os.walk("/sys/fs/cgroup") for entry in entries if entry in names]


if os.geteuid() != 0:
    fail("run as root: only a server that runs as root gives its sessions users of their own")
try:
    check_unreachable_programs()
    print("unreachable programs: ok", flush=True)
    kallo0 = Session("kallo0")
    still = Session("stillpicture")
    for check, arguments in ((check_no_window_manager, (kallo0,)), (check_environment, ((kallo0, still),)),
                             (check_users, (kallo0, still)), (check_user_namespaces, (kallo0,)), (check_hogs, (kallo0, still))):
        check(*arguments)
        print(f"{check.__name__[6:]}: ok", flush=True)
    names = {os.path.basename(kallo0.folder), os.path.basename(still.folder)}
    stop_server(server, "the server")
    expect_nothing_left("once the server ended", 30)
    if groups_named(names):
        fail(f"the sessions' control groups are left: {groups_named(names)}")
finally:
    if server.poll() is None:
        server.kill()
    subprocess.run(["rm", "-rf", work])
print("confinement: ok")
