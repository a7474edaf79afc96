#!/usr/bin/env bash
# cursororbit as a person sees it: the cursor runs round the circle of radius width div 8 about
# the screen centre; the large picture fills the screen with the small one at its place on top;
# the window's class is the application's title; keys other than Escape and clicks on the small
# picture do nothing; a click on the large picture ends it, and so does Escape.
# e2e.sh <cursororbit> <large picture> <small picture left> <small picture top>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1 large=$2 text_left=$3 text_top=$4
IFS=x read -r width height < <(screen_size)
radius=$((width / 8)) centre_x=$((width / 2)) centre_y=$((height / 2))

start_piece "$piece"
find_windows --class '^Zwirrel$' >/dev/null || fail "no window has the application title Zwirrel as its class"

expect_cursor_on_circle "$centre_x" "$centre_y" "$radius" 20 0.05 10

screenshot "$e2e_work/shot.png"
shows_picture "$e2e_work/shot.png" "${width}x${height}+0+0" "$large" 0.1 || fail "the large picture does not fill the screen"
text="286x56+${text_left}+${text_top}"
[ "$(count_pixels "$e2e_work/shot.png" "$text" 255,0,255)" -eq 0 ] || fail "the small picture's transparent colour is drawn"
outline=$(count_pixels "$e2e_work/shot.png" "$text" 20,10,40)
[ "$outline" -ge 300 ] || fail "the small picture's lettering is not at ($text_left, $text_top)"

xdotool key a Return
click_while_stopped $((text_left + 143)) $((text_top + 28))
sleep 0.5
piece_running || fail "a key other than Escape or a click on the small picture ended the program"
xdotool key Escape
expect_exit 0

start_piece "$piece"
sleep 0.5
xdotool click 1
expect_exit 0
echo "cursororbit end to end: ok"
