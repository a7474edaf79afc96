"""The web exhibition in headless Chromium: the gallery lists the eight pieces; stillpicture's page
shows exactly what the piece shows on a 1024x768 X server, one pixel for one, with its one pointer, and Escape typed in
the page reaches the piece, whose end the page tells; a click in hyperpages' page on its strip
opens a page of the piece; the pointer that cursororbit drives circles in its page; letterfield's page follows its switch to
800x600 and, after Escape, back to 1024x768; a session's token opens its own session once at a time and nothing else; malformed,
textual and huge messages are refused, and other sessions play on; beyond the limit of sessions
the page waits in the line, and a flood of requests is refused without harm; with one place, the
second page waits at place 1 and plays by itself when the first goes, and beyond the line a page
is refused; a closed page ends its session, and nothing of any
session is left: processes, sockets, folders. A sounding piece plays straight into its session's
sound socket, with no sound server; a silent piece's session has no sound path, and its page no
sound. A session that reaches its time limit ends, its page
says so and leads back to the gallery, and nothing of it is left. A request too large is refused
before it is read. Kallo0's tone reaches the browser over WebRTC, at its
pitch, and where the browser wants a gesture first the page asks for a click and then plays, no
sound sent to it before; text messages other than the sound's negotiation are refused. A page
coming after its session's piece failed to start is told so. The gallery is gone through with Tab
and Enter; the page of a piece that flashes warns first and starts nothing until « Commencer »,
and its screen's accessible description is the piece's. A session made ready before its
visitor plays the visitor's piece on the display it had started, and another is made ready.
Run on the test desktop (tests/xsession --size 1024x768 --sound), which gives the reference
pictures and records the browser's sound.
The checks are in web_pages.py, web_session_rules.py, web_line.py, web_sound.py, web_warning.py,
web_refusals.py and web_ready.py; what they
share in web_support.py (the run, its servers and what they leave) and web_page.py (a page).
web_e2e.py <folder of the programs>"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
# First: it starts the server the checks share.
from web_support import run_checks  # noqa: E402
from web_line import check_line  # noqa: E402
from web_pages import check_cursororbit, check_gallery, check_hyperpages, check_letterfield, check_stillpicture  # noqa: E402
from web_ready import check_ready_session  # noqa: E402
from web_refusals import check_refusals  # noqa: E402
from web_session_rules import check_failed_start, check_time_limit, check_tokens_and_limit  # noqa: E402
from web_sound import check_silent, check_sound, check_sound_button  # noqa: E402
from web_warning import check_flash_warning  # noqa: E402

checks = [check_refusals, check_sound, check_sound_button, check_silent, check_gallery, check_flash_warning, check_stillpicture, check_hyperpages,
          check_cursororbit, check_letterfield, check_tokens_and_limit, check_line, check_time_limit, check_failed_start, check_ready_session]
# Chromium plays the pages' sound into the test desktop's sound server, unasked.
run_checks(checks, "web exhibition", ["--autoplay-policy=no-user-gesture-required"])
