#!/usr/bin/env bash
# pictureswap as a person sees it on 1024x768: the first picture stretched to 700x700 at (162, 34)
# on white; a click hides it for a second and brings back the other picture; clicks while it is
# hidden or on the white do nothing; keys other than Escape do nothing; Escape ends it.
# e2e.sh <pictureswap> <first picture> <second picture>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 first=$2 second=$3
square=700x700+162+34
white=255,255,255

showing() { # showing <picture>: the square shows that picture now
    screenshot "$e2e_work/shot.png"
    shows_picture "$e2e_work/shot.png" "$square" "$1"
}
hidden() { # hidden [seconds]: the square is white (now, or within the seconds)
    wait_for_pixels "${1:-0}" 512 384 "$white" 170 40 "$white" 700 700 "$white"
}

start_piece "$piece"
wait_until 10 showing "$first" || fail "the first picture is not shown in the square"
expect_pixel "$e2e_work/shot.png" 161 400 "$white"
expect_pixel "$e2e_work/shot.png" 862 400 "$white"
expect_pixel "$e2e_work/shot.png" 500 33 "$white"
expect_pixel "$e2e_work/shot.png" 500 734 "$white"
showing "$second" && fail "the first picture looks like the second"

xdotool mousemove 50 50 click 1
sleep 1.5
showing "$first" || fail "a click on the white changed the picture"

xdotool mousemove 512 384 click 1
clicked=$SECONDS
hidden 3 || fail "the picture did not vanish after the click"
# Just after it vanished, this click lands on the white.
xdotool click 1
hidden || fail "the picture was back before the click on the white"
wait_until 5 showing "$second" || fail "the second picture did not come back"
[ $((SECONDS - clicked)) -ge 1 ] || fail "the picture came back in less than a second"
sleep 1.5
showing "$second" || fail "a click while the picture was hidden swapped it"

xdotool click 1
hidden 3 || fail "the picture did not vanish after the second swap's click"
wait_until 5 showing "$first" || fail "a second swap did not bring the first picture back"

xdotool key a Return
sleep 0.5
piece_running || fail "a key other than Escape ended the program"
xdotool key Escape
expect_exit 0
echo "pictureswap end to end: ok"
