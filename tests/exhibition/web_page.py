"""What a page of the web exhibition shows and says: its screen's canvas, its state, and how a
WebSocket opened from it ends."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from screens import differs_by_pointer_only  # noqa: E402
from web_support import fail, work  # noqa: E402


def socket_closing(page, token, send):
    """How a WebSocket to /vnc/<token> opened from the page ends, as "code reason", or "open" when
    it stays open for a second after sending (then the page closes it): `send` is JavaScript run
    on the open socket `s`."""
    return page.evaluate(f"""new Promise((done) => {{
        const s = new WebSocket(`ws://${{location.host}}/vnc/{token}`);
        s.binaryType = 'arraybuffer';
        let stayed = false;
        s.onopen = () => {{ {send}; setTimeout(() => {{ stayed = true; s.close(); }}, 1000); }};
        s.onclose = (event) => done(stayed ? 'open' : `${{event.code}} ${{event.reason}}`);
    }})""")


def canvas_is_with_pointer(page, picture, x, y):
    shown = os.path.join(work, "canvas.png")
    with open(shown, "wb") as written:
        written.write(page.canvas_png())
    return differs_by_pointer_only(shown, picture, x, y)


def canvas_size(page):
    return page.evaluate("(() => { const c = document.querySelector('#screen canvas');"
                         " const r = c.getBoundingClientRect();"
                         " return `${c.width}x${c.height} ${r.width}x${r.height}`; })()")


def canvas_origin(page):
    return page.evaluate("(() => { const r = document.querySelector('#screen canvas').getBoundingClientRect();"
                         " return [r.left, r.top]; })()")


def region_colours(x, y, width, height):
    """JavaScript: the distinct colours of a region of the page's screen, as "r,g,b" strings."""
    return (f"(() => {{ const d = document.querySelector('#screen canvas').getContext('2d')"
            f".getImageData({x}, {y}, {width}, {height}).data; const seen = new Set();"
            f" for (let i = 0; i < d.length; i += 4) seen.add(`${{d[i]}},${{d[i + 1]}},${{d[i + 2]}}`);"
            f" return [...seen]; }})()")


def state(page):
    return page.evaluate("document.body.dataset.state")


def expect_state(page, wanted, seconds=60):
    if not page.wait_for(f"document.body.dataset.state === '{wanted}'", seconds):
        fail(f"the page is {state(page)} ({page.evaluate('document.body.innerText')!r}), not {wanted}")


def press_enter(page):
    """Enter, as a keyboard presses a focused link or button."""
    page.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13, "text": "\r"})
    page.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13})


def press_tab(page, back=False):
    """Tab (Shift+Tab with `back`), which moves the focus on."""
    modifiers = 8 if back else 0
    for kind in ("rawKeyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", {"type": kind, "key": "Tab", "code": "Tab", "windowsVirtualKeyCode": 9, "modifiers": modifiers})


def read_warning(page):
    """Presses « Commencer » with Enter, once the page's script has made it ready and focused it."""
    if not page.wait_for("document.activeElement.id === 'start' && !document.activeElement.disabled", 30):
        fail(f"« Commencer » is not ready and focused: {page.evaluate('document.activeElement.outerHTML')}")
    press_enter(page)
