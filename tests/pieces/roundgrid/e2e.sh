#!/usr/bin/env bash
# roundgrid as a person sees and hears it, with a private sound server (tests/xsession --sound):
# the black splash with the blue outlined title beneath; the round window showing blue glyphs only
# inside its circle, the splash around it; the scope window centred on the circle's top with a
# blue trace; the cursor on the circle's edge; the sound replayed. Escape on the scope window
# silences it and hides it while the rest goes on; Escape on the round window ends the program;
# in a second run, the round window has the keyboard at the start, and one Escape ends it; in a
# third Escape on the splash ends it, and the sound stops.
# e2e.sh <roundgrid>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1
IFS=x read -r width height < <(screen_size)
cx=$((width / 2)) cy=$((height / 2)) radius=$((height / 7))
box_left=$((cx - radius)) box_top=$((cy - radius)) box_right=$((cx + radius + 2)) box_bottom=$((cy + radius + 2))
title_x=$(awk -v w="$width" 'BEGIN { v = w * 400 / 1280; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }')
title_y=$(awk -v h="$height" 'BEGIN { v = h * 400 / 1024; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }')

blue=0,0,252

expect_silence() { # expect_silence <recording file> <seconds>
    start_recording "$1"
    sleep "$2"
    stop_recording
    local peak
    peak=$(peak_of "$1")
    [ "$peak" -le 30 ] || fail "sound still plays (peak $peak)"
}

start_recording "$e2e_work/first.raw"
start_piece "$piece"
scope=$(wait_for_output 10 window_titled Oscillo) || fail "no scope window"
# The round window is shown after the scope window, later still on a busy machine.
round=$(wait_for_output 20 window_titled roundgrid) || fail "the round window is missing"
wait_until 20 window_titled SplashForm || fail "the splash is missing"
xprop -id "$round" WM_CLASS | grep -q '"Quimbo"$' || fail "the round window's class is not the application title Quimbo"

# The cursor runs round the circle's edge.
expect_cursor_on_circle "$cx" "$cy" "$radius" 15 0.1 5

# The scope window: a square of the radius' side, centred across, its lower edge on the circle.
read -r scope_x scope_y scope_w scope_h < <(window_geometry "$scope")
[ "$scope_x,$scope_y,$scope_w,$scope_h" = "$((cx - radius / 2)),$((cy - 2 * radius)),$radius,$radius" ] \
    || fail "the scope window is at ($scope_x, $scope_y) ${scope_w}x$scope_h"
# The trace comes with the first frames of sound: look until it shows.
trace=0
shows_trace() {
    screenshot "$e2e_work/shot.png"
    trace=$(count_pixels "$e2e_work/shot.png" "${radius}x${radius}+$scope_x+$scope_y" "$blue")
    [ "$trace" -ge $((radius / 2)) ]
}
wait_until 15 shows_trace || fail "the scope window shows no blue trace ($trace pixels)"

# Inside the circle: blue glyphs on black, nothing else.
inner=$((radius * 6 / 5))
inside="${inner}x${inner}+$((cx - inner / 2))+$((cy - inner / 2))"
others=$(count_pixels "$e2e_work/shot.png" "$inside" 'r > 0 || g > 0')
glyphs=$(count_pixels "$e2e_work/shot.png" "$inside" 'b > 0')
{ [ "$others" -eq 0 ] && [ $((glyphs * 5)) -ge $((inner * inner)) ]; } \
    || fail "the circle does not show blue glyphs: $glyphs blue and $others other pixels of $((inner * inner))"

# The corners of the circle's box lie outside the circle: the black splash shows there.
for corner in "$box_left $box_top" "$((box_right - 6)) $box_top" "$box_left $((box_bottom - 6))" "$((box_right - 6)) $((box_bottom - 6))"; do
    read -r x y <<<"$corner"
    [ "$(count_pixels "$e2e_work/shot.png" "6x6+$x+$y" 0,0,0)" -eq 36 ] || fail "the round window shows beyond its circle near ($x, $y)"
done

# The title outside the circle: blue outlines 4 pixels wide around black insides, no other colour.
band=$((box_left - 4 - title_x))
title="${band}x$((height / 12))+$title_x+$title_y"
outline=$(count_pixels "$e2e_work/shot.png" "$title" "$blue")
[ "$outline" -ge 200 ] || fail "the splash's title is not at ($title_x, $title_y) ($outline blue pixels)"
[ "$(count_pixels "$e2e_work/shot.png" "$title" 'r > 0 || g > 0 || (b > 0 && b != 252)')" -eq 0 ] \
    || fail "the title has colours other than blue and black"
expect_pixel "$e2e_work/shot.png" 5 5 0,0,0
expect_pixel "$e2e_work/shot.png" $((width - 5)) $((height - 5)) 0,0,0

# A press inside the circle stops the size jumps: from then on the glyphs keep one size (large
# ones cover most of the circle, small ones about a quarter of it).
glyph_size() { # prints "large" or "small"
    timeout 20 import -window root -crop "$inside" +repage "$e2e_work/density.png" || fail "screenshot failed"
    if [ $((2 * $(count_pixels "$e2e_work/density.png" "${inner}x${inner}+0+0" 'b > 0'))) -gt $((inner * inner)) ]; then
        echo large
    else
        echo small
    fi
}
click_while_stopped "$cx" "$cy"
sleep 0.5
sizes=()
for _ in $(seq 6); do
    sizes+=("$(glyph_size)")
    sleep 0.2
done
[ "$(printf '%s\n' "${sizes[@]}" | sort -u | wc -l)" -eq 1 ] || fail "the glyph size still jumps after a press: ${sizes[*]}"

# The sound: the audible copy is replayed a second after the start, at a random volume.
wait_until 25 heard "$e2e_work/first.raw" 200 || fail "nothing was heard within 25 s"
stop_recording

# Escape on the scope window: silence, the window hidden, the program goes on.
xdotool windowactivate --sync "$scope" 2>/dev/null
sleep 0.3
xdotool key Escape
wait_until 5 ! window_titled Oscillo || fail "the scope window stays after Escape"
sleep 0.3
expect_silence "$e2e_work/after_scope.raw" 1.5
piece_running || fail "Escape on the scope window ended the program"

# Escape on the round window ends the program.
xdotool windowactivate --sync "$round" 2>/dev/null
sleep 0.3
xdotool key Escape
expect_exit 0

# At the start, once the scope window has started the sound, the round window has the keyboard:
# one Escape, typed straight away, ends the program.
start_recording "$e2e_work/third.raw"
start_piece "$piece"
wait_until 25 heard "$e2e_work/third.raw" 200 || fail "nothing was heard within 25 s"
stop_recording
round=$(wait_for_output 20 window_titled roundgrid) || fail "no round window titled roundgrid"
wait_until 20 prints "$round" xdotool getactivewindow || fail "the round window does not have the keyboard at the start"
xdotool key Escape
expect_exit 0

# Escape on the splash ends the program, and the sound with it.
start_recording "$e2e_work/second.raw"
start_piece "$piece"
wait_until 25 heard "$e2e_work/second.raw" 200 || fail "nothing was heard within 25 s"
stop_recording
splash=$(window_titled SplashForm)
xdotool windowactivate --sync "$splash" 2>/dev/null
sleep 0.3
xdotool key Escape
expect_exit 0
expect_silence "$e2e_work/after_splash.raw" 1
echo "roundgrid end to end: ok"
