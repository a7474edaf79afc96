#!/usr/bin/env bash
# hyperpages on a display it does not accept (1280 x 1024): the check window turns into a framed
# message whose "1024 x 768 pixels" is red while the two requirements the display meets are green;
# the cursor stands at (491, 384); closing the message window ends the program.
# e2e_failure.sh <hyperpages>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1

start_piece "$piece"
wait_until 5 prints "491 384" mouse_position || fail "the cursor is at $(mouse_position), not at 491 384"
sleep 1
windows=$(find_windows --onlyvisible --pid "$piece_pid" | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows are visible, expected the message alone"

screenshot "$e2e_work/shot.png"
read -r reds red_left red_top red_right red_bottom < <(count_pixels "$e2e_work/shot.png" "$(screen_size)+0+0" 255,0,0 box)
read -r greens _ green_top green_right green_bottom < <(count_pixels "$e2e_work/shot.png" "$(screen_size)+0+0" 0,128,0 box)
[ "$reds" -ge 100 ] || fail "only $reds red pixels: the size requirement is not written in red"
[ "$greens" -ge 200 ] || fail "only $greens green pixels: the met requirements are not written in green"
# One red label ("1024 x 768 pixels", 150 wide, on the second row); the green ones are the depth and
# the dots per inch, on the two rows beneath it.
{ [ $((red_right - red_left)) -le 150 ] && [ $((red_bottom - red_top)) -le 22 ]; } \
    || fail "the red text spans ($red_left, $red_top)-($red_right, $red_bottom), more than one label"
[ "$green_top" -gt "$red_bottom" ] || fail "green text stands above the red label"
[ $((green_bottom - green_top)) -ge 44 ] || fail "the green text is on one row only"
# The sentence is set flush right: the red label and the last green label end together.
ends=$((red_right - green_right))
[ "${ends#-}" -le 12 ] || fail "the red label ends at $red_right, the green text at $green_right"

# The message window has a frame: closing it ends the program.
# The window manager's close key (the same as the close box) may be lost while it is still busy
# with the window; a person would press it again.
window=$(find_windows --onlyvisible --pid "$piece_pid" | head -n 1)
for _ in 1 2 3; do
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null
    wait_until 5 ! piece_running && break
done
expect_exit 0
echo "hyperpages screen check failure end to end: ok"
