"""Sessions made ready before their visitors: the server keeps one whose runner has its display
and window manager up and no piece; a visitor's page plays its piece in that very session, on
that display, and another is made ready; a name that is no piece never reaches it; the runner
refuses such a name itself; the server's end leaves nothing."""

import os
import subprocess

from web_page import canvas_is_with_pointer, canvas_origin, expect_state
from web_support import (command_of, descendants, expect_nothing_left, fail, http, process_parents, programs,
                         sessions_folder, start_server, still_reference, stop_server, wait_until, work)


def ready_runners(owner):
    """The folders of the sessions made ready that still wait for their piece, each with its
    runner's and its X server's process ids."""
    found = {}
    for pid, parent in process_parents().items():
        command = command_of(pid)
        if parent != owner.pid or "/contained --vnc " not in command or not command.endswith(" --ready"):
            continue
        below = {each: os.path.basename(command_of(each).split(" ", 1)[0]) for each in descendants(pid)}
        displays = [each for each, name in below.items() if name in ("Xvnc", "Xtigervnc")]
        if displays and "openbox" in below.values() and "stillpicture" not in below.values():
            found[command.split("/contained --vnc ", 1)[1].split(" ", 1)[0].rsplit("/", 1)[0]] = (pid, displays[0])
    return found


def check_ready_session(browser):
    folder = sessions_folder("ready")
    ready_server, ready_base = start_server(folder, "--sessions", "2", "--ready-sessions", "1")
    try:
        if not wait_until(60, lambda: len(ready_runners(ready_server)) == 1):
            fail(f"no session was made ready: {[command_of(pid) for pid in descendants(ready_server.pid)]}")
        (session_folder, (runner, display)), = ready_runners(ready_server).items()
        for name in (b"bogus", b"stillpicture\nroundgrid", b"../stillpicture"):
            status, _ = http("/sessions", name, ready_base)
            if status != 404:
                fail(f"the name {name!r} was answered {status}, not 404")
        page = browser.open(ready_base + "/piece/stillpicture")
        expect_state(page, "playing")
        # The server draws the piece's pointer into the picture, where the page's pointer put it.
        left, top = canvas_origin(page)
        page.move(left + 3, top + 3)
        if not wait_until(30, lambda: canvas_is_with_pointer(page, still_reference, 3, 3)):
            fail("the page of the session made ready never showed stillpicture as it is")
        pieces = [pid for pid in descendants(runner) if os.path.basename(command_of(pid).split(" ", 1)[0]) == "stillpicture"]
        if len(pieces) != 1 or display not in descendants(runner):
            fail(f"the piece does not run on the display made ready in {session_folder}: "
                 f"{[command_of(pid) for pid in descendants(runner)]}")
        if not wait_until(60, lambda: set(ready_runners(ready_server)) - {session_folder}):
            fail("no other session was made ready once the first was taken")
        page.close()
        stop_server(ready_server, "the server with a session made ready")
        expect_nothing_left("once the server with a session made ready ended", 20, ready_server, folder)
    finally:
        if ready_server.poll() is None:
            ready_server.kill()
    # The runner itself takes nothing but a piece's name.
    refused = subprocess.run([os.path.join(programs, "contained"), "--vnc", os.path.join(work, "refused-vnc"), "--ready"],
                             input=b"rm -rf /\n", capture_output=True, timeout=60)
    if refused.returncode != 2 or "pièce inconnue" not in refused.stderr.decode():
        fail(f"the runner made ready took a name that is no piece: {refused.returncode} {refused.stderr!r}")
    if os.path.exists(os.path.join(work, "refused-vnc")):
        fail("the runner that refused its piece left its display's socket")
