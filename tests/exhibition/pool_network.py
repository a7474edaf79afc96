"""Machines of one exhibition in network namespaces of their own, for the pool's test and
benchmark: a front's namespace with a bridge, each machine's and the visitor's namespace on it
with an address of a private range, the machines' servers, HAProxy on the example configuration
(packaging/examples) with this network's addresses, and this process itself moved into the
visitor's namespace, where the browser it starts then runs. Everything made is undone on leaving,
however it is left; a failure first shows what the servers and the front said. Run as root."""

import ctypes
import os
import shutil
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from verdicts import fail, wait_until  # noqa: E402

# Names of this run's own, so that runs side by side do not meet.
PREFIX = f"pool{os.getpid()}"
FRONT_ADDRESS, VISITOR_ADDRESS = "10.29.0.1", "10.29.0.100"
ADDRESSES = {"a": "10.29.0.11", "b": "10.29.0.12", "c": "10.29.0.13"}
PORT, AGENT_PORT, REDIS_PORT = 8080, 8081, 6379
FRONT_URL = f"http://{FRONT_ADDRESS}:{PORT}"
CLONE_NEWNET = 0x40000000
# The piece the stand-in runner stands for, by its program's name and its id: one that sounds, so
# that its sessions offer their pages sound.
STAND_IN_PIECE = ("Kallo0", "kallo0")

# Each socket a page opens, by its address, kept in window.keptSockets.
KEEP_SOCKETS = """
window.keptSockets = [];
window.WebSocket = new Proxy(window.WebSocket, {
    construct(PageWebSocket, settings) {
        window.keptSockets.push(settings[0]);
        return new PageWebSocket(...settings);
    },
});
"""


def namespace_of(name):
    return f"{PREFIX}-{name}"


def run(*command):
    subprocess.run(command, check=True)


def in_namespace(name, *command):
    """A command in the namespace's network, the rest of the system (control groups) as it is."""
    return ["nsenter", f"--net=/run/netns/{namespace_of(name)}", *command]


def stand_in_programs(work, programs, stand_in):
    """A program folder of this build's server with the stand-in as its runner, and a piece that
    is there to be asked for (the stand-in shows a screen of its own)."""
    folder = os.path.join(work, "programs")
    os.mkdir(folder)
    shutil.copy2(os.path.join(programs, "exhibition"), folder)
    shutil.copy(stand_in, os.path.join(folder, "contained"))
    with open(os.path.join(folder, STAND_IN_PIECE[0]), "w") as piece:
        piece.write("#!/bin/sh\nexit 0\n")
    for name in ("contained", STAND_IN_PIECE[0]):
        os.chmod(os.path.join(folder, name), 0o755)
    os.chmod(folder, 0o755)
    return folder


class Machine:
    """A machine's server, named, of `places` places, behind the front; on the given processors
    only (with all its sessions), when given."""

    def __init__(self, pool, name, places, processors, options):
        self.name = name
        self.address = ADDRESSES[name]
        self.drain_file = os.path.join(pool.work, f"drain-{name}")
        self.sessions = os.path.join(pool.work, f"sessions-{name}")
        os.mkdir(self.sessions)
        os.chmod(self.sessions, 0o1777)
        self.log = open(os.path.join(pool.work, f"server-{name}.log"), "w+")
        pinned = ["taskset", "-c", processors] if processors else []
        self.process = subprocess.Popen(
            in_namespace(name, *pinned, os.path.join(pool.programs, "exhibition"), "--port", str(PORT),
                         "--listen", self.address, "--sessions", str(places), "--sessions-per-visitor", "64",
                         "--connections-per-visitor", "256", "--proxy", FRONT_ADDRESS, "--sound-address",
                         self.address, "--name", name, "--agent-port", str(AGENT_PORT), "--drain-file",
                         self.drain_file, "--pool", f"redis://{FRONT_ADDRESS}:{REDIS_PORT}",
                         "--pool-password-file", pool.redis.password_file, *options),
            stdout=subprocess.PIPE, stderr=self.log, text=True, env=dict(os.environ, TMPDIR=self.sessions))
        pool.started.append(self.process)
        announced = self.process.stdout.readline()
        if f"http://{self.address}:{PORT}/" not in announced:
            fail(f"the machine {name} announced {announced!r}")
        self.url = f"http://{self.address}:{PORT}"


