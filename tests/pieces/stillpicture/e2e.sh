#!/usr/bin/env bash
# stillpicture as a person sees it: the picture at its place on very dark grey; keys other than
# Escape do nothing; Escape, a click beside the picture and a click on it each end the program.
# e2e.sh <stillpicture> <stored picture> <left> <top>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 picture=$2 left=$3 top=$4
IFS=x read -r width height < <(screen_size)
dark=17,17,17

start_piece "$piece"
sleep 1
screenshot "$e2e_work/shot.png"

# The part of the picture that lies on the screen, at exactly its place.
shown_top=$((top < 0 ? 0 : top))
shown_height=$((top + 699 > height ? height - shown_top : top + 699 - shown_top))
convert "$picture" -crop "700x${shown_height}+0+$((shown_top - top))" +repage "$e2e_work/visible.png"
shows_picture "$e2e_work/shot.png" "700x${shown_height}+${left}+${shown_top}" "$e2e_work/visible.png" 0.002 \
    || fail "the picture is not at ($left, $top)"
expect_pixel "$e2e_work/shot.png" $((left - 1)) $((shown_top + 100)) "$dark"
expect_pixel "$e2e_work/shot.png" $((left + 700)) $((shown_top + 100)) "$dark"
[ "$top" -gt 0 ] && expect_pixel "$e2e_work/shot.png" 400 $((top - 1)) "$dark"
[ "$top" -gt 0 ] && expect_pixel "$e2e_work/shot.png" 400 $((top + 699)) "$dark"
expect_pixel "$e2e_work/shot.png" 0 0 "$dark"
expect_pixel "$e2e_work/shot.png" $((width - 1)) $((height - 1)) "$dark"

xdotool key a space Return
sleep 0.5
piece_running || fail "a key other than Escape ended the program"
xdotool key Escape
expect_exit 0

start_piece "$piece"
sleep 0.5
xdotool mousemove 5 5 click 1
expect_exit 0

start_piece "$piece"
sleep 0.5
xdotool mousemove $((left + 350)) $((shown_top + 100)) click 1
expect_exit 0
echo "stillpicture end to end: ok"
