"""What the web exhibition's checks share: this run's folders, the processes and sockets a server
leaves, the servers themselves, and the server most checks use. Importing it (web_e2e.py does so
first) makes the work folder, takes the test desktop's reference pictures and starts that server."""

import atexit
import os
import signal
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import Browser  # noqa: E402
from screens import desktop_picture, reference_picture  # noqa: E402
from verdicts import fail, wait_until  # noqa: E402,F401

programs = sys.argv[1]
work = tempfile.mkdtemp(prefix="web-e2e-")
os.chmod(work, 0o755)
# Longer than any wait of the test: only a page's going ends its session.
GRACE = 10


def process_parents():
    """Every live process's parent, by process id."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if fields[0] != "Z":
                parents[int(entry)] = int(fields[1])
    return parents


def descendants(pid):
    parents = process_parents()
    found = {pid}
    grew = True
    while grew:
        grew = False
        for child, parent in parents.items():
            if parent in found and child not in found:
                found.add(child)
                grew = True
    return found - {pid}


def command_of(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as line:
            return line.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def running_sessions():
    """How many runners the server has started that still run, each confined beside its
    session's sound server."""
    return sum(1 for pid, parent in process_parents().items()
               if parent == server.pid and os.path.basename(command_of(pid).split(" ", 1)[0]) == "bwrap"
               and "/contained --vnc " in command_of(pid))


def sockets_under(folder):
    """The Unix sockets bound to paths in a folder, as this network's processes hold them."""
    with open("/proc/net/unix") as table:
        return [line.split()[-1] for line in table.readlines()[1:]
                if len(line.split()) == 8 and line.split()[-1].startswith(folder + "/")]


def expect_nothing_left(what, seconds, owner=None, folder=None):
    """Nothing of a server's sessions is left: no process under it, no file or socket in the
    folder of its sessions."""
    owner = owner or server
    folder = folder or sessions_tmp
    if not wait_until(seconds, lambda: not descendants(owner.pid) and not os.listdir(folder) and not sockets_under(folder)):
        left = [command_of(pid) for pid in descendants(owner.pid)]
        fail(f"{what}: left behind: processes {left}, files {os.listdir(folder)}, sockets {sockets_under(folder)}")


def http(path, data=None, at=None):
    """The status and body of a request to the server, or to the one at `at`."""
    try:
        with urllib.request.urlopen((at or base) + path, data=data, timeout=20) as answer:
            return answer.status, answer.read().decode(errors="replace")
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read().decode()


def sessions_folder(name):
    """A folder for a server's sessions, under this test's own, as /tmp is: the sessions'
    processes run as another user, which must reach their folders."""
    folder = os.path.join(work, name)
    os.mkdir(folder)
    os.chmod(folder, 0o1777)
    return folder


def start_server(folder, *options, programs_folder=programs):
    """The exhibition on a free port, its sessions' folders in `folder`, and its address. The
    checks count what sessions leave, and a session made ready stays by design: it keeps none
    unless `options` say so (web_ready.py)."""
    started = subprocess.Popen(
        [os.path.join(programs_folder, "exhibition"), "--port", "0", "--ready-sessions", "0", *options],
        stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=folder))
    # A check that fails before it stops its server must not leave it holding the test's output.
    atexit.register(lambda: started.poll() is None and started.kill())
    announced = started.stdout.readline()
    if "http://127.0.0.1:" not in announced:
        fail(f"the server announced {announced!r}")
    return started, "http://" + announced.split("http://", 1)[1].split("/", 1)[0]


def stop_server(started, what):
    """Ends a server as its service would, and expects it to end well."""
    started.send_signal(signal.SIGTERM)
    if started.wait(20) != 0:
        fail(f"{what} ended with {started.returncode}")


# The sessions' folders go under a temporary folder of this test's own, to be counted.
sessions_tmp = sessions_folder("tmp")
# The test desktop's own picture of an empty screen, to know when a piece has drawn.
blank = desktop_picture(os.path.join(work, "blank.png"))
still_reference = reference_picture(os.path.join(programs, "stillpicture"), blank, work)
if not still_reference:
    fail("stillpicture never held still on the test desktop")

server, base = start_server(sessions_tmp, "--sessions", "2")


def run_checks(checks, what, browser_arguments):
    """Runs each check in one browser, then ends the server they share and expects it to have left
    nothing; the test's own folder goes however they end."""
    try:
        with Browser(browser_arguments) as browser:
            for check in checks:
                check(browser)
                print(f"{check.__name__[6:]}: ok", flush=True)
        stop_server(server, "the server")
        if os.listdir(sessions_tmp):
            fail(f"the server left {os.listdir(sessions_tmp)}")
    finally:
        if server.poll() is None:
            server.kill()
        subprocess.run(["rm", "-rf", work])
    print(f"{what}: ok")
