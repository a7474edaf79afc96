"""The web exhibition in headless Firefox ESR, driven through its WebDriver BiDi protocol, as in
Chromium: the gallery shows the eight pieces, stillpicture's picture among them pixel for pixel;
stillpicture's page shows exactly what the piece shows on a 1024x768 X server, one pixel for one,
with its one pointer, in a screenshot of the page; and every file the pages load comes from our server.
Run on the test desktop (tests/xsession --size 1024x768), which gives the reference picture.
firefox.py <folder of the programs> <gallery pictures folder>"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from bidi import Firefox  # noqa: E402
from screens import desktop_picture, differing_box, differing_pixels, differs_by_pointer_only, reference_picture  # noqa: E402

programs, pictures = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="firefox-e2e-")
sessions_tmp = os.path.join(work, "tmp")
os.mkdir(sessions_tmp)
os.chmod(work, 0o755)
os.chmod(sessions_tmp, 0o1777)


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def shown_at(browser, selector, name):
    """The page's screenshot cropped to an element's box, as a picture file."""
    left, top, width, height = browser.evaluate(
        f"(() => {{ const r = document.querySelector({selector!r}).getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()")
    whole = os.path.join(work, f"{name}-page.png")
    with open(whole, "wb") as written:
        written.write(browser.screenshot())
    cropped = os.path.join(work, f"{name}.png")
    subprocess.run(["convert", whole, "-crop", f"{round(width)}x{round(height)}+{round(left)}+{round(top)}",
                    "+repage", cropped], check=True)
    return cropped


blank = desktop_picture(os.path.join(work, "blank.png"))
reference = reference_picture(os.path.join(programs, "stillpicture"), blank, work)
if not reference:
    fail("stillpicture never held still on the test desktop")

server = subprocess.Popen([os.path.join(programs, "exhibition"), "--port", "0"],
                          stdout=subprocess.PIPE, text=True, env=dict(os.environ, TMPDIR=sessions_tmp))
try:
    announced = server.stdout.readline()
    if "http://127.0.0.1:" not in announced:
        fail(f"the server announced {announced!r}")
    base = "http://" + announced.split("http://", 1)[1].split("/", 1)[0]
    with Firefox() as browser:
        browser.open(base + "/")
        if not browser.wait_for("document.images.length === 8 && [...document.images].every((i) => i.complete)", 30):
            fail("the gallery does not show eight pictures in Firefox")
        slot = shown_at(browser, "a[href='/piece/stillpicture'] img", "gallery-stillpicture")
        if differing_pixels(slot, os.path.join(pictures, "stillpicture.png")) != 0:
            fail("stillpicture's picture in Firefox's gallery differs from the picture file")

        browser.open(base + "/piece/stillpicture")
        if not browser.wait_for("document.body.dataset.state === 'playing'", 60):
            fail(f"stillpicture's page is {browser.evaluate('document.body.dataset.state')} in Firefox, not playing")
        # One pointer: the page hides its own over the screen, and the server draws the piece's
        # into the picture, where the page's pointer put it.
        left, top = browser.evaluate("(() => { const r = document.querySelector('#screen canvas')"
                                     ".getBoundingClientRect(); return [r.left, r.top]; })()")
        browser.move(left + 3, top + 3)
        for _ in range(300):
            shown = shown_at(browser, "#screen canvas", "stillpicture")
            if differs_by_pointer_only(shown, reference, 3, 3):
                break
        else:
            fail(f"stillpicture's page in Firefox differs from the piece on the desktop with its pointer at 3, 3: by"
                 f" {differing_pixels(shown, reference)} pixels, within {differing_box(shown, reference)}")

        outside = [url for url in browser.requests
                   if not url.startswith(base + "/") and not url.startswith(("data:", "blob:", "about:"))]
        if outside:
            fail(f"the pages loaded files from elsewhere than our server: {outside}")
    print(f"Firefox ESR: the gallery and stillpicture's page show, {len(browser.requests)} files all from our server: ok")
finally:
    server.terminate()
    server.wait(30)
    shutil.rmtree(work, ignore_errors=True)
