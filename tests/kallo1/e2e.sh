#!/usr/bin/env bash
# Kallo1 as a person hears and sees it, with a private sound server: nothing audible (the file
# plays at volume 0) while the trace of its waveform moves in the paint box; the window titled
# "Orvane" starts in the middle of the screen and makes its first move by itself after 2 s, one
# step in one of the four directions; the left arrow moves it; the close button ends the program.
# e2e.sh <Kallo1>
source "$(dirname "$0")/../support/e2e.sh"
piece=$1
trap 'stop_recording; e2e_cleanup' EXIT

start_recording "$e2e_work/sound.raw"
start_piece "$piece"
window=$(xdotool search --onlyvisible --name '^Orvane$' | head -n 1)
[ -n "$window" ] || fail "no window titled \"Orvane\""
read -r x y w h < <(window_geometry "$window")
[ "$x $y $w $h" = "384 343 256 81" ] || fail "the window is at $x $y ($w x $h), expected 384 343 (256 x 81)"

# The paint box is the window's lower right part, 181 x 56 at (75, 25).
trace_pixels() { # trace_pixels <screenshot> <x> <y>: black pixels in the paint box
    convert "$1" -crop "181x56+$(($2 + 75))+$(($3 + 25))" +repage -format %c histogram:info:- \
        | awk '/#000000/ { n += $1 } END { print n + 0 }'
}
sleep 0.5
screenshot "$e2e_work/a.png"
sleep 0.7
screenshot "$e2e_work/b.png"
read -r x y w h < <(window_geometry "$window")
a=$(trace_pixels "$e2e_work/a.png" "$x" "$y")
[ "$a" -ge 10 ] || fail "no trace in the paint box ($a black pixels)"
convert "$e2e_work/a.png" -crop "181x56+$((x + 75))+$((y + 25))" +repage "$e2e_work/a-box.png"
convert "$e2e_work/b.png" -crop "181x56+$((x + 75))+$((y + 25))" +repage "$e2e_work/b-box.png"
changed=$(compare -metric AE "$e2e_work/a-box.png" "$e2e_work/b-box.png" null: 2>&1)
[ "${changed%% *}" -gt 0 ] || fail "the trace does not move"

sleep 1.5
stop_recording
peak=$(peak_of "$e2e_work/sound.raw")
[ "$peak" -le 1 ] || fail "Kallo1 is heard (peak $peak), expected silence"

# The first automatic move, 2 s after the start.
read -r x y w h < <(window_geometry "$window")
case "$x $y" in
    "255 343" | "513 343" | "384 260" | "384 426") ;;
    *) fail "after 2 s the window is at $x $y, expected one step from 384 343" ;;
esac
piece_running || fail "Kallo1 ended"
click_while_stopped $((x + 18)) $((y + 40))
wait_until 5 sh -c "xdotool getwindowgeometry --shell $window | grep -qx 'X=$((x - 129))'" || fail "the left arrow did not move the window 129 pixels"
click_while_stopped $((x - 129 + 231 + 12)) $((y + 12))
expect_exit 0
echo "Kallo1 end to end: ok"