class Redis:
    """The pool's Redis, in the front's namespace, on its address alone, with a password in its
    configuration file (no command line, no disk of its own)."""

    def __init__(self, pool):
        self.password_file = os.path.join(pool.work, "redis-password")
        password = os.urandom(16).hex()
        with open(os.open(self.password_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as written:
            written.write(password + "\n")
        configuration = os.path.join(pool.work, "redis.conf")
        with open(os.open(configuration, os.O_WRONLY | os.O_CREAT, 0o600), "w") as written:
            written.write(f"bind {FRONT_ADDRESS}\nport {REDIS_PORT}\nrequirepass {password}\nsave \"\"\nappendonly no\n"
                          f"dir {pool.work}\ndaemonize no\n")
        self.process = subprocess.Popen(in_namespace("front", "redis-server", configuration),
                                        stdout=open(os.path.join(pool.work, "redis.log"), "w"), stderr=subprocess.STDOUT)
        pool.started.append(self.process)

        # Asked from the front's namespace, where it listens.
        if not wait_until(20, lambda: subprocess.run(in_namespace("front", "redis-cli", "-h", FRONT_ADDRESS, "ping"),
                                                     capture_output=True, text=True).stdout.strip().endswith(("PONG", "NOAUTH Authentication required."))):
            fail("Redis did not start")


class Front:
    """HAProxy as the exhibition's front, on the example configuration."""

    def __init__(self, pool, example):
        self.pool = pool
        self.stats = os.path.join(pool.work, "haproxy.sock")
        self.configuration = os.path.join(pool.work, "haproxy.cfg")
        with open(example) as read:
            configuration = read.read()
        # The example's addresses and folders, and this network's.
        for theirs, ours in [("stats socket /run/haproxy/admin.sock mode 660", f"stats socket {self.stats} mode 600"),
                             ("bind :80\n", f"bind {FRONT_ADDRESS}:{PORT}\n"),
                             *((f"192.0.2.1{number + 1}:", f"{address}:") for number, address in enumerate(ADDRESSES.values()))]:
            if theirs not in configuration:
                fail(f"the example configuration has no {theirs!r}")
            configuration = configuration.replace(theirs, ours)
        with open(self.configuration, "w") as written:
            written.write(configuration)
        self.process = None
        self.start()

    def start(self):
        self.process = subprocess.Popen(in_namespace("front", "haproxy", "-db", "-f", self.configuration),
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.pool.work, "haproxy.log"), "a"))
        self.pool.started.append(self.process)
        if not wait_until(20, lambda: os.path.exists(self.stats) and self.servers()):
            fail("HAProxy did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait(20)
        if os.path.exists(self.stats):
            os.unlink(self.stats)

    def servers(self):
        """The machines as HAProxy sees them now, by name: (status, weight)."""
        try:
            with socket.socket(socket.AF_UNIX) as stats:
                stats.connect(self.stats)
                stats.sendall(b"show stat\n")
                table = b""
                while chunk := stats.recv(65536):
                    table += chunk
        except OSError:
            return {}
        lines = table.decode().splitlines()
        header = lines[0].lstrip("# ").split(",")
        rows = [dict(zip(header, line.split(","))) for line in lines[1:] if line]
        return {row["svname"]: (row["status"], int(row["weight"] or 0)) for row in rows
                if row["pxname"] == "places" and row["svname"] in ADDRESSES}


class Pool:
    """The network, the machines (`machines`: name → processors, or None for all) with `places`
    each, running the `programs` folder's server, with the stand-in runner when `stand_in` is
    given; and the front when `example` is given. Entered, this process is the visitor."""

    def __init__(self, programs, machines, places, example=None, stand_in=None, options=()):
        self.work = tempfile.mkdtemp(prefix="web-pool-")
        os.chmod(self.work, 0o755)
        self.programs = programs
        self.started = []
        self.wanted = machines
        self.places = places
        self.example = example
        self.options = options
        self.stand_in = stand_in
        self.machines = {}
        self.front = None
        self.redis = None

    def _names(self):
        return ["front", "visitor", *self.wanted]

    def __enter__(self):
        try:
            run("ip", "netns", "add", namespace_of("front"))
            front = namespace_of("front")
            run("ip", "-n", front, "link", "set", "lo", "up")
            run("ip", "-n", front, "link", "add", "pool", "type", "bridge")
            run("ip", "-n", front, "addr", "add", f"{FRONT_ADDRESS}/24", "dev", "pool")
            run("ip", "-n", front, "link", "set", "pool", "up")
            for number, name in enumerate(["visitor", *self.wanted]):
                namespace = namespace_of(name)
                run("ip", "netns", "add", namespace)
                run("ip", "-n", namespace, "link", "set", "lo", "up")
                run("ip", "-n", front, "link", "add", f"port{number}", "type", "veth", "peer", "name", "eth0",
                    "netns", namespace)
                run("ip", "-n", front, "link", "set", f"port{number}", "master", "pool", "up")
                address = VISITOR_ADDRESS if name == "visitor" else ADDRESSES[name]
                run("ip", "-n", namespace, "addr", "add", f"{address}/24", "dev", "eth0")
                run("ip", "-n", namespace, "link", "set", "eth0", "up")
            self.redis = Redis(self)
            if self.stand_in:
                self.programs = stand_in_programs(self.work, self.programs, self.stand_in)
            for name, processors in self.wanted.items():
                self.machines[name] = Machine(self, name, self.places, processors, self.options)
            if self.example:
                self.front = Front(self, self.example)
            self._enter_visitor()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def _enter_visitor(self):
        libc = ctypes.CDLL(None, use_errno=True)
        with open(f"/run/netns/{namespace_of('visitor')}") as handle:
            if libc.setns(handle.fileno(), CLONE_NEWNET) != 0:
                fail(f"could not enter the visitor's namespace: {os.strerror(ctypes.get_errno())}")

    def __exit__(self, kind, error, _trace):
        failed = kind is not None and not (kind is SystemExit and error.code in (0, None))
        if failed:
            for name in sorted(os.listdir(self.work)):
                if name.endswith(".log"):
                    with open(os.path.join(self.work, name), errors="replace") as log:
                        sys.stderr.write(f"--- {name}:\n{log.read()[-4000:]}\n")
        for process in self.started:
            if process.poll() is None:
                process.terminate()
        for process in self.started:
            try:
                process.wait(20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        for name in self._names():
            subprocess.run(["ip", "netns", "del", namespace_of(name)], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.work, ignore_errors=True)
        return False
