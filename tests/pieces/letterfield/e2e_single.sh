#!/usr/bin/env bash
# One letterfield per display. Of two started in the same instant one switches the desktop to
# 800x600, the other changes nothing, says so in a plain box and ends with status 0 once it is
# dismissed (its text is not read here: letterfield's boxes do not answer a copy under the test
# desktop's clipboard). Taken off the screen before it is answered (unmapped by another program,
# minimised by the window manager), the box comes back. After a SIGKILL of the running one and its guardian's restore a new start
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
