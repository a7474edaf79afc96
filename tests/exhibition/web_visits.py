"""A visit as a visitor meets it: on a phone the piece's whole screen shows, scaled, with a row of
keys whose Échap ends roundgrid, and a tap on the screen reaches the piece; in a small window the
state and the sound button stay in view; until the piece draws the page shows its picture, not
the session's empty black screen; a second visit loads none of the files again."""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from cdp import Browser  # noqa: E402
from web_page import expect_state, state  # noqa: E402
from web_support import (GRACE, base, expect_nothing_left, fail, programs, sessions_folder, start_server,  # noqa: E402
                         stop_server, wait_until, work)

# JavaScript: where an element is, and whether it shows whole within the window, on top.
IN_VIEW = """((selector) => {{
    const element = document.querySelector(selector);
    const r = element.getBoundingClientRect();
    const x = r.left + r.width / 2, y = r.top + r.height / 2;
    const top = document.elementFromPoint(x, y);
    return {{ left: r.left, top: r.top, right: r.right, bottom: r.bottom, x, y,
             inView: r.width > 0 && r.height > 0 && r.left >= 0 && r.top >= 0
                 && r.right <= window.innerWidth && r.bottom <= window.innerHeight
                 && !!top && (element.contains(top) || top.contains(element)) }};
}})({selector!r})"""


def where(page, selector):
    return page.evaluate(IN_VIEW.format(selector=selector))


def expect_in_view(page, selector, what):
    seen = where(page, selector)
    if not seen["inView"]:
        window = page.evaluate("`${window.innerWidth}x${window.innerHeight}`")
        fail(f"{what} is not in view in a {window} window: {seen}")
    return seen


def open_as(browser, url, width, height, phone=False):
    """A page shown in a window of that size, on a phone (touch, its own zoom) or not."""
    page = browser.open("about:blank")
    page.call("Emulation.setDeviceMetricsOverride",
              {"width": width, "height": height, "deviceScaleFactor": 3 if phone else 1, "mobile": phone})
    if phone:
        page.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    page.call("Page.navigate", {"url": url})
    return page


def tap(page, x, y):
    page.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    page.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def fit_said(page):
    return page.evaluate("document.getElementById('fit').textContent")


def expect_scaled_down(page, what):
    """The screen shows whole, scaled down, and the page says by how much."""
    screen = expect_in_view(page, "#screen", what)
    said = fit_said(page)
    shown = page.evaluate("(() => { const r = document.querySelector('#screen canvas').getBoundingClientRect();"
                          " return r.width; })()")
    percent = said.removeprefix("Écran réduit à ").removesuffix("\u00a0%")
    # The page says whole percents, of a size on whole pixels.
    if not percent.isdigit() or abs(int(percent) - shown / 1024 * 100) > 1:
        fail(f"{what}, {shown} pixels wide, is said to be {said!r}")
    return screen


