"""Pictures of the test desktop for the web tests: how a piece looks when it runs on it, and how
many pixels two pictures differ by, and where."""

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


def differing_box(one, other):
    """The smallest box (left, top, right, bottom, inclusive) that holds every pixel two pictures
    of the same size differ by; None when they are the same or cannot be compared."""
    sizes, pixels = [], []
    for picture in (one, other):
        size = subprocess.run(["identify", "-format", "%w %h", picture], capture_output=True, text=True).stdout.split()
        sizes.append(tuple(int(n) for n in size))
        pixels.append(subprocess.run(["convert", picture, "-depth", "8", "rgb:-"], capture_output=True).stdout)
    if sizes[0] != sizes[1] or len(pixels[0]) != len(pixels[1]):
        return None
    width = sizes[0][0]
    differing = [at // 3 for at in range(0, len(pixels[0]), 3) if pixels[0][at:at + 3] != pixels[1][at:at + 3]]
    if not differing:
        return None
    xs = [at % width for at in differing]
    ys = [at // width for at in differing]
    return min(xs), min(ys), max(xs), max(ys)


# How far from the pointer's hot spot its shape reaches.
POINTER_REACH = 24


def differs_by_pointer_only(shown, picture, x, y):
    """Whether a picture of a page's screen is `picture` but for the pointer at x, y, which the
    server draws into the screen: they differ, and only near it."""
    box = differing_box(shown, picture)
    return box is not None and x - POINTER_REACH <= box[0] and box[2] <= x + POINTER_REACH \
        and y - POINTER_REACH <= box[1] and box[3] <= y + POINTER_REACH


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
