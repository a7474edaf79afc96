"""Requests the server refuses: unknown pieces, a body too large, files outside the viewer's."""

from web_support import fail, http


def check_refusals(_browser):
    # path | body sent | status | text the answer holds
    for path, data, wanted, said in [
        ("/piece/nosuchpiece", None, 404, ""),
        ("/piece/Kallo0", None, 404, ""),
        ("/sessions", b"nosuchpiece", 404, ""),
        ("/sessions", b"stillpicture" * 3000, 413, "La requête est trop grande"),
        ("/novnc/vnc.html", None, 404, ""),
        ("/novnc/core/../../../../etc/passwd", None, 404, ""),
        ("/novnc/core/rfb.js", None, 200, ""),
        ("/pictures/stillpicture.png", None, 200, ""),
    ]:
        status, body = http(path, data)
        if status != wanted or said not in body:
            fail(f"{path} answered {status} {body[:200]!r}, expected {wanted} {said!r}")
