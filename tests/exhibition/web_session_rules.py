"""The rules of sessions: the time limit; a piece that fails as it starts; a token opens its own
session once at a time and nothing else, what a page may send, the limit of sessions and a flood
of requests beyond it."""

import concurrent.futures
import os
import shutil

from web_page import expect_state, socket_closing, state
from web_support import (GRACE, base, expect_nothing_left, fail, http, programs, running_sessions, sessions_folder,
                         start_server, stop_server, work)


def check_time_limit(browser):
    """A server whose sessions may last 15 s: stillpicture's session ends then, its page says that
    the visit's time is over and leads back to the gallery, and nothing of it is left."""
    folder = sessions_folder("timed")
    timed, timed_base = start_server(folder, "--time-limit", "0.25")
    try:
        page = browser.open(timed_base + "/piece/stillpicture")
        expect_state(page, "playing")
        expect_state(page, "timeover", 15 + 30)
        if "Le temps de la visite est écoulé." not in page.evaluate("document.body.innerText"):
            fail(f"the page at the time limit says {page.evaluate('document.body.innerText')!r}")
        if page.evaluate("document.querySelector('a.back').getAttribute('href')") != "/":
            fail("the page at the time limit does not lead back to the gallery")
        expect_nothing_left("once the time was over", 20, timed, folder)
        page.close()
        stop_server(timed, "the timed server")
    finally:
        if timed.poll() is None:
            timed.kill()


def check_failed_start(browser):
    """A session whose piece fails before its page comes ends at once; the page, coming then,
    is told that the piece could not start, not that it was refused. The runner and the
    server are this build's; the piece fails as it starts."""
    failing = os.path.join(work, "failing")
    os.mkdir(failing)
    for program in ("exhibition", "contained"):
        shutil.copy2(os.path.join(programs, program), failing)
    with open(os.path.join(failing, "stillpicture"), "w") as piece:
        piece.write("#!/bin/sh\nexit 1\n")
    os.chmod(failing, 0o755)
    os.chmod(os.path.join(failing, "stillpicture"), 0o755)
    folder = sessions_folder("failing-sessions")
    failing_server, failing_base = start_server(folder, programs_folder=failing)
    try:
        status, body = http("/sessions", b"stillpicture", failing_base)
        if status != 201:
            fail(f"the failing piece's session was not started: {status} {body}")
        token = body.split('"token":"', 1)[1].split('"', 1)[0]
        expect_nothing_left("once the failing piece's session ended", 60, failing_server, folder)
        page = browser.open(failing_base + "/")
        seen = socket_closing(page, token, "")
        if seen != "4004 pièce non démarrée":
            fail(f"the page of a session whose piece failed was told {seen!r}, expected '4004 pièce non démarrée'")
        page.close()
        stop_server(failing_server, "the server of the failing piece")
    finally:
        if failing_server.poll() is None:
            failing_server.kill()


def check_tokens_and_limit(browser):
    page = browser.open(base + "/piece/stillpicture")
    expect_state(page, "playing")
    status, body = http("/sessions", b"stillpicture")
    if status != 201:
        fail(f"a second session was refused: {status} {body}")
    token = body.split('"token":"', 1)[1].split('"', 1)[0]
    if len(token) != 32:
        fail(f"the token {token!r} is not 128 bits")
    rfb = "new TextEncoder().encode('RFB 003.008\\n')"
    cases = [
        # what | token | what the socket sends | how it ends
        ("an unknown token", "0" * 32, "", "4002 jeton refusé"),
        ("a token's own session", token, "", "open"),
        ("a text message", token, "s.send('bonjour')", "4002 message texte mal formé"),
        ("cut signalling", token, "s.send(JSON.stringify({ type: 'answer', sdp: 'v=0' }).slice(0, -2))",
            "4002 message texte mal formé"),
        ("an offer from the page", token, "s.send(JSON.stringify({ type: 'offer', sdp: 'v=0' }))",
            "4002 message texte refusé"),
        ("a candidate on no line", token, "s.send(JSON.stringify({ type: 'ice', candidate: 'c', sdpMLineIndex: 'a' }))",
            "4002 message texte refusé"),
        ("a long text message", token, "s.send(JSON.stringify({ type: 'answer', sdp: 'a'.repeat(20000) }))",
            "4002 message texte trop long"),
        ("an answer to no offer", token, "s.send(JSON.stringify({ type: 'answer', sdp: 'v=0' }))", "open"),
        ("a foreign protocol", token, "s.send(new TextEncoder().encode('GET / HTTP/1.1'))",
            "4002 version du protocole inattendue"),
        # Too much data (1009); the browser may see only the connection cut, the rest of its
        # message unread (1006).
        ("a huge message", token, "s.send(new Uint8Array(1 << 20))", ("1009 ", "1006 ")),
        ("the clipboard", token, f"s.send({rfb}); s.send(new Uint8Array([1, 1, 6, 0, 0, 0, 0, 0, 0, 1, 97]))",
            "4002 message de type 6 refusé"),
        ("a resize", token, f"s.send({rfb}); s.send(new Uint8Array([1, 1, 251, 0, 3, 0, 2, 88, 1]))",
            "4002 message de type 251 refusé"),
    ]
    for what, used, send, wanted in cases:
        seen = socket_closing(page, used, send)
        if not seen.startswith(wanted):
            fail(f"{what}: the socket ended with {seen!r}, expected {wanted!r}")
    # A socket on a token already in use, while the first stays open.
    both = page.evaluate(f"""new Promise((done) => {{
        const first = new WebSocket(`ws://${{location.host}}/vnc/{token}`);
        first.onopen = () => {{
            const second = new WebSocket(`ws://${{location.host}}/vnc/{token}`);
            second.onclose = (event) => {{ done(`${{first.readyState}} ${{event.code}}`); first.close(); }};
        }};
        first.onclose = (event) => done(`first closed ${{event.code}}`);
    }})""")
    if both != "1 4002":
        fail(f"a second socket on a token in use: {both}, expected the first open and the second refused (1 4002)")
    if running_sessions() != 2:
        fail(f"{running_sessions()} sessions run, expected 2: a token opened another")
    if state(page) != "playing":
        fail(f"the other session's page is {state(page)} after the refusals")
    # Beyond the limit a page waits in the line (web_line.py), but not this visitor's, who has
    # as many sessions as a visitor may: no place would be given to it.
    full = browser.open(base + "/piece/letterfield")
    if not full.wait_for("document.body && document.body.dataset.state === 'refused' && document.body.innerText.includes("
                         "'Vous avez déjà assez de séances ouvertes : fermez-en une pour en ouvrir une autre.')", 20):
        fail(f"the third page says {full.evaluate('document.body.innerText')!r}")
    status, _ = http("/piece/stillpicture")
    if status != 200:
        fail(f"a piece's page beyond the limit answered {status}, not 200 to wait in the line")
    # A flood of requests for sessions: every one refused, the sessions that run untouched.
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        answers = list(pool.map(lambda _: http("/sessions", b"stillpicture"), range(40)))
    if any(status != 503 or "Toutes les places sont prises" not in body for status, body in answers):
        fail(f"sessions beyond the limit: {sorted(set(status for status, _ in answers))}")
    if running_sessions() != 2 or state(page) != "playing":
        fail(f"after the flood {running_sessions()} sessions run and the page is {state(page)}")
    full.close()
    page.close()
    expect_nothing_left("once the pages closed", GRACE + 20)
