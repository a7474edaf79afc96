"""flashcount on made clips of known flashes: boxes on a 1024x768 screen that come and go 2, 3 or
4 times a second, grey or red, over an area too small for a flash, large enough, and two small
boxes that make a flash together only where they lie within one 10-degree field. Each clip,
3 seconds at 30 pictures a second, is made by FFmpeg's own sources (lavfi) and stored losslessly.
flashcount.py <flashcount>"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from verdicts import fail  # noqa: E402

flashcount = sys.argv[1]
SECONDS = 3

# What comes and goes on what: a grey on black makes general flashes only, red on black both
# kinds, red on a grey of the same luminance red ones only.
COLOURS = {
    "grey": ("black", "0x808080", True, False),
    "red": ("black", "red", True, True),
    "red on grey": ("0x7f7f7f", "red", False, True),
}
# Boxes (x, y, width, height), whether they make a flash (a quarter of a 341x256 field is 21824
# pixels), and the rates they come and go at: every rate for one large box, the most for the
# others, as an area that makes no flash at 4 a second makes none at fewer.
AREAS = {
    "large": ([(100, 100, 400, 300)], True, (2, 3, 4)),
    "small": ([(100, 100, 140, 140)], False, (4,)),
    "two small, far apart": ([(0, 0, 140, 140), (860, 600, 140, 140)], False, (4,)),
    "two small, side by side": ([(100, 100, 150, 140), (250, 100, 150, 140)], True, (4,)),
}


def clip(path, rate, background, colour, boxes):
    shown = f"lt(mod(t*{rate},1),0.5)"
    drawn = ",".join(f"drawbox=x={x}:y={y}:w={w}:h={h}:color={colour}:t=fill:enable='{shown}'" for x, y, w, h in boxes)
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                    "-i", f"color={background}:s=1024x768:r=30:d={SECONDS},format=rgb24,{drawn}",
                    "-c:v", "ffv1", path], check=True)


def counted(path):
    """The seconds flashcount lists, as {second: (general, red)}, and its catalogue figures."""
    run = subprocess.run([flashcount, path], capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"flashcount {path} ended with {run.returncode}: {run.stderr}")
    seconds = {}
    figures = None
    for line in run.stdout.splitlines():
        fields = line.split("\t")
        if re.fullmatch(r"\d+", fields[0]):
            seconds[int(fields[0])] = (float(fields[1].replace(",", ".")), float(fields[2].replace(",", ".")))
        elif line.startswith("catalogue : "):
            figures = dict(word.split("=") for word in line[len("catalogue : "):].split())
    if figures is None:
        fail(f"flashcount {path} gave no figures: {run.stdout}")
    return seconds, figures


with tempfile.TemporaryDirectory() as folder:
    checked = 0
    for colour_name, (background, colour, general, red) in COLOURS.items():
        for area_name, (boxes, flashing, rates) in AREAS.items():
            for rate in rates:
                name = f"{rate} a second, {colour_name}, {area_name}"
                path = os.path.join(folder, f"clip-{checked}.mkv")
                clip(path, rate, background, colour, boxes)
                seconds, figures = counted(path)
                expected = (rate if flashing and general else 0, rate if flashing and red else 0)
                wanted = {second: expected for second in range(SECONDS)} if expected != (0, 0) else {}
                if seconds != wanted:
                    fail(f"{name}: seconds {seconds}, expected {wanted}")
                beyond = SECONDS if rate > 3 and wanted else 0
                want_figures = {"seconds": str(SECONDS), "sequences": "1" if beyond else "0", "beyond": str(beyond),
                                "red": str(beyond if expected[1] else 0), "most": str(rate if wanted else 0)}
                if figures != want_figures:
                    fail(f"{name}: figures {figures}, expected {want_figures}")
                checked += 1
    print(f"{checked} clips counted right")

    # Something that is not a recording is refused, with a reason.
    broken = os.path.join(folder, "broken.mkv")
    with open(broken, "wb") as file:
        file.write(b"not a recording")
    run = subprocess.run([flashcount, broken], capture_output=True, text=True)
    if run.returncode != 1 or "flashcount : " not in run.stderr:
        fail(f"a file that is no recording: status {run.returncode}, {run.stderr!r}")
