#!/usr/bin/env bash
# One letterfield per display. Of two started in the same instant one switches the desktop to
# 800x600, the other changes nothing, says so in a plain box and ends with status 0 once it is
# dismissed (its text is not read here: letterfield's boxes do not answer a copy under the test
# desktop's clipboard). Taken off the screen before it is answered (unmapped by another program,
# minimised by the window manager), the box comes back. Refused while the running one draws, the
# box shows above it and leaves it the keyboard, and its animation goes on. After a SIGKILL of the running one and its guardian's restore a new start
# runs, and a start on a second display runs beside it; the desktop ends at 1024x768.
# e2e_single.sh <letterfield>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1

screen_is 1024x768 || fail "the desktop is $(screen_size) before the start"
mm=$(screen_mm)
"$piece" 2>"$e2e_work/piece.err" &
first=$!
"$piece" 2>>"$e2e_work/piece.err" &
second=$!
cleanup_both() { kill "$first" "$second" 2>/dev/null; e2e_cleanup; }
trap cleanup_both EXIT

# The box, once it names its process (the window may show before it says whose it is).
box_of_a_start() {
    box=$(window_titled letterfield) || return 1
    refused=$(xdotool getwindowpid "$box" 2>/dev/null)
    [ "$refused" = "$first" ] || [ "$refused" = "$second" ]
}
box='' refused=''
wait_until 30 box_of_a_start || fail "no box of either start says that letterfield already runs (window $box, pid $refused)"
if [ "$refused" = "$first" ]; then piece_pid=$second; else piece_pid=$first; fi
wait_until 10 screen_is 800x600 || fail "the running one did not switch to 800x600 ($(screen_size))"
xprop -id "$box" _NET_WM_NAME | grep -q '= "letterfield"$' || fail "the box is titled $(xprop -id "$box" _NET_WM_NAME)"
[ "$(find_windows --onlyvisible --pid "$refused" | wc -l)" -eq 1 ] \
    || fail "the refused start shows more than its box"
# Nothing else would tell what the refused start waits for.
for taking_off in windowunmap windowminimize; do
    xdotool "$taking_off" --sync "$box" || fail "xdotool $taking_off failed on the box"
    wait_until 10 window_shown "$box" || fail "the box did not come back after $taking_off"
done
# The running one may take the focus back as it starts: OK is pressed again until the box goes.
dismissed() {
    kill -0 "$refused" 2>/dev/null || return 0
    xdotool windowactivate --sync "$box" key Return 2>/dev/null
    sleep 0.5
    ! kill -0 "$refused" 2>/dev/null
}
wait_until 20 dismissed || fail "the refused start did not end after OK"
wait "$refused"
status=$?
[ "$status" -eq 0 ] || fail "the refused start ended with status $status"
screen_is 800x600 || fail "the refused start changed the desktop to $(screen_size)"
kill -0 "$piece_pid" 2>/dev/null || fail "the running one ended with the refused one"

# A start refused while the running one draws full-screen: its box shows above the running one
# (the window manager stacks it on top, and its face is seen), the running one keeps the keyboard
# and goes on drawing about the box; a click on OK ends the refused start.
box_on_top() {
    local area
    [ "$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')" = "$(printf '0x%x' "$box")" ] || return 1
    read -r -a area < <(window_area "$box")
    screenshot "$e2e_work/shot.png"
    [ "$(count_pixels "$e2e_work/shot.png" "${area[2]}x${area[3]}+${area[0]}+${area[1]}" 239,239,239)" -gt $((area[2] * area[3] / 2)) ]
}
wait_until 10 prints "$piece_pid" xdotool getwindowpid "$(xdotool getwindowfocus -f)" \
    || fail "the running one does not have the keyboard before the refused start"
"$piece" 2>>"$e2e_work/piece.err" &
refused=$!
box=$(wait_for_output 20 window_titled letterfield) || fail "no box of the start refused while letterfield draws"
wait_until 10 box_on_top || fail "the box of the start refused while letterfield draws is not seen on top"
[ "$(xdotool getwindowpid "$(xdotool getwindowfocus -f)")" = "$piece_pid" ] || fail "the refused start's box took the keyboard"
wait_for_change 10 800x600+0+0 || fail "the running one stopped drawing under the refused start's box"
read -r x y w h < <(window_area "$box")
xdotool mousemove $((x + w - 50)) $((y + h - 22)) click 1
wait_until 10 ! kill -0 "$refused" 2>/dev/null || fail "a click on OK did not end the refused start"
wait "$refused" || fail "the refused start ended with status $?"

mapfile -t guardians < <(pgrep -P "$piece_pid")
stop_piece KILL
wait_until 2 screen_is 1024x768 || fail "after SIGKILL the desktop is $(screen_size)"
expect_gone 2 "the guardian after its restore" "${guardians[@]}"

start_piece "$piece"
wait_until 10 screen_is 800x600 || fail "a new start after SIGKILL did not switch ($(screen_size))"
[ -z "$(window_titled letterfield)" ] || fail "a new start after SIGKILL was refused"
# The check belongs to the display: on a second desktop, while this one runs, a start runs too.
"$(dirname "$0")/../../xsession" -- bash "$(dirname "$0")/e2e_other_display.sh" "$piece" \
    || fail "letterfield could not run on a second display beside the first"
screen_is 800x600 || fail "the run on the second display changed this desktop to $(screen_size)"
mapfile -t guardians < <(pgrep -P "$piece_pid")
expect_term_restores TERM 1024x768 "$mm" "${guardians[@]}"
echo "letterfield single per display: ok"
