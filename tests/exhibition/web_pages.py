"""The pieces' pages: the gallery lists the eight pieces; stillpicture's page shows what the piece
shows, one pixel for one, with one pointer, the piece's, and tells its end; hyperpages' strip opens a page; cursororbit's pointer
circles; letterfield's page follows its switches of size."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import catalogue  # noqa: E402
from screens import differing_box, differing_pixels  # noqa: E402
from web_page import canvas_is_with_pointer, canvas_origin, canvas_size, expect_state, read_warning, region_colours  # noqa: E402
from web_support import (GRACE, base, expect_nothing_left, fail,  # noqa: E402
                         still_reference, wait_until, work)


def check_gallery(browser):
    page = browser.open(base + "/")
    if not page.wait_for("document.images.length === 8 && [...document.images].every((i) => i.complete)", 20):
        fail("the gallery does not show eight pictures")
    listed = page.evaluate("[...document.querySelectorAll('.pieces li')].map((l) =>"
                           " [l.querySelector('a').getAttribute('href'), l.querySelector('h2').textContent,"
                           " l.querySelector('img').naturalWidth])")
    wanted = [[f"/piece/{p['id']}", p["title"], 256] for p in catalogue.pieces()]
    if listed != wanted:
        fail(f"the gallery lists {listed}, expected {wanted}")
    page.close()


def check_stillpicture(browser):
    page = browser.open(base + "/piece/stillpicture")
    expect_state(page, "playing")
    # One pointer: the page hides its own over the screen, and the server draws the piece's
    # into the picture, where the page's pointer put it.
    left, top = canvas_origin(page)
    page.move(left + 3, top + 3)
    if not wait_until(30, lambda: canvas_is_with_pointer(page, still_reference, 3, 3)):
        fail(f"stillpicture's page differs from the piece on the desktop with its pointer at 3, 3: by"
             f" {differing_pixels(os.path.join(work, 'canvas.png'), still_reference)} pixels, within"
             f" {differing_box(os.path.join(work, 'canvas.png'), still_reference)}")
    if page.evaluate("getComputedStyle(document.querySelector('#screen canvas')).cursor") != "none":
        fail("the page shows its own pointer over the screen, beside the piece's")
    if canvas_size(page) != "1024x768 1024x768":
        fail(f"stillpicture's screen is shown {canvas_size(page)}, not 1:1 at 1024x768")
    page.evaluate("document.querySelector('#screen canvas').focus()")
    page.key("Escape", "Escape", 27)
    expect_state(page, "ended", 30)
    if "La pièce est finie." not in page.evaluate("document.body.innerText"):
        fail("the page does not say that the piece ended")
    if page.evaluate("document.querySelector('a.back').getAttribute('href')") != "/":
        fail("the page does not lead back to the gallery")
    expect_nothing_left("once stillpicture ended", 20)
    page.close()


def check_hyperpages(browser):
    """Once its warning is read, a click on the strip's third button shows page 3 right of the
    strip, where all was black."""
    page = browser.open(base + "/piece/hyperpages")
    # It flashes: its page starts it once its warning is read.
    expect_state(page, "warning")
    read_warning(page)
    expect_state(page, "playing")
    strip_up = f"(() => {{ const c = {region_colours(5, 10, 1, 1)}; return c.length === 1 && c[0] === '192,192,192'; }})()"
    if not page.wait_for(strip_up, 60):
        fail(f"hyperpages' strip does not show in its page: {page.evaluate(region_colours(5, 10, 1, 1))}")
    # The piece put the pointer in the middle, where the server draws it: out of the way first.
    left, top = canvas_origin(page)
    page.move(left + 900, top + 700)
    page_three = region_colours(356, 337, 318, 150)
    if not page.wait_for(f"{page_three}.join() === '0,0,0'", 20):
        fail(f"right of hyperpages' strip is not black before the click: {page.evaluate(page_three)[:5]}")
    page.click(left + 20, top + 369)
    if not page.wait_for(f"{page_three}.length > 10", 20):
        fail("a click on hyperpages' third button did not show page 3 in the page")
    page.close()
    expect_nothing_left("once hyperpages' page closed", GRACE + 20)


# JavaScript: where the page's screen changed over a fifth of a second, as [x, y] pairs.
CHANGED_PLACES = """new Promise((done) => {
    const context = document.querySelector('#screen canvas').getContext('2d');
    const before = context.getImageData(0, 0, 1024, 768).data;
    setTimeout(() => {
        const after = context.getImageData(0, 0, 1024, 768).data;
        const places = [];
        for (let i = 0; i < after.length; i += 4)
            if (after[i] !== before[i] || after[i + 1] !== before[i + 1] || after[i + 2] !== before[i + 2])
                places.push([(i / 4) % 1024, Math.floor(i / 4 / 1024)]);
        done(places);
    }, 200);
})"""


def check_cursororbit(browser):
    """The pointer that the piece drives round the screen's centre (radius 128) circles in the
    page: once it has reached the circle (it starts in the middle), all that changes lies near
    the circle, at many angles. The piece's picture may arrive after the pointer is on its way:
    a look that changed more than two pointers' worth of pixels is that picture, and the watch
    starts again."""
    page = browser.open(base + "/piece/cursororbit")
    expect_state(page, "playing")
    angles = set()
    settled = False
    deadline = time.monotonic() + 30
    while len(angles) < 6 and time.monotonic() < deadline:
        places = page.evaluate(CHANGED_PLACES)
        if len(places) > 5000:
            settled = False
            angles.clear()
            continue
        distances = [math.hypot(x - 512, y - 384) for x, y in places]
        on_circle = [128 - 40 <= distance <= 128 + 40 for distance in distances]
        # Settled once a whole look finds the pointer on the circle.
        settled = settled or (places and all(on_circle))
        if not settled:
            continue
        for (x, y), distance, on in zip(places, distances, on_circle):
            if not on:
                fail(f"cursororbit's page changed at {x}, {y}, {distance:.0f} pixels from the centre")
            angles.add(int(math.degrees(math.atan2(y - 384, x - 512)) // 45))
    if len(angles) < 6:
        fail(f"the pointer in cursororbit's page went through {len(angles)} eighths of its circle in 30 s")
    page.close()
    expect_nothing_left("once cursororbit's page closed", GRACE + 20)


def check_letterfield(browser):
    """The page follows letterfield's switch to 800x600, and, after Escape and the piece's
    closing phase, its giving the screen back at 1024x768, seen before the page's screen goes."""
    page = browser.open(base + "/piece/letterfield")
    expect_state(page, "playing")
    # The piece switches once it has started, which a loaded machine may take long over.
    if not wait_until(60, lambda: canvas_size(page) == "800x600 800x600"):
        fail(f"letterfield's page shows {canvas_size(page)}, not 800x600")
    # Every size the page's screen takes from now on, however briefly.
    page.evaluate("(() => { const c = document.querySelector('#screen canvas'); window.sizesSeen = [];"
                  " new MutationObserver(() => window.sizesSeen.push(`${c.width}x${c.height}`))"
                  ".observe(c, { attributes: true, attributeFilter: ['width', 'height'] }); })()")
    page.evaluate("document.querySelector('#screen canvas').focus()")
    page.key("Escape", "Escape", 27)
    expect_state(page, "ended", 90)
    sizes = page.evaluate("window.sizesSeen")
    if "1024x768" not in sizes:
        fail(f"letterfield's page did not come back to 1024x768 at its end: it took {sizes}")
    page.close()
    expect_nothing_left("once letterfield ended", 20)
