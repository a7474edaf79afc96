"""The waiting line, on a server of one place and a line of two: while a page plays, the next
pages wait in the line at places 1 and 2; beyond the line a page is refused as before; a page that
leaves the line for the gallery gives its place at once; and when the playing page goes, the page
at the head of the line plays the piece by itself. A socket to the line for no piece is refused,
and one that sends anything is closed."""

from web_page import canvas_is_with_pointer, canvas_origin, expect_state, state
from web_support import (GRACE, expect_nothing_left, fail, http, sessions_folder, start_server, still_reference, stop_server,
                         wait_until)


def expect_place(page, place):
    shown = f"Votre place dans la file : {place}."
    if not page.wait_for(f"document.body.dataset.state === 'waiting' && document.body.innerText.includes('{shown}')", 30):
        fail(f"a page in the line is {state(page)} and says {page.evaluate('document.body.innerText')!r}, not {shown!r}")


def line_socket_end(page, piece, send):
    """How a WebSocket to the line opened from the page ends: the types of the messages it was sent
    and its closing, as "types code reason"; `send` is JavaScript run on the socket `s` once the
    first message has come."""
    return page.evaluate(f"""new Promise((done) => {{
        const s = new WebSocket(`ws://${{location.host}}/line/{piece}`);
        const types = [];
        s.onmessage = (event) => {{ types.push(JSON.parse(event.data).type); if (types.length === 1) {{ {send}; }} }};
        s.onclose = (event) => done(`${{types.join(',')}} ${{event.code}} ${{event.reason}}`);
    }})""")


def check_line(browser):
    folder = sessions_folder("line")
    lined, line_base = start_server(folder, "--sessions", "1", "--sessions-per-visitor", "3", "--line", "2")
    try:
        first = browser.open(line_base + "/piece/stillpicture")
        expect_state(first, "playing")
        second = browser.open(line_base + "/piece/stillpicture")
        expect_place(second, 1)
        for what, piece, send, wanted in [
            # what | piece | what the socket sends | how it ends
            ("no piece", "nosuchpiece", "", ("refused 4002 ",)),
            ("a message", "stillpicture", "s.send('bonjour')", ("place 1008 message refusé",)),
            # Too much data (1009); the browser may see only the connection cut (1006).
            ("a long message", "stillpicture", "s.send('a'.repeat(4096))", ("place 1009 ", "place 1006 ")),
        ]:
            seen = line_socket_end(second, piece, send)
            if not seen.startswith(wanted):
                fail(f"a socket to the line with {what} ended with {seen!r}, expected {wanted!r}")
        third = browser.open(line_base + "/piece/stillpicture")
        expect_place(third, 2)
        status, body = http("/piece/stillpicture", at=line_base)
        if status != 503 or "Toutes les places sont prises, réessayez dans un instant." not in body:
            fail(f"a piece's page beyond the line answered {status} {body[:300]!r}")
        # The page that leaves for the gallery gives its place to the one behind it.
        second.evaluate("document.getElementById('leave-line').click()")
        if not second.wait_for("location.pathname === '/' && document.body.classList.contains('gallery')", 30):
            fail(f"the page that left the line shows {second.evaluate('location.href')!r}")
        expect_place(third, 1)
        first.close()
        # Once the first page's session has waited for it to come back, its place is the third's.
        expect_state(third, "playing", GRACE + 60)
        # The piece's pointer is drawn into the picture where the page's pointer put it.
        left, top = canvas_origin(third)
        third.move(left + 3, top + 3)
        if not wait_until(30, lambda: canvas_is_with_pointer(third, still_reference, 3, 3)):
            fail("the page served from the line does not show stillpicture")
        third.close()
        second.close()
        expect_nothing_left("once the line's pages closed", GRACE + 20, lined, folder)
        stop_server(lined, "the server with a line")
    finally:
        if lined.poll() is None:
            lined.kill()
