#!/usr/bin/env bash
# letterfield as a person sees it on a 1024x768 desktop: the desktop becomes 800x600, the phrase
# shows alone at first, then white signs gather in the middle band; Escape ends the piece after
# its closing phase, with the desktop back at 1024x768 (and its physical size) and status 0.
# e2e.sh <letterfield> <phrase picture>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 phrase=$2

screen_is 1024x768 || fail "the desktop is $(screen_size) before the start"
mm=$(screen_mm)
start_piece "$piece"
wait_until 10 screen_is 800x600 || fail "the desktop did not become 800x600 (it is $(screen_size))"
xrandr | grep -q 'current 800 x 600' || fail "xrandr does not report 800x600"

# The phrase, drawn six rows down, alone on the screen. It shows for only a second, so the test
# waits for one of its white pixels with the fast probe, which holds the piece still the moment it
# sees it, for the look.
convert "$phrase" -crop 800x594+0+0 +repage "$e2e_work/phrase.png"
read -r mark_x mark_y < <(convert "$e2e_work/phrase.png" txt:- \
    | awk -F'[,:]' '/#FFFFFF/ { print $1, $2 + 6; exit }')
wait_for_pixels 10 --stop "$piece_pid" "$mark_x" "$mark_y" 255,255,255 || fail "no white pixel of the phrase at ($mark_x, $mark_y)"
screenshot "$e2e_work/first.png"
kill -CONT "$piece_pid"
shows_picture "$e2e_work/first.png" 800x594+0+6 "$e2e_work/phrase.png" 0.02 \
    || fail "the phrase is not alone on the screen (difference $(difference "$e2e_work/first.png" 800x594+0+6 "$e2e_work/phrase.png"))"

band="284x500+266+50"
sides_left="250x600+0+0"
sides_right="235x600+565+0"
white=255,255,255
band_before=$(count_pixels "$e2e_work/first.png" "$band" "$white")
band_after=$band_before
# Looks until the signs have gathered, then at the sides in the same picture.
gathered() {
    screenshot "$e2e_work/later.png"
    band_after=$(count_pixels "$e2e_work/later.png" "$band" "$white")
    [ "$band_after" -ge $((band_before + 3000)) ]
}
wait_until 10 gathered || fail "no white signs gathered in the middle band ($band_before then $band_after white pixels)"
for side in "$sides_left" "$sides_right"; do
    before=$(count_pixels "$e2e_work/first.png" "$side" "$white")
    after=$(count_pixels "$e2e_work/later.png" "$side" "$white")
    [ "$after" -le "$before" ] || fail "white appeared outside the band ($side: $before then $after)"
done

xdotool key Escape
sleep 1
piece_running || fail "Escape ended the piece at once instead of starting the closing phase"
expect_exit 0 55
screen_is 1024x768 || fail "the desktop is $(screen_size) after the end"
[ "$(screen_mm)" = "$mm" ] || fail "the screen measures $(screen_mm) mm after the end, $mm before"
echo "letterfield end to end: ok"