def turn(page, width, height):
    """Turns the phone, and waits for the page to fit its screen again."""
    before = fit_said(page)
    page.call("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
    if not page.wait_for(f"document.getElementById('fit').textContent !== {before!r}", 10):
        fail(f"once the phone turned to {width}x{height}, the page still says {before!r}")


def check_phone(browser):
    """390x844, touch: the page needs no zoom of its own, the whole screen shows, scaled and said
    so, with the key row, and again once the phone turns; a tap on « Échap » ends roundgrid; a
    tap on stillpicture's screen, which ends it, reaches the piece through the scaling."""
    page = open_as(browser, base + "/piece/roundgrid", 390, 844, phone=True)
    expect_state(page, "playing")
    zoom = page.evaluate("[window.visualViewport.scale, window.innerWidth, document.documentElement.scrollWidth]")
    if zoom != [1, 390, 390]:
        fail(f"the phone's page is zoomed or wider than the phone: scale, width, content width {zoom}")
    upright = expect_scaled_down(page, "the phone's screen")
    turn(page, 844, 390)
    turned = expect_scaled_down(page, "the turned phone's screen")
    if turned["right"] - turned["left"] <= upright["right"] - upright["left"]:
        fail(f"the turned phone shows its screen no larger: {turned}, upright {upright}")
    expect_in_view(page, "#keys", "the turned phone's key row")
    turn(page, 390, 844)
    keys = page.evaluate("[...document.querySelectorAll('#keys button')].map((b) => b.getAttribute('aria-label'))")
    if keys != ["Échap", "Entrée", "Flèche gauche", "Flèche haut", "Flèche bas", "Flèche droite"]:
        fail(f"the phone's key row holds {keys}")
    escape = expect_in_view(page, "#keys button:first-child", "the key « Échap »")
    tap(page, escape["x"], escape["y"])
    expect_state(page, "ended", 30)
    page.close()
    expect_nothing_left("once roundgrid ended on the phone", 20)

    page = open_as(browser, base + "/piece/stillpicture", 390, 844, phone=True)
    expect_state(page, "playing")
    screen = expect_in_view(page, "#screen", "stillpicture's screen on the phone")
    tap(page, screen["x"], screen["y"])
    expect_state(page, "ended", 30)
    page.close()
    expect_nothing_left("once stillpicture ended on the phone", 20)


def check_small_window(_browser):
    """1366x625, a browser that wants a click before it plays sound: the state and the sound
    button are in view, beside the screen, which shows whole, scaled down; in a window it fits
    in, at its own size."""
    with Browser() as strict:
        page = open_as(strict, base + "/piece/kallo0", 1366, 625)
        expect_state(page, "playing")
        if not page.wait_for("document.body.dataset.sound === 'blocked'", 30):
            fail(f"without a gesture the page's sound is {page.evaluate('document.body.dataset.sound')}, not blocked")
        expect_in_view(page, "#start-sound", "« Cliquer pour le son »")
        expect_in_view(page, "#status", "the page's state")
        expect_scaled_down(page, "the screen")
        # A window the screen fits in: at its own size, on whole pixels.
        page.call("Emulation.setDeviceMetricsOverride", {"width": 1366, "height": 900, "deviceScaleFactor": 1, "mobile": False})
        if not page.wait_for("document.getElementById('fit').textContent === 'Écran à sa taille'", 10):
            fail(f"in a 1366x900 window the page says {fit_said(page)!r} of its screen")
        shown = page.evaluate("(() => { const r = document.querySelector('#screen canvas').getBoundingClientRect();"
                              " return [r.left % 1, r.top % 1, r.width, r.height]; })()")
        if shown != [0, 0, 1024, 768]:
            fail(f"in a 1366x900 window the screen is not at its own size on whole pixels: {shown}")
        expect_in_view(page, "#start-sound", "« Cliquer pour le son » in a 1366x900 window")
        page.close()
    expect_nothing_left("once Kallo0's page closed", GRACE + 20)


def idle_server():
    """A server whose stillpicture starts and never draws: its sessions stay on the empty
    display."""
    idle = os.path.join(work, "idle")
    os.mkdir(idle)
    for program in ("exhibition", "contained"):
        shutil.copy2(os.path.join(programs, program), idle)
    with open(os.path.join(idle, "stillpicture"), "w") as piece:
        piece.write("#!/bin/sh\nexec sleep 120\n")
    os.chmod(idle, 0o755)
    os.chmod(os.path.join(idle, "stillpicture"), 0o755)
    folder = sessions_folder("idle-sessions")
    started, address = start_server(folder, "--sessions", "4", "--sessions-per-visitor", "4", programs_folder=idle)
    return started, address, folder


# JavaScript: whether the page's hidden screen has had its first update: drawn pixels are opaque.
UPDATED = """(() => {
    const c = document.querySelector('#screen canvas');
    if (!c || !c.width)
        return false;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    for (let i = 3; i < d.length; i += 4)
        if (d[i])
            return true;
    return false;
})()"""


def shown_difference(page, name):
    """How far what the window shows of the screen's box is from the piece's gallery picture at
    that size: a normalised root mean square, 0 for the same picture."""
    box = where(page, "#screen")
    whole = os.path.join(work, f"{name}-page.png")
    with open(whole, "wb") as written:
        written.write(page.screenshot())
    size = f"{round(box['right'] - box['left'])}x{round(box['bottom'] - box['top'])}"
    shown = os.path.join(work, f"{name}.png")
    subprocess.run(["convert", whole, "-crop", f"{size}+{round(box['left'])}+{round(box['top'])}", "+repage", shown], check=True)
    expected = os.path.join(work, f"{name}-expected.png")
    picture = os.path.join(os.path.dirname(__file__), "..", "..", "gallery", "pictures", "stillpicture.png")
    subprocess.run(["convert", picture, "-resize", f"{size}!", expected], check=True)
    compared = subprocess.run(["compare", "-metric", "RMSE", shown, expected, "null:"], capture_output=True, text=True)
    return float(compared.stderr.split("(", 1)[1].split(")", 1)[0])


def check_first_picture(idle_address):
    """Until the piece draws, the session's screen is black but for the pointer: the page has it,
    yet shows the piece's picture instead, and says the piece is starting."""
    with Browser() as browser:
        page = browser.open(idle_address + "/piece/stillpicture")
        if not page.wait_for(UPDATED, 60):
            fail(f"the idle session's screen never came to the page: {page.evaluate('document.body.innerText')!r}")
        difference = shown_difference(page, "before-the-piece")
        if difference > 0.1:
            fail(f"before the piece drew, its page showed something else than its picture (difference {difference:.2f})")
        if state(page) != "starting":
            fail(f"before the piece drew, its page is {state(page)}, not starting")
        page.close()


# Addresses of the files that are the same for every visit.
KEPT = ("/novnc/", "/static/", "/pictures/")


def visit_files(browser, url):
    """Every file one visit of the page loads that is the same for every visit, by address, with
    whether it came from the browser's cache."""
    page = browser.open("about:blank")
    page.call("Network.enable")
    first = len(browser.events)
    page.call("Page.navigate", {"url": url})
    # The viewer made its screen once all its modules were in.
    if not page.wait_for("!!document.querySelector('#screen canvas') && document.readyState === 'complete'", 30):
        fail(f"the page did not load its viewer: {page.evaluate('document.body.innerText')!r}")
    loaded = page.evaluate(f"performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname)"
                           f".filter((path) => {list(KEPT)!r}.some((kept) => path.startsWith(kept)))")

    def files():
        """What the browser told of those it loaded, by address: whether it came from its cache."""
        events = [e for e in browser.events[first:] if e.get("sessionId") == page.session]
        cached = {e["params"]["requestId"] for e in events if e["method"] == "Network.requestServedFromCache"}
        told = {}
        for event in events:
            if event["method"] == "Network.responseReceived":
                response = event["params"]["response"]
                path = "/" + response["url"].split("/", 3)[3]
                if path.startswith(KEPT):
                    told[path] = event["params"]["requestId"] in cached or response.get("fromDiskCache", False)
        return told

    # The browser's news of them may come after the page has them: each look brings what came.
    if not wait_until(10, lambda: page.evaluate("true") and set(loaded) <= set(files())):
        fail(f"the browser told of {len(files())} of the {len(loaded)} files the page loaded")
    page.close()
    return files()


def check_second_visit(idle_address):
    """A first visit loads the viewer's files, the script and the pictures; a second, in a new
    tab of the same browser, takes every one of them from the browser's cache, asking nothing."""
    with Browser() as browser:
        first = visit_files(browser, idle_address + "/piece/stillpicture")
        viewer = [path for path in first if path.startswith("/novnc/")]
        if len(viewer) < 30 or any(first.values()):
            fail(f"the first visit loaded {len(viewer)} of the viewer's files, some from a cache: {first}")
        second = visit_files(browser, idle_address + "/piece/stillpicture")
        loaded = sorted(path for path, kept in second.items() if not kept)
        if loaded or set(second) != set(first):
            fail(f"the second visit loaded {loaded} again, {len(second)} files where the first had {len(first)}")


def check_idle_sessions(_browser):
    idle, idle_address, folder = idle_server()
    try:
        check_first_picture(idle_address)
        check_second_visit(idle_address)
        expect_nothing_left("once the idle pages closed", GRACE + 20, idle, folder)
        stop_server(idle, "the idle server")
    finally:
        if idle.poll() is None:
            idle.kill()
