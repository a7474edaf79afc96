"""The web exhibition's pages as visitors meet them, in headless Chromium: on a phone, in a small
window, before the piece's first picture, and on a second visit (web_visits.py).
Run on the test desktop (tests/xsession --size 1024x768 --sound).
web_visits_e2e.py <folder of the programs>"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
# First: it starts the server the checks share.
from web_support import run_checks  # noqa: E402
from web_visits import check_idle_sessions, check_phone, check_small_window  # noqa: E402

checks = [check_idle_sessions, check_phone, check_small_window]
run_checks(checks, "web visits", ["--autoplay-policy=no-user-gesture-required"])
