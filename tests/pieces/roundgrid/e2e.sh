#!/usr/bin/env bash
# roundgrid as a person sees and hears it, with a private sound server (tests/xsession --sound):
# the black splash with the blue outlined title beneath; the round window showing blue glyphs only
# inside its circle, the splash around it; the scope window centred on the circle's top with a
# blue trace; the cursor on the circle's edge; the sound replayed. Escape on the scope window
# silences it and hides it while the rest goes on; Escape on the round window ends the program;
# in a second run Escape on the splash ends it, and the sound stops.
# e2e.sh <roundgrid>
source "$(dirname "$0")/../../support/e2e.sh"
piece=$1
read -r width height < <(screen_size)
cx=$((width / 2)) cy=$((height / 2)) radius=$((height / 7))
box_left=$((cx - radius)) box_top=$((cy - radius)) box_right=$((cx + radius + 2)) box_bottom=$((cy + radius + 2))
title_x=$(awk -v w="$width" 'BEGIN { v = w * 400 / 1280; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }')
title_y=$(awk -v h="$height" 'BEGIN { v = h * 400 / 1024; r = int(v + 0.5); if (r - v == 0.5 && r % 2) r--; print r }')

# Colours of a region of a picture, one "count r,g,b" line each.
colours() { # colours <file> <WxH+X+Y>
    convert "$1" -crop "$2" +repage -depth 8 -format %c histogram:info:- \
        | sed -E 's/^ *([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2,\3,\4/'
}
count_of() { # count_of <colours file> <r,g,b>
    awk -v c="$2" '$2 == c { n += $1 } END { print n + 0 }' "$1"
}

wait_for_sound() { # wait_for_sound <recording>
    wait_until 25 sh -c "[ \$(sox -t raw -r 44100 -e signed -b 16 -c 2 '$1' -n stat 2>&1 | awk '/Maximum amplitude/ { print int(\$3 * 32768) }') -gt 200 ]" \
        || fail "nothing was heard within 25 s"
}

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
wait_until 10 find_windows --onlyvisible --name '^Oscillo' >/dev/null || fail "no scope window"
scope=$(find_windows --onlyvisible --name '^Oscillo' | head -n 1)
# The round window is shown after the scope window, later still on a busy machine.
wait_until 20 eval 'find_windows --onlyvisible --name "^roundgrid" >/dev/null && find_windows --onlyvisible --name "^SplashForm" >/dev/null' \
    || fail "the round window or the splash is missing"
round=$(find_windows --onlyvisible --name '^roundgrid' | head -n 1)
splash=$(find_windows --onlyvisible --name '^SplashForm' | head -n 1)
xprop -id "$round" WM_CLASS | grep -q '"Quimbo"$' || fail "the round window's class is not the application title Quimbo"

# The cursor runs round the circle's edge.
expect_cursor_on_circle "$cx" "$cy" "$radius" 15 0.1 5

# The scope window: a square of the radius' side, centred across, its lower edge on the circle.
eval "$(xdotool getwindowgeometry --shell "$scope")"
[ "$X,$Y,$WIDTH,$HEIGHT" = "$((cx - radius / 2)),$((cy - 2 * radius)),$radius,$radius" ] \
    || fail "the scope window is at ($X, $Y) ${WIDTH}x$HEIGHT"
# The trace comes with the first frames of sound: look until it shows.
trace=0
shows_trace() {
    screenshot "$e2e_work/shot.png"
    colours "$e2e_work/shot.png" "${radius}x${radius}+$X+$Y" >"$e2e_work/scope.txt"
    trace=$(count_of "$e2e_work/scope.txt" 0,0,252)
    [ "$trace" -ge $((radius / 2)) ]
}
wait_until 15 shows_trace || fail "the scope window shows no blue trace ($trace pixels)"

