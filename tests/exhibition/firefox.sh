#!/usr/bin/env bash
# The web exhibition's gallery shows in Firefox ESR as in Chromium: a headless screenshot of it
# holds stillpicture's picture, pixel for pixel, wherever the page put it.
# firefox.sh <folder of the programs> <gallery pictures folder>
source "$(dirname "$0")/../support/e2e.sh"
programs=$1
pictures=$2

mkdir -p "$e2e_work/profile" "$e2e_work/tmp"
TMPDIR=$e2e_work/tmp "$programs/exhibition" --port 0 >"$e2e_work/announce" 2>"$e2e_work/server.err" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; e2e_cleanup' EXIT
address=$(wait_for_output 20 grep -o 'http://[0-9.:]*/' "$e2e_work/announce") || fail "the server did not start: $(cat "$e2e_work/server.err")"

HOME=$e2e_work timeout 120 firefox-esr --headless --no-remote --profile "$e2e_work/profile" --window-size 1280,1024 \
    --screenshot "$e2e_work/gallery.png" "$address" >"$e2e_work/firefox.log" 2>&1 \
    || fail "Firefox did not take the screenshot: $(tail -5 "$e2e_work/firefox.log")"
# Found roughly at a quarter of the size, then exactly, pixel for pixel, near there.
convert "$e2e_work/gallery.png" -scale 25% "$e2e_work/gallery-small.png"
convert "$pictures/stillpicture.png" -scale 25% "$e2e_work/picture-small.png"
found=$(compare -metric RMSE -subimage-search "$e2e_work/gallery-small.png" "$e2e_work/picture-small.png" null: 2>&1)
IFS=, read -r x y <<<"${found##* @ }"
for dy in -4 -3 -2 -1 0 1 2 3 4; do
    for dx in -4 -3 -2 -1 0 1 2 3 4; do
        convert "$e2e_work/gallery.png" -crop "256x192+$((4 * x + dx))+$((4 * y + dy))" +repage "$e2e_work/slot.png"
        if [ "$(compare -metric AE "$e2e_work/slot.png" "$pictures/stillpicture.png" null: 2>&1)" = 0 ]; then
            echo "gallery in Firefox ESR: ok (stillpicture's picture at $((4 * x + dx)),$((4 * y + dy)))"
            exit 0
        fi
    done
done
fail "stillpicture's picture is not in Firefox's screenshot of the gallery (the nearest: $found)"
