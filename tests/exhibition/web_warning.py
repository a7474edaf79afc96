"""What a visitor without a mouse, or with a screen reader, is given: the gallery's pieces are
reached in their order with Tab, each shown focused, and Enter opens one; the page of a piece that
flashes (hyperpages, by the catalogue's analysis) shows its warning first, its « Commencer »
focused, and starts no session until Enter presses it; the screen's accessible description is the
piece's description from the catalogue."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import catalogue  # noqa: E402
from web_page import expect_state, press_enter, press_tab, read_warning  # noqa: E402
from web_support import GRACE, base, expect_nothing_left, fail, running_sessions  # noqa: E402

FOCUSED = "(() => { const e = document.activeElement; return [e.getAttribute('href') || e.id, getComputedStyle(e).outlineStyle]; })()"


def accessible_description(page, selector):
    """The description Chromium's accessibility tree gives the element, as a screen reader reads it."""
    element = page.call("Runtime.evaluate", {"expression": f"document.querySelector('{selector}')"})["result"]["objectId"]
    nodes = page.call("Accessibility.getPartialAXTree", {"objectId": element, "fetchRelatives": False})["nodes"]
    return nodes[0].get("description", {}).get("value")


def check_flash_warning(browser):
    flashing = [p for p in catalogue.pieces() if int(dict(w.split("=") for w in p["flashes"].split())["sequences"]) > 0]
    if [p["id"] for p in flashing] != ["hyperpages"]:
        fail(f"the catalogue's flashing pieces are {[p['id'] for p in flashing]}, expected hyperpages alone")
    piece = flashing[0]

    page = browser.open(base + "/")
    if not page.wait_for("document.querySelectorAll('.pieces a').length === 8", 20):
        fail("the gallery does not list eight pieces")
    reached = []
    for _ in catalogue.pieces():
        press_tab(page)
        reached.append(page.evaluate(FOCUSED))
    wanted = [[f"/piece/{p['id']}", "solid"] for p in catalogue.pieces()]
    if reached != wanted:
        fail(f"Tab went through {reached} in the gallery, expected {wanted}")
    # Back to the first piece, which flashes, and Enter opens it.
    for _ in catalogue.pieces()[1:]:
        press_tab(page, back=True)
    press_enter(page)
    if not page.wait_for(f"location.pathname === '/piece/{piece['id']}'", 20):
        fail(f"Enter on the gallery's first piece did not open its page: {page.evaluate('location.href')}")

    expect_state(page, "warning", 20)
    shown = page.evaluate("[...document.body.querySelectorAll('#warning, #screen')].map((e) => e.id)")
    if shown != ["warning", "screen"]:
        fail(f"the page's warning does not come before the screen: {shown}")
    text = page.evaluate("document.getElementById('warning-text').textContent")
    if "séquence" not in text or "éclairs par seconde" not in text:
        fail(f"the warning says neither how many nor how fast: {text!r}")
    if not page.wait_for(f"{FOCUSED}.join() === 'start,solid'", 30):
        fail(f"« Commencer » is not focused, and seen so, as the page opens: {page.evaluate(FOCUSED)}")
    if page.evaluate("document.getElementById('start').textContent") != "Commencer":
        fail("the warning's button does not read « Commencer »")
    if accessible_description(page, "#screen") != piece["description"]:
        fail(f"the screen's accessible description is {accessible_description(page, '#screen')!r},"
             f" not the piece's: {piece['description']!r}")
    # However long it is left, the piece waits for the visitor.
    time.sleep(2)
    state = page.evaluate("document.body.dataset.state")
    if state != "warning" or running_sessions() != 0:
        fail(f"the page went on ({state}) or a session started ({running_sessions()}) before « Commencer »")

    read_warning(page)
    expect_state(page, "playing")
    if not page.evaluate("document.getElementById('warning').hidden"):
        fail("the warning still shows once the piece plays")
    if running_sessions() != 1:
        fail(f"{running_sessions()} sessions run once « Commencer » was pressed, not one")
    page.close()
    expect_nothing_left("once the flashing piece's page closed", GRACE + 20)
