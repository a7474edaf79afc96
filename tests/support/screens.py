"""Pictures of the test desktop for the web tests: how a piece looks when it runs on it, and how
many pixels two pictures differ by."""

import os
import subprocess
import time


def differing_pixels(one, other):
    """How many pixels differ between two pictures; -1 when they cannot be compared."""
    compared = subprocess.run(["compare", "-metric", "AE", one, other, "null:"], capture_output=True, text=True)
    try:
        return int(float(compared.stderr.split()[0]))
    except (ValueError, IndexError):
        return -1


def desktop_picture(path):
    subprocess.run(["import", "-window", "root", path], check=True, timeout=20)
    return path


def reference_picture(program, blank, work):
    """The screen of the test desktop while the program shows, once it holds still; None when it
    never does. blank is a picture of the empty desktop."""
    shown = subprocess.Popen([program], stderr=subprocess.DEVNULL)
    picture = os.path.join(work, f"{os.path.basename(program)}-desktop.png")
    previous = None
    try:
        for _ in range(100):
            time.sleep(0.2)
            desktop_picture(picture)
            with open(picture, "rb") as taken:
                now = taken.read()
            if now == previous and differing_pixels(picture, blank) != 0:
                return picture
            previous = now
        return None
    finally:
        shown.kill()
        shown.wait()