# Inside the circle: blue glyphs on black, nothing else.
inner=$((radius * 6 / 5))
colours "$e2e_work/shot.png" "${inner}x${inner}+$((cx - inner / 2))+$((cy - inner / 2))" >"$e2e_work/inner.txt"
awk '{ split($2, c, ","); if (c[1] != 0 || c[2] != 0) bad = 1; if (c[3] > 0) blue += $1; all += $1 }
    END { exit !(!bad && blue * 5 >= all) }' "$e2e_work/inner.txt" \
    || fail "the circle does not show blue glyphs: $(sort -rn "$e2e_work/inner.txt" | head -n 5 | tr '\n' ' ')"

# The corners of the circle's box lie outside the circle: the black splash shows there.
for corner in "$box_left $box_top" "$((box_right - 6)) $box_top" "$box_left $((box_bottom - 6))" "$((box_right - 6)) $((box_bottom - 6))"; do
    read -r x y <<<"$corner"
    colours "$e2e_work/shot.png" "6x6+$x+$y" >"$e2e_work/corner.txt"
    [ "$(count_of "$e2e_work/corner.txt" 0,0,0)" -eq 36 ] || fail "the round window shows beyond its circle near ($x, $y)"
done

# The title outside the circle: blue outlines 4 pixels wide around black insides, no other colour.
band=$((box_left - 4 - title_x))
colours "$e2e_work/shot.png" "${band}x$((height / 12))+$title_x+$title_y" >"$e2e_work/title.txt"
outline=$(count_of "$e2e_work/title.txt" 0,0,252)
ground=$(count_of "$e2e_work/title.txt" 0,0,0)
others=$(awk -v all=0 '{ all += $1 } END { print all }' "$e2e_work/title.txt")
[ "$outline" -ge 200 ] || fail "the splash's title is not at ($title_x, $title_y) ($outline blue pixels)"
[ $((outline + ground)) -eq "$others" ] || fail "the title has colours other than blue and black"
expect_pixel "$e2e_work/shot.png" 5 5 0,0,0
expect_pixel "$e2e_work/shot.png" $((width - 5)) $((height - 5)) 0,0,0

# A press inside the circle stops the size jumps: from then on the glyphs keep one size (large
# ones cover most of the circle, small ones about a quarter of it).
glyph_size() { # prints "large" or "small"
    timeout 20 import -window root -crop "${inner}x${inner}+$((cx - inner / 2))+$((cy - inner / 2))" "$e2e_work/density.png" \
        || fail "screenshot failed"
    convert "$e2e_work/density.png" -channel B -separate -threshold 0 -format '%[fx:mean > 0.5 ? 1 : 0]' info: \
        | sed 's/1/large/; s/0/small/'
}
click_while_stopped "$cx" "$cy"
sleep 0.5
sizes=()
for look in $(seq 6); do
    sizes+=("$(glyph_size)")
    sleep 0.2
done
[ "$(printf '%s\n' "${sizes[@]}" | sort -u | wc -l)" -eq 1 ] || fail "the glyph size still jumps after a press: ${sizes[*]}"

# The sound: the audible copy is replayed a second after the start, at a random volume.
wait_for_sound "$e2e_work/first.raw"
stop_recording

# Escape on the scope window: silence, the window hidden, the program goes on.
xdotool windowactivate --sync "$scope" 2>/dev/null
sleep 0.3
xdotool key Escape
wait_until 5 eval '! find_windows --onlyvisible --name "^Oscillo" >/dev/null' || fail "the scope window stays after Escape"
sleep 0.3
expect_silence "$e2e_work/after_scope.raw" 1.5
piece_running || fail "Escape on the scope window ended the program"

# Escape on the round window ends the program.
xdotool windowactivate --sync "$round" 2>/dev/null
sleep 0.3
xdotool key Escape
expect_exit 0

# Escape on the splash ends the program, and the sound with it.
start_recording "$e2e_work/second.raw"
start_piece "$piece"
wait_for_sound "$e2e_work/second.raw"
stop_recording
splash=$(find_windows --onlyvisible --name '^SplashForm' | head -n 1)
xdotool windowactivate --sync "$splash" 2>/dev/null
sleep 0.3
xdotool key Escape
expect_exit 0
expect_silence "$e2e_work/after_splash.raw" 1
echo "roundgrid end to end: ok"
