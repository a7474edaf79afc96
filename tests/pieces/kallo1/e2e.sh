#!/usr/bin/env bash
# Kallo1 as a person hears and sees it, with a private sound server: nothing audible (the file
# plays at volume 0) while the trace of its waveform moves in the paint box; the window titled
# "Orvane" starts in the middle of the screen and makes its first move by itself after 2 s, one
# step in one of the four directions; the left arrow moves it; the close button ends the program.
# e2e.sh <Kallo1>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1
watcher=
trap '[ -n "$watcher" ] && kill "$watcher"; e2e_cleanup' EXIT

start_recording "$e2e_work/sound.raw"
start_piece "$piece"
window=$(window_titled Orvane) || fail "no window titled \"Orvane\""
# One step from the middle (the window's first move, 2 s after it was made, can come before it is
# seen on a busy machine), or still the middle.
one_step() { # one_step <x> <y>: whether the place is one step from 384 343
    case "$1 $2" in
        "255 343" | "513 343" | "384 260" | "384 426") return 0 ;;
        *) return 1 ;;
    esac
}
read -r x y w h < <(window_geometry "$window")
[ "$w $h" = "256 81" ] || fail "the window is $w x $h, expected 256 x 81"
[ "$x $y" = "384 343" ] || one_step "$x" "$y" || fail "the window is at $x $y, expected 384 343 (or one step from it)"
# Every place the window takes, as it takes it: after the first move the next comes 30 s or more
# later, and a slow run can see both.
( while :; do window_geometry "$window"; sleep 0.1; done >"$e2e_work/places.txt" 2>/dev/null ) &
watcher=$!

# The paint box is the window's lower right part, 181 x 56 at (75, 25). Its zero line lies near
# the bottom, so a stretch of the sound can fall below the edge: look several times. The piece is
# held still for each look, so that its first automatic move cannot come in between.
looks=()
most=0
for _ in 1 2 3 4 5 6; do
    sleep 0.25
    kill -STOP "$piece_pid"
    read -r x y w h < <(window_geometry "$window")
    screenshot "$e2e_work/look.png"
    kill -CONT "$piece_pid"
    paint_box="181x56+$((x + 75))+$((y + 25))"
    black=$(count_pixels "$e2e_work/look.png" "$paint_box" 0,0,0)
    [ "$black" -gt "$most" ] && most=$black
    looks+=("$(convert "$e2e_work/look.png" -crop "$paint_box" +repage rgb:- | md5sum)")
done
[ "$most" -ge 10 ] || fail "no trace in the paint box (at most $most black pixels)"
distinct=$(printf '%s\n' "${looks[@]}" | sort -u | wc -l)
[ "$distinct" -ge 3 ] || fail "the trace does not move ($distinct different pictures in 6 looks)"

sleep 1.5
stop_recording
peak=$(peak_of "$e2e_work/sound.raw")
[ "$peak" -le 1 ] || fail "Kallo1 is heard (peak $peak), expected silence"

# The first automatic move, 2 s after the start.
first_move() { awk 'NF == 4 && $1 " " $2 != "384 343" { print $1, $2; exit }' "$e2e_work/places.txt"; }
moved() { [ -n "$(first_move)" ]; }
wait_until 10 moved || fail "the window did not move by itself"
read -r x y < <(first_move)
one_step "$x" "$y" || fail "the window's first move took it to $x $y, expected one step from 384 343"
read -r x y w h < <(window_geometry "$window")
piece_running || fail "Kallo1 ended"
click_while_stopped $((x + 18)) $((y + 40))
wait_until 5 window_at "$window" $((x - 129)) || fail "the left arrow did not move the window 129 pixels"
click_while_stopped $((x - 129 + 231 + 12)) $((y + 12))
expect_exit 0
echo "Kallo1 end to end: ok"
