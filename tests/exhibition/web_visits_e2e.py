"""The web exhibition's pages as visitors meet them, in headless Chromium: on a phone, in a small
window, before the piece's first picture, and on a second visit (web_visits.py).
Run on the test desktop (tests/xsession --size 1024x768 --sound).
web_visits_e2e.py <folder of the programs>"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import Browser  # noqa: E402
# First: it starts the server the checks share.
from web_support import fail, server, sessions_tmp, stop_server, work  # noqa: E402
from web_visits import check_idle_sessions, check_phone, check_small_window  # noqa: E402

checks = [check_idle_sessions, check_phone, check_small_window]
try:
    with Browser(["--autoplay-policy=no-user-gesture-required"]) as browser:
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
print("web visits: ok")
